// The four IO map exports of the page's "IO Map" menu. Each builds its content from the working
// lineup, proposes a file name and hands the bytes to the save glue without waiting for it; the
// returned promise is for callers that want to (tests), the menu ignores it.
import { generateDownloadName } from "./naming.mjs";
import { buildCpuEntry, buildModuleEntries } from "./records.mjs";

export const REPORT_TITLE = "HV1-QJ IO Map";
export const FILE_TAG = "IO_Map";
export const PDF_FAILED = "The PDF report could not be created: ";

// Each text export names the hardware model's map method it saves.
export const TEXT_EXPORTS = Object.freeze({
  createIOCSVDesktop: Object.freeze({ method: "genIOCSVMap", extension: ".csv", mime: "text/csv" }),
  createIOMarkdownDesktop: Object.freeze({ method: "genIOMarkdownMap", extension: ".md", mime: "text/markdown" }),
  createIOTxtDesktop: Object.freeze({ method: "genIOTxtMap", extension: ".txt", mime: "text/plain" }),
});

const errorText = (error) => (error instanceof Error ? error.message : String(error));

// `page` supplies, looked up at each export: handler() the hardware model, network() the network
// holder, saveAs(bytes, name, mime) the save glue, pdfWriter() the report writer (or nothing while it
// is not published), drawings the drawing functions, showMessage(text) a message box, now() the clock.
export function createExports(page) {
  const now = page.now ?? (() => new Date());
  const exports = {};
  for (const [name, { method, extension, mime }] of Object.entries(TEXT_EXPORTS)) {
    exports[name] = () => {
      const network = page.network();
      const text = page.handler()[method]();
      if (text == null) return Promise.resolve(null);
      const bytes = new TextEncoder().encode(text);
      return page.saveAs(bytes, generateDownloadName(network.getDNString(), FILE_TAG, extension, now()), mime);
    };
  }

  // A failure while the report is built is shown (and still passed on to the error log); a failed
  // write is reported by the save glue itself, so it is only passed on.
  exports.createIOFile = async () => {
    const started = now();
    let saving = false;
    try {
      const handler = page.handler();
      const network = page.network();
      const cpu = buildCpuEntry(handler, network, page.drawings);
      const modules = buildModuleEntries(handler, page.drawings);
      const fileName = generateDownloadName(network.getDNString(), FILE_TAG, ".pdf", started);
      const writer = page.pdfWriter();
      if (!writer) throw new Error("the PDF writer is not loaded yet");
      await writer.buildModuleReport(REPORT_TITLE, cpu, modules, fileName, async (bytes, name) => {
        saving = true;
        await page.saveAs(bytes, name, "application/pdf");
      });
    } catch (error) {
      if (!saving) page.showMessage(PDF_FAILED + errorText(error));
      throw error;
    }
  };
  return exports;
}
