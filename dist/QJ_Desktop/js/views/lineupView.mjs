// Lineup view: the slot blocks, the redraw of every position from the hardware handler, the status
// icons, the insertion strips and the clicks that open the picker and the dialogs.
import { getModule, getPowerSupply } from "../hw/catalog.mjs";
import { idValue } from "../hw/ids.mjs";
import { DRAWING_GLOBALS } from "../drawings/drawingGlobals.mjs";
import * as moduleDialog from "./moduleDialog.mjs";
import { showModulePick } from "./picker.mjs";

export const MAIN_ENTRY = "_entry";
export const LEFT_ENTRY = "left";
export const RIGHT_ENTRY = "right";
const DIALOG_PARENT = "mainBody";

const byId = (id) => document.getElementById(id);
const blockOf = (n) => byId(`mod${n}${MAIN_ENTRY}`);

function div(id, className) {
  const node = document.createElement("div");
  if (id) node.id = id;
  node.className = className;
  return node;
}

function strip(id) {
  const node = div(id, "hw-container popup");
  node.append(DRAWING_GLOBALS.createInsertionIcon("30", "320", "green", 0.7));
  return node;
}

// One slot block: heading, left strip, drawing container, right strip (none on the last slot), icons.
export function buildModuleDisplay(n, slotCount = 8) {
  const block = div(`mod${n}${MAIN_ENTRY}`, "module-entry");
  const heading = document.createElement("h2");
  heading.textContent = String(n);
  const row = div(null, "module-row");
  row.append(strip(`module${n}${LEFT_ENTRY}`), div(`module${n}`, "hw-container hw-popup"));
  if (n !== slotCount) row.append(strip(`module${n}${RIGHT_ENTRY}`));
  block.append(heading, row, div(`mod${n}_icon`, "hw-icon"));
  return block;
}

export function buildAllModuleDisplays(container, slotCount = 8) {
  for (let n = 1; n <= slotCount; n++) container.append(buildModuleDisplay(n, slotCount));
}

// A click handler that opens one thing and does not reach the block around it.
const only = (open) => (event) => {
  event.stopPropagation();
  open();
};

function pickerClick(handler, slot) {
  return only(() => showModulePick(handler, slot));
}

// Strips follow the lineup: blocks 1 to the mark offer them while editing is on.
function setStrips(handler, n, offered) {
  const block = blockOf(n);
  if (!block) return;
  const left = byId(`module${n}${LEFT_ENTRY}`);
  const right = byId(`module${n}${RIGHT_ENTRY}`);
  block.classList.toggle("hw-popup", offered);
  if (left) left.onclick = offered ? pickerClick(handler, n) : null;
  if (right) {
    const next = offered && n < handler.getMaxSlotWithModule() && n < handler.getMaxSlots();
    right.onclick = next ? pickerClick(handler, n + 1) : null;
  }
}

export function allowSlotInteraction(handler, n) {
  const slot = Number(n);
  setStrips(handler, slot, handler.editsAllowed && slot >= 1 && slot <= handler.getMaxSlotWithModule());
}

export function removeSlotInteraction(handler, n) {
  setStrips(handler, Number(n), false);
}

export function enableFinalSlot(handler) {
  const next = handler.getMaxSlotWithModule() + 1;
  const block = next <= handler.getMaxSlots() ? blockOf(next) : null;
  if (block && idValue(handler.getModuleIdAtSlot(next, true)) === 0) block.onclick = pickerClick(handler, next);
}

export function disableFinalSlot(handler) {
  const next = handler.getMaxSlotWithModule() + 1;
  const block = blockOf(next);
  if (block) block.onclick = () => handler.showModuleDetail(next, DIALOG_PARENT);
}

const base = (copy) => copy.getBaseByIndex(0);

// Status of slot n from the baseline C, its discovery list D and the working copy U.
export function slotFlags(handler, n) {
  const c = base(handler.cfg).modules[n - 1];
  const d = base(handler.cfg).discovery[n - 1];
  const u = base(handler.user).modules[n - 1];
  const dUnknown = idValue(d.id) !== 0 && d.name == null;
  return {
    error: (c.name != null && c.name !== d.name) || dUnknown,
    discover: ((d.name != null || idValue(d.id) !== 0) && u.name !== d.name) || dUnknown,
    edit: !u.isEqual(c),
  };
}

function iconMakers(flags) {
  const icons = DRAWING_GLOBALS.iconGen;
  const makers = [];
  if (flags.error) makers.push((s, p, x, y) => icons.createErrorIcon(s, p, x, y));
  if (flags.discover) makers.push((s, p, x, y) => icons.createDiscoverIcon(s, p, x, y));
  if (flags.edit) makers.push((s, p, x, y) => icons.createEditIcon(s, p, x, y));
  return makers;
}

function putIcons(box, flags) {
  box.replaceChildren();
  const makers = iconMakers(flags);
  if (makers.length > 0) box.append(DRAWING_GLOBALS.iconGen.createIconGroup(40, 40, makers));
  return makers.length > 0;
}

function showDiscovery(handler, n) {
  // The discovery dialog belongs to the module dialogs; the settings path opens it for an empty slot.
  if (typeof moduleDialog.showDiscoveryDetail === "function") moduleDialog.showDiscoveryDetail(handler, n, DIALOG_PARENT);
  else handler.showModuleDetail(n, DIALOG_PARENT);
}

function displaySupply(handler, container) {
  const code = handler.getPSName();
  if (code == null) {
    container.onclick = null;
    return false;
  }
  container.append(handler.getModuleGenerators().ps(100, 320, code, getPowerSupply(handler.getPL(), code)));
  return false;
}

function displayAdapter(handler, container) {
  const code = handler.getCPUName();
  const icons = byId("cpu_icon");
  icons?.replaceChildren();
  if (code == null) {
    container.onclick = null;
    return false;
  }
  container.append(handler.getModuleGenerators().cpu("80", "320", code));
  // Restored on every redraw: a redraw without an adapter takes the click away.
  container.onclick = () => handler.showModuleDetail(0, DIALOG_PARENT);
  if (!handler.cpuHasEdits() || !icons) return false;
  const cpu = base(handler.user).cpu;
  return putIcons(icons, { error: idValue(cpu.id) !== idValue(cpu.discId), discover: false, edit: true });
}

function displaySlot(handler, n, container) {
  const draw = handler.getModuleGenerators();
  const mark = handler.getMaxSlotWithModule();
  const flags = slotFlags(handler, n);
  const code = handler.getModuleName(n);
  container.onclick = null;
  container.removeAttribute("accesskey");
  if (code != null) {
    const record = getModule(handler.getPL(), code);
    const make = code === draw.simName ? draw.sim : draw.io;
    container.append(make("60", "320", code, record, n));
    container.accessKey = String(n);
  } else if (n <= mark) {
    const d = base(handler.cfg).discovery[n - 1];
    if (idValue(d.id) !== 0 && d.name == null) {
      container.append(draw.unknown(60, 320, n));
      flags.error = true;
    }
  } else if (n === mark + 1) {
    container.append(draw.end("60", "320", handler.editsAllowed, "addSign"));
    if (handler.editsAllowed && !flags.discover) container.onclick = pickerClick(handler, n);
  }
  const block = blockOf(n);
  if (block) block.onclick = () => handler.showModuleDetail(n, DIALOG_PARENT);
  setStrips(handler, n, handler.editsAllowed && n <= mark);
  const box = byId(`mod${n}_icon`);
  if (!box) return false;
  const shown = putIcons(box, flags);
  box.style.cursor = flags.discover ? "pointer" : "";
  box.onclick = flags.discover ? only(() => showDiscovery(handler, n)) : null;
  return shown;
}

// Draws position slot (-1 supply, 0 adapter, 1 to 8) into the element with that id; true when
// it drew a status icon.
export function displayModule(handler, slot, elementId) {
  const container = byId(elementId);
  if (!container) return false;
  container.replaceChildren();
  if (slot === -1) return displaySupply(handler, container);
  if (slot === 0) return displayAdapter(handler, container);
  return displaySlot(handler, slot, container);
}

export function displayModules(handler) {
  let iconShown = false;
  if (displayModule(handler, -1, "powersupply")) iconShown = true;
  if (displayModule(handler, 0, "cpu")) iconShown = true;
  for (let n = 1; n <= handler.getMaxSlots(); n++) {
    if (displayModule(handler, n, `module${n}`)) iconShown = true;
  }
  const legend = byId("hwLegend");
  if (legend) legend.style.display = iconShown ? "flex" : "none";
}

// The legend's rows: each icon drawn 25 px wide next to its text.
export function buildIconLegend(parent, iconList) {
  for (const { callback, desc } of iconList) {
    const row = div(null, "legend-entry");
    const iconBox = div(null, "legend-icon");
    const icon = callback(25);
    icon.setAttribute("width", "100%");
    icon.removeAttribute("height");
    iconBox.append(icon);
    const text = div(null, "legend-item");
    text.textContent = desc;
    row.append(iconBox, text);
    parent.append(row);
  }
}

export function legendEntries(icons = DRAWING_GLOBALS.iconGen) {
  return [
    { callback: (s) => icons.createEditIcon(s), desc: "Module Edited" },
    { callback: (s) => icons.createErrorIcon(s), desc: "Module Error" },
    { callback: (s) => icons.createWarningIcon(s), desc: "MST set" },
    { callback: (s) => icons.createMismatchIcon(s), desc: "Module Mismatch" },
    { callback: (s) => icons.createDiscoverIcon(s), desc: "Module Discovered" },
  ];
}
