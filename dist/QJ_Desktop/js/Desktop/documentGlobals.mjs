// First document block of the main page: the reader, the hardware interface, the dialog widgets
// and the network holder as page globals, in this order.
import { parseSettingsFile, applySettingsToHardware } from "../HalvernSettingsFile.js";
import { hw } from "../hwInterface.js";
import { VXT_Table, VXT_Table_Column } from "../widgets/table.mjs";
import { VXT_Alert } from "../widgets/alert.mjs";
import { ipHandler } from "../hw/network.mjs";

export const DOCUMENT_GLOBALS = Object.freeze({
  parseSettingsFile,
  applySettingsToHardware,
  hw,
  VXT_Table,
  VXT_Table_Column,
  VXT_Alert,
  ipHandler,
});

if (typeof window !== "undefined") {
  for (const [name, value] of Object.entries(DOCUMENT_GLOBALS)) window[name] = value;
}
