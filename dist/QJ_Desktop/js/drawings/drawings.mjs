// One import point for the drawing functions, the icon maker, the utilities and the constants.
export { BODY_GREY, INPUT_BLUE, OUTPUT_RED, ROW_PITCH } from "./constants.mjs";
export { svgTools } from "./svgTools.mjs";
export { ICON_GENERATOR } from "./icons.mjs";
export { createHV1SVG, createHV1SIMSVG, createHV1EndConnector, createInsertionIcon } from "./moduleDrawings.mjs";
export { createHV1QJSVG } from "./adapterDrawing.mjs";
export { createHV1PSSVG } from "./supplyDrawing.mjs";
export { resolveForPdf } from "./resolveForPdf.mjs";

import { createHV1SVG, createHV1SIMSVG, createHV1EndConnector } from "./moduleDrawings.mjs";
import { createHV1QJSVG } from "./adapterDrawing.mjs";
import { createHV1PSSVG } from "./supplyDrawing.mjs";

// The `drawings` member of the page's view object, which the hardware interface draws through.
export const viewDrawings = Object.freeze({
  createHV1PSSVG,
  createHV1QJSVG,
  createHV1SVG,
  createHV1SIMSVG,
  createHV1EndConnector,
});
