// Served path of the step that builds the document to save from the model; the code lives in qjcfg/mapping.mjs.
export {
  extractHWSection, extractCommSection, extractModule, extractIOSection, extractSettingsFromHardware,
} from "../qjcfg/mapping.mjs";
