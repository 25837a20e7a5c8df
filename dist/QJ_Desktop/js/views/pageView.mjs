// The page's view object for the hardware handler: the lineup view's members, the module and IO map
// dialogs and the drawing functions.
import { DRAWING_GLOBALS } from "../drawings/drawingGlobals.mjs";
import { turnOnEditing } from "./editingSwitch.mjs";
import { showIOMapDialog } from "./ioMapDialog.mjs";
import { allowSlotInteraction, displayModules, enableFinalSlot, removeSlotInteraction } from "./lineupView.mjs";
import { showModuleDetail } from "./moduleDialog.mjs";

const DRAWINGS = ["createHV1PSSVG", "createHV1QJSVG", "createHV1SVG", "createHV1SIMSVG", "createHV1EndConnector"];

export function createPageView(handler) {
  return {
    displayModules: (target) => displayModules(target ?? handler),
    showModuleDetail: (target, slot, element) => showModuleDetail(target ?? handler, slot, element),
    showIOMapDialog: (text) => showIOMapDialog(text),
    allowSlotInteraction: (slot) => allowSlotInteraction(handler, slot),
    removeSlotInteraction: (slot) => removeSlotInteraction(handler, slot),
    enableFinalSlot: () => enableFinalSlot(handler),
    turnOnEditing: (btnTags) => turnOnEditing(btnTags),
    drawings: Object.fromEntries(DRAWINGS.map((name) => [name, (...args) => DRAWING_GLOBALS[name](...args)])),
  };
}
