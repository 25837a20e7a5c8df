// Entry of the main page: builds the hardware handler and the page view and wires them, then runs
// the bring-up once the document is ready.
import { getMSTList, getProductLine, setProductLine } from "./hw/catalog.mjs";
import { HardwareHandler, hw } from "./hwInterface.js";
import { publishLineupHandler } from "./views/lineupGlobals.mjs";
import { buildAllModuleDisplays, buildIconLegend, legendEntries } from "./views/lineupView.mjs";
import { EDIT_MENU_TAGS, bindPageMenus } from "./views/pageMenus.mjs";
import { createPageView } from "./views/pageView.mjs";

export const MAX_MODULES = 8;
export const TARGET_LINE = "HV1";
export const HV1_QJ_CPU_ID = "0x7800FF81";

// An exception stops the remaining steps and leaves the overlay up; it reaches the error logger.
export function bringUp() {
  setProductLine(TARGET_LINE);
  const handler = new HardwareHandler(TARGET_LINE, MAX_MODULES, getProductLine(TARGET_LINE), getMSTList());
  handler.setView(createPageView(handler));
  publishLineupHandler(handler);
  if (globalThis.dm) globalThis.dm.hardwareHandler = handler;
  hw.setBackend(handler);
  hw.setInteractionBtns(EDIT_MENU_TAGS);
  bindPageMenus();
  buildIconLegend(document.getElementById("hwLegend"), legendEntries());
  hw.turnOnEditing();
  buildAllModuleDisplays(document.getElementById("cfgContainer"), MAX_MODULES);
  handler.loadCPU(HV1_QJ_CPU_ID, HV1_QJ_CPU_ID, true);
  handler.displayModules();
  const overlay = document.getElementById("loading-background");
  if (overlay) overlay.style.display = "none";
  return handler;
}

globalThis.jQuery(bringUp);
