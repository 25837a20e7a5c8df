// Publishes the drawing functions, the status-icon maker and the drawing constants as page globals.
import {
  BODY_GREY,
  INPUT_BLUE,
  OUTPUT_RED,
  ROW_PITCH,
  ICON_GENERATOR,
  svgTools,
  createHV1SIMSVG,
  createHV1SVG,
  createHV1QJSVG,
  createHV1PSSVG,
  createHV1EndConnector,
  createInsertionIcon,
} from "./drawings.mjs";

export const DRAWING_GLOBALS = Object.freeze({
  createHV1SIMSVG,
  createHV1SVG,
  createHV1QJSVG,
  createHV1PSSVG,
  createHV1EndConnector,
  createInsertionIcon,
  iconGen: new ICON_GENERATOR(),
  ICON_GENERATOR,
  svgTools,
  BODY_GREY,
  INPUT_BLUE,
  OUTPUT_RED,
  ROW_PITCH,
});

if (typeof window !== "undefined") {
  Object.assign(window, DRAWING_GLOBALS);
}
