// Draws one of every drawing kind: each I/O module of the catalog, the simulator, the unknown
// module, end caps, an insertion strip, status icons, the adapter and the supplies.
import {
  ICON_GENERATOR,
  createHV1EndConnector,
  createHV1PSSVG,
  createHV1QJSVG,
  createHV1SIMSVG,
  createHV1SVG,
  createInsertionIcon,
} from "/js/drawings/drawings.mjs";
import { getModule, getPowerSupply, modules } from "/js/hw/catalog.mjs";
import { IO_TYPE_UNKNOWN } from "/js/hw/constants.mjs";

const SIMULATOR = "HV1-SWITCHBOX";

function show(sectionId, caption, svg) {
  const figure = document.createElement("figure");
  svg.classList.add("drawing");
  svg.dataset.caption = caption;
  figure.append(svg);
  const text = document.createElement("figcaption");
  text.textContent = caption;
  figure.append(text);
  document.getElementById(sectionId).append(figure);
}

function moduleDrawing(code, w, h, slot) {
  const record = getModule("HV1", code);
  const draw = code === SIMULATOR ? createHV1SIMSVG : createHV1SVG;
  return draw(w, h, code, record.labels, record.shortDesc, record.type, slot, record.groups);
}

Object.keys(modules.HV1.modules).forEach((code, i) => show("modules", code, moduleDrawing(code, "60", "320", i % 8 + 1)));
show("modules", "Unknown", createHV1SVG("60", "320", "Unknown", null, null, IO_TYPE_UNKNOWN, 3));

for (const code of [SIMULATOR, "HV1-DC8-8", "HV1-AI4-TC"]) show("large", `${code} 100x500`, moduleDrawing(code, "100", "500", 0));

show("lineup", "HV1-MAINS48", createHV1PSSVG(100, 320, "HV1-MAINS48", getPowerSupply("HV1", "HV1-MAINS48").wireDesc));
show("lineup", "HV1-LOWV21", createHV1PSSVG(100, 320, "HV1-LOWV21", getPowerSupply("HV1", "HV1-LOWV21").wireDesc));
show("lineup", "HV1-DC48 (no wiring)", createHV1PSSVG(100, 320, "HV1-DC48", getPowerSupply("HV1", "HV1-DC48").wireDesc));
show("lineup", "HV1-QJ 80x320", createHV1QJSVG("80", "320"));
show("lineup", "HV1-QJ 120", createHV1QJSVG(120));
show("lineup", "end cap active", createHV1EndConnector("60", "320", true, "addSign"));
show("lineup", "end cap inactive", createHV1EndConnector("60", "320", false, "addSignOff"));
show("lineup", "insertion strip", createInsertionIcon("30", "320", "green", 0.7));

const icons = new ICON_GENERATOR();
const makers = [icons.createErrorIcon, icons.createDiscoverIcon, icons.createEditIcon, icons.createWarningIcon];
for (const maker of [...makers, icons.createMismatchIcon]) show("icons", maker.name, maker(25));
for (let count = 1; count <= 4; count++) show("icons", `group of ${count}`, icons.createIconGroup(40, 40, makers.slice(0, count)));
show("icons", "exit", icons.createExitIcon(20, 20, "alertExit"));

window.__galleryReady = true;
