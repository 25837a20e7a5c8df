// Hooks through which the hardware interface reaches the lineup view, dialogs, text maps and drawings.
// The page modules that build those set the members they provide; until then every call is a no-op.
export const hwView = {
  // Redraw of the whole lineup from the handler's working copy.
  displayModules(_handler) {},
  // Dialog of one position: module settings, discovery or the adapter dialog.
  showModuleDetail(_handler, _slot, _element) {},
  // Plain-text IO map of the handler's working lineup.
  genIOTxtMap(_handler) {
    return "";
  },
  // The "IO Map" dialog showing a text map as plain text.
  showIOMapDialog(_text) {},
  allowSlotInteraction(_slot) {},
  removeSlotInteraction(_slot) {},
  enableFinalSlot() {},
  // Drawing functions of the line's parts.
  drawings: {
    createHV1PSSVG: () => null,
    createHV1QJSVG: () => null,
    createHV1SVG: () => null,
    createHV1SIMSVG: () => null,
    createHV1EndConnector: () => null,
  },
};
