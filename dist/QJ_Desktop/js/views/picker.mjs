// Module picker: the select of the catalog's modules with a preview drawing and the Add, Insert,
// Replace and Remove buttons, on its own in the picker dialog or inside the settings dialog.
import { getModule, getModuleList } from "../hw/catalog.mjs";
import { hw } from "../hwInterface.js";
import { VXT_Alert } from "../widgets/alert.mjs";
import { resolveElement } from "../widgets/content.mjs";
import { markDirty } from "./documentMark.mjs";

export const PICKER_ALERT_ID = "module_alert";
export const CONFIRM_ALERT_ID = "confirm_alert";

const BUTTON = "btn vxt-btn-primary btn-sm";
const CANCEL_BUTTON = "btn vxt-btn-primary btn-sm cancel-btn";

function mainBody() {
  return document.getElementById("mainBody");
}

// Appends the module's drawing ("100" x "500") to container, in a div with id imgcolumn.
export function buildModuleImage(handler, container, moduleName, slot, style = "", idExtra = null) {
  const column = document.createElement("div");
  column.id = "imgcolumn";
  column.setAttribute("style", style ?? "");
  const record = moduleName == null ? null : getModule(handler.getPL(), moduleName);
  if (record) {
    const draw = handler.getModuleGenerators();
    const make = moduleName === draw.simName ? draw.sim : draw.io;
    const svg = make("100", "500", moduleName, record, slot, idExtra);
    svg.style.display = "block";
    svg.style.margin = "0 auto";
    column.append(svg);
  }
  resolveElement(container).append(column);
  return column;
}

// Every question of the picker changes the lineup: the focus starts on Decline.
function confirm(panel, question, onConfirm) {
  new VXT_Alert(panel, CONFIRM_ALERT_ID).throwAcceptDeclineAlert(question, "Confirm", onConfirm, "Decline", null, true);
}

function actionButton(id, text, classes, hint, onClick) {
  const button = document.createElement("button");
  button.type = "button";
  button.id = id;
  button.className = classes;
  button.textContent = text;
  button.setAttribute("data-text", hint);
  button.onclick = onClick;
  return button;
}

function moduleSelect(handler, slot, current) {
  const select = document.createElement("select");
  select.id = "modpick";
  select.className = "largeselect";
  select.setAttribute("data-slot", String(slot));
  for (const entry of getModuleList(handler.getPL())) {
    const option = new Option(entry.name, entry.name);
    option.disabled = !entry.display;
    select.append(option);
  }
  if (current != null && getModule(handler.getPL(), current)) select.value = current;
  return select;
}

export function buildModulePicker(
  handler,
  contentHolder,
  slot,
  addInsert = false,
  addRemove = false,
  displayModule = false,
  alert = null,
  mainPanel = null,
) {
  const holder = resolveElement(contentHolder);
  const panel = resolveElement(mainPanel) ?? mainBody();
  const current = handler.getModuleName(slot);
  let preview = null;
  if (displayModule) {
    preview = document.createElement("div");
    preview.className = "picker-preview";
    holder.append(preview);
  }
  const row = document.createElement("div");
  row.id = "modCfg";
  row.className = "pickerbuttons";
  holder.append(row);
  const select = moduleSelect(handler, slot, current);
  if (preview) {
    const redraw = () => {
      preview.replaceChildren();
      buildModuleImage(handler, preview, select.value, slot, "", "_preview");
    };
    redraw();
    select.onchange = redraw;
  }
  row.append(select);
  const closeAlert = () => alert?.close();
  if (addInsert && Number(slot) <= handler.getMaxSlotWithModule()) {
    row.append(
      actionButton("insertModBtn", "Insert Module", BUTTON, "Insert this module, shifting all others after it", () =>
        confirm(panel, "Are you sure you want to insert the module?", () => {
          hw.insertModuleToLineup(select);
          closeAlert();
          markDirty();
        }),
      ),
    );
  }
  const filled = current != null && getModule(handler.getPL(), current) != null;
  if (filled) {
    row.append(
      actionButton("addModBtn", "Replace Module", BUTTON, "Replace the current module with this one", () =>
        confirm(panel, "Are you sure you want to replace the module?", () => {
          hw.addModuleToLineup(select);
          closeAlert();
          markDirty();
        }),
      ),
    );
  } else {
    row.append(
      actionButton("addModBtn", "Add Module", BUTTON, "Add this module at this slot", () => {
        closeAlert();
        hw.addModuleToLineup(select);
        markDirty();
      }),
    );
  }
  if (addRemove) {
    row.append(
      actionButton("removeModBtn", "Remove Module", CANCEL_BUTTON, "Remove this module", () =>
        confirm(panel, "Are you sure you want to remove the module?", () => {
          hw.removeModuleFromLineup(slot);
          closeAlert();
          markDirty();
        }),
      ),
    );
  }
  return select;
}

export function showModulePick(handler, slot) {
  const dialog = new VXT_Alert(mainBody(), PICKER_ALERT_ID, "xlarge", true);
  dialog.addBanner(`Slot ${slot}`, "Select a Module");
  const area = document.createElement("div");
  area.id = "modPicker";
  dialog.getContentBox().append(area);
  buildModulePicker(handler, area, slot, true, false, true, dialog, mainBody());
  dialog.display();
  return dialog;
}
