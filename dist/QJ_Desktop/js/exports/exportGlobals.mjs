// Publishes the IO map exports, the file naming and the PDF input records as page globals.
import { genIOCSVMap, genIOMarkdownMap, genIOTxtMap } from "./ioMaps.mjs";

export const EXPORT_GLOBALS = Object.freeze({ genIOTxtMap, genIOCSVMap, genIOMarkdownMap });

if (typeof window !== "undefined") {
  Object.assign(window, EXPORT_GLOBALS);
}
