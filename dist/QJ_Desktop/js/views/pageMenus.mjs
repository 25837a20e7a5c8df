// The page's own menus: Edit > Remove All Modules and the IO Map items.
import { hw } from "../hwInterface.js";
import { markDirty } from "./documentMark.mjs";

export function removeAllModules() {
  hw.cleanModules();
  markDirty();
}

// The "Remove All Modules" item is switched on with editing (hw.turnOnEditing binds its click).
export const EDIT_MENU_TAGS = Object.freeze([Object.freeze({ id: "cleanItem", action: removeAllModules })]);

// Export items call the export functions that the export modules publish, looked up at click time;
// nothing is awaited, and an item whose function is not there yet does nothing.
export const EXPORT_ITEMS = Object.freeze({
  ioPdf: "createIOFile",
  ioCsv: "createIOCSVDesktop",
  ioMd: "createIOMarkdownDesktop",
  ioTxt: "createIOTxtDesktop",
});

function callPageFunction(name) {
  const exporter = globalThis[name];
  if (typeof exporter === "function") exporter();
}

export function bindPageMenus(doc = document) {
  const showMap = doc.getElementById("ioMapItem");
  if (showMap) showMap.onclick = () => hw.showIOMap();
  for (const [id, name] of Object.entries(EXPORT_ITEMS)) {
    const item = doc.getElementById(id);
    if (item) item.onclick = () => callPageFunction(name);
  }
}
