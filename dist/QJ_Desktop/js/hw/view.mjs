// The view the hardware handler draws through, and the no-op view a handler starts with (no DOM here).
// The page installs its own with handler.setView(view) at bring-up; tests build their own.

// Drawing functions of the line's parts; each returns an element, or null in the no-op view.
export const DRAWING_NAMES = Object.freeze(["createHV1PSSVG", "createHV1QJSVG", "createHV1SVG", "createHV1SIMSVG", "createHV1EndConnector"]);

// A fresh view that draws nothing and opens nothing, for a caller that wants to replace some members.
export function noOpView() {
  return {
    // Redraw of the whole lineup from the handler's working copy.
    displayModules(_handler) {},
    // Dialog of one position: module settings, discovery or the adapter dialog.
    showModuleDetail(_handler, _slot, _element) {},
    // The "IO Map" dialog showing a text map as plain text.
    showIOMapDialog(_text) {},
    allowSlotInteraction(_slot) {},
    removeSlotInteraction(_slot) {},
    enableFinalSlot() {},
    // Page side of switching editing on: the menu items of btnTags get their actions, the end cap its add sign.
    turnOnEditing(_btnTags) {},
    drawings: Object.fromEntries(DRAWING_NAMES.map((name) => [name, () => null])),
  };
}

function deepFreeze(view) {
  Object.freeze(view.drawings);
  return Object.freeze(view);
}

// The view of a handler before the page installs its own; shared, so it cannot be changed.
export const NO_OP_VIEW = deepFreeze(noOpView());
