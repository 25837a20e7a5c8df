// Publishes the document reader's entry points as page globals.
import { parseSettingsFile, applySettingsToHardware } from "../HalvernSettingsFile.js";

if (typeof window !== "undefined") {
  window.parseSettingsFile = parseSettingsFile;
  window.applySettingsToHardware = applySettingsToHardware;
}
