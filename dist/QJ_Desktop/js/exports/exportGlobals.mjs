// Publishes the IO map exports, the file naming and the PDF input records as page globals; the text
// maps are methods of the hardware model.
import { generateDownloadName } from "./naming.mjs";
import { CpuReportEntry, ModuleReportEntry, ReportTable } from "./records.mjs";
import { createExports } from "./exportCommands.mjs";
import { ipHandler } from "../hw/network.mjs";
import { createHV1QJSVG, createHV1SIMSVG, createHV1SVG } from "../drawings/drawings.mjs";

// The model, the save glue and the report writer are published by later blocks, so each is looked up
// when an export runs.
export function pageExports(page) {
  return createExports({
    handler: () => page.qjBase,
    network: () => ipHandler,
    saveAs: (bytes, name, mime) => page.desktopSaveAs(bytes, name, mime),
    pdfWriter: () => page.VXT_PDF,
    drawings: { createHV1QJSVG, createHV1SVG, createHV1SIMSVG },
    showMessage: (text) => page.alert(text),
  });
}

const { createIOFile, createIOCSVDesktop, createIOMarkdownDesktop, createIOTxtDesktop } =
  typeof window !== "undefined" ? pageExports(window) : {};

export const EXPORT_GLOBALS = Object.freeze({
  generateDownloadName,
  createIOFile,
  createIOCSVDesktop,
  createIOMarkdownDesktop,
  createIOTxtDesktop,
  CpuReportEntry,
  ModuleReportEntry,
  ReportTable,
});

if (typeof window !== "undefined") {
  Object.assign(window, EXPORT_GLOBALS);
}
