// Module settings dialog of a filled slot, and the dispatch of a click on a position to the dialog
// that fits it (adapter, module settings or discovery).
import { VXT_Alert } from "../widgets/alert.mjs";
import { VXT_Table, VXT_Table_Column } from "../widgets/table.mjs";
import {
  getConfigByType,
  getCurProdLine,
  getModule,
  getModuleCfg,
  getModuleDesc,
  getModulePoints,
  getModuleURL,
  moduleHasConfig,
} from "../hw/catalog.mjs";
import { parseModuleConfigurationBytes } from "../hw/codec.mjs";
import { ANALOG_SIZE, DIGITAL_SIZE, IO_TYPE_ACOMBO, IO_TYPE_AO, slotNumber } from "../hw/model.mjs";
import { idValue } from "../hw/ids.mjs";
import { buildModuleImage, buildModulePicker } from "./picker.mjs";
import { buildCPUDetail } from "./adapterDialog.mjs";
import { showDiscoveryDetail } from "./discoveryDialog.mjs";
import { button, confirmAction, confirmLineupChange, el, hint, keepFormsInPlace, markDirty, openProductPage, showMessage } from "./dialogParts.mjs";

export { showDiscoveryDetail, getIOTypeName } from "./discoveryDialog.mjs";

// Stop-mode presets are signed 32-bit numbers; the most negative one is left out as the device does.
export const PRESET_MIN = -2147483647;
export const PRESET_MAX = 2147483647;
const WHOLE_NUMBER = /^-?\d+$/;

const ROW_STYLES = [["roweven"], ["rowodd"]];
const HEAD = ["hwTableHead"];

const workingModule = (handler, slot) => handler.user.getBaseByIndex(0).modules[slot - 1];
const discoveredModule = (handler, slot) => handler.cfg.getBaseByIndex(0).discovery[slot - 1];

// A click on a position: the adapter (slot 0), a filled slot, or an empty slot where the last opened
// or saved lineup had a module. A failure while building leaves the page without a dialog.
export function showModuleDetail(handler, slot, element) {
  const n = slotNumber(slot);
  try {
    if (n === 0) {
      buildCPUDetail(handler, element);
      return;
    }
    if (!(n >= 1 && n <= handler.getMaxSlots())) return;
    if (idValue(handler.getModuleIdAtSlot(n)) !== 0) {
      buildModuleConfigForm(handler, n, element, handler.getModuleName(n));
      return;
    }
    const found = discoveredModule(handler, n);
    if (found.name || idValue(found.id) !== 0) showDiscoveryDetail(handler, n, element);
  } catch (error) {
    console.error("showModuleDetail: error opening slot " + slot, error);
  }
}

// The offered options of a field: positions whose text is not "N/A".
function offeredOptions(field) {
  const texts = getConfigByType(field.type)?.display[field.display] ?? [];
  const options = [];
  for (let id = 0; id < field.opts; id++) {
    const label = texts[id];
    if (label != null && label !== "N/A") options.push({ id, label });
  }
  return options;
}

// A stored selection that the selector does not offer stays selectable, marked, so that accepting
// the dialog without touching the field writes it back unchanged.
function unofferedLabel(field, selection) {
  const text = getConfigByType(field.type)?.display[field.display]?.[selection];
  return `${text ?? "Option " + selection} (stored, not offered)`;
}

// The option fields of the working slot's module as the dialog offers them: one list per channel,
// list 0 holding the global fields; with createSelects every field gets its select.
export function getModuleConfigurationEntries(handler, slot, moduleName, createSelects = true) {
  const [inputs, outputs] = getModulePoints(moduleName);
  const lists = Array.from({ length: inputs + outputs + 1 }, () => []);
  const stored = parseModuleConfigurationBytes(handler.getModuleCfgBytes(slot));
  const template = getModuleCfg(moduleName);
  for (const name of ["global", "channels"]) {
    const group = template?.[name];
    if (!group) continue;
    for (let c = group.start; c <= group.end; c++) {
      for (const field of group.fields) {
        const options = offeredOptions(field);
        const match = stored.find((entry) => entry.type === field.type && entry.Index + group.start === c);
        let selected = options[0] ?? null;
        let unoffered = null;
        if (match) {
          selected = options.find((option) => option.id === Number(match.Selection)) ?? null;
          if (!selected) unoffered = { id: Number(match.Selection), label: unofferedLabel(field, Number(match.Selection)) };
        }
        const current = selected ?? unoffered;
        let select = null;
        if (createSelects) {
          select = el("select", { id: `moduleCFG${slot}${c}`, classes: c === 0 ? "mediumselect" : "smallselect" });
          for (const option of options) select.append(el("option", { text: option.label, attrs: { value: option.id } }));
          if (unoffered) {
            select.append(el("option", { text: unoffered.label, classes: "unoffered-option", attrs: { value: unoffered.id, "data-unoffered": "true" } }));
          }
          if (current) select.value = String(current.id);
        }
        (lists[c] ??= []).push({
          label: getConfigByType(field.type)?.name ?? field.type,
          selection: current ? current.label : "",
          options,
          type: field.type,
          index: c,
          element: select,
          visible: field.visible,
          unoffered: unoffered != null,
        });
      }
    }
  }
  return lists;
}

// A field is edited through its select when it offers a choice (or holds a stored value it does not offer).
const showsSelect = (entry, editing) => editing && entry.element != null && (entry.options.length > 1 || entry.unoffered);

function valueCell(entry, editing, id) {
  return showsSelect(entry, editing) ? { type: "select", value: entry.element, id } : { type: "text", value: entry.selection, id };
}

function tableTitle(handler, module, isOutput) {
  const analog = module.entrySize === ANALOG_SIZE;
  let title = (isOutput ? "Output" : "Input") + (analog ? " Channels" : " Points");
  title += module.hasOutputs() ? " (R/W" : " (Read Only";
  if (handler.getCommProtocolCode() === 0 && analog) title += ", 32-bit data)";
  else if (handler.getCommAddrType()) title += ", bit-packed)";
  else title += ")";
  return title;
}

function tableTooltip(module) {
  let text = module.hasOutputs() ? "Both reads and writes will be applied" : "Attempts to write will not be applied";
  if (getModule(getCurProdLine(), module.name)?.format === "F32") {
    text += ". This module's data is in Float 32 (Real) format, with big endian byte order CD AB";
  }
  return text;
}

const liveId = (tag) => tag.replace(/\./g, "_");

// One input or output table of the settings dialog.
export function buildModuleIOTable(handler, module, tags, points, modSettings, isOutput = false) {
  const editing = handler.editsAllowed;
  const digital = module.entrySize === DIGITAL_SIZE;
  const count = points.length;
  const numbers = new VXT_Table_Column(module.ioLabel, [], ["moduleItem", "short", "columnbold"], "80px");
  const addresses = new VXT_Table_Column("IO Addr", [], ["moduleItem"], "150px");
  for (let n = 1; n <= count; n++) {
    numbers.addEntry("text", n);
    addresses.addEntry("text", points[n - 1]);
  }
  const columns = [numbers, addresses];

  if (module.type === IO_TYPE_AO || (module.type === IO_TYPE_ACOMBO && isOutput)) {
    const presets = handler.getModuleTerminalValues(module.slot - 1);
    const column = new VXT_Table_Column("Stop Mode Values", [], ["moduleItem"], "100px");
    const fields = [];
    for (let n = 1; n <= count; n++) {
      const value = presets[n - 1] ?? 0;
      if (editing) {
        const field = el("input", { id: `term${n}`, classes: "medium", attrs: { type: "number", min: PRESET_MIN, max: PRESET_MAX, value } });
        field.value = String(value);
        fields.push(field);
        column.addEntry("input", field);
      } else {
        column.addEntry("text", value);
      }
    }
    if (editing) modSettings.terms = fields;
    columns.push(column);
  }

  const firstChannel = modSettings.cfg?.[1] ?? [];
  firstChannel.forEach((entry, position) => {
    if (!entry.visible) return;
    const column = new VXT_Table_Column(entry.label, [], ["moduleItem", "long"], "100px");
    for (let n = 1; n <= count; n++) {
      const channelEntry = modSettings.cfg[n]?.[position];
      const cell = channelEntry ? valueCell(channelEntry, editing, `cfg_${n}_${position}`) : { type: "text", value: "" };
      column.addEntry(cell.type, cell.value, cell.id ?? null);
    }
    columns.push(column);
  });

  const live = new VXT_Table_Column("Live IO", [], ["moduleItem"], digital ? "50px" : "100px");
  for (let n = 1; n <= count; n++) {
    const tag = tags[n - 1] ?? "";
    const control = digital
      ? el("input", { id: `${liveId(tag)}_check`, classes: "liveio-disabled", attrs: { type: "checkbox", value: 0, tabindex: -1 } })
      : el("input", { id: liveId(tag), classes: "medium liveio-disabled", attrs: { type: "number", tabindex: -1 } });
    live.addEntry("input", control);
  }
  columns.push(live);

  return new VXT_Table(tableTitle(handler, module, isOutput), 3, null, columns, HEAD, ROW_STYLES, true, tableTooltip(module));
}

function globalSettingsTable(entries, editing) {
  const setting = new VXT_Table_Column("Setting", [], ["moduleItem", "half", "columnbold"]);
  const value = new VXT_Table_Column("Value", [], ["moduleItem", "half"]);
  entries.forEach((entry, position) => {
    if (!entry.visible) return;
    setting.addEntry("text", entry.label);
    if (editing && entry.element) value.addEntry("select", entry.element, `cfg_${position}`);
    else value.addEntry("text", entry.selection, `cfg_${position}`);
  });
  if (setting.getLength() === 0) return null;
  return new VXT_Table("Global Module Settings", 3, null, [setting, value], HEAD, ROW_STYLES);
}

function statusTable(rows, slot) {
  const names = new VXT_Table_Column("MST", [], ["moduleItem", "half"]);
  const addresses = new VXT_Table_Column("Addr", [], ["moduleItem", "third"]);
  const values = new VXT_Table_Column("Value", [], ["moduleItem", "short"]);
  for (const row of rows) {
    names.addEntry("text", row.label);
    addresses.addEntry("text", row.addr);
    if (row.bit != null) {
      const box = el("input", { id: `MST-0_1_${slot}_${row.bit}_check`, attrs: { type: "checkbox", value: 0 } });
      box.disabled = true;
      values.addEntry("input", box);
    } else {
      values.addEntry("text", "");
    }
  }
  return new VXT_Table(
    "Module Status Bits (Read Only)",
    3,
    null,
    [names, addresses, values],
    HEAD,
    ROW_STYLES,
    false,
    "Attempts to write will not be applied",
  );
}

function functionCodeTable(codes) {
  const code = new VXT_Table_Column("Code", [], ["moduleItem", "short", "columnbold"], "50px");
  const desc = new VXT_Table_Column("Description", [], ["moduleItem"], "250px");
  for (const row of codes) {
    code.addEntry("text", row.code);
    desc.addEntry("text", row.desc);
  }
  return new VXT_Table("Supported Function Codes", 2, null, [code, desc], HEAD, ROW_STYLES, true);
}

// The field (1-based channel) of the first preset that is not a whole number in the preset range.
export function invalidPreset(fields) {
  for (let i = 0; i < (fields?.length ?? 0); i++) {
    const text = String(fields[i].value ?? "").trim();
    const value = Number(text);
    if (!WHOLE_NUMBER.test(text) || value < PRESET_MIN || value > PRESET_MAX) return i + 1;
  }
  return 0;
}

const centred = (table) => el("div", { style: "width: 100%; display: flex; justify-content: center" }, [table]);

// The settings dialog of the working module `modName` at `slot`, appended to the element `contentBox`.
export function buildModuleConfigForm(handler, slot, contentBox, modName) {
  const line = getCurProdLine();
  const record = getModule(line, modName);
  if (!record) throw new Error(`no catalog record for the module in slot ${slot}`);
  const parent = typeof contentBox === "string" ? document.getElementById(contentBox) : contentBox;
  const module = workingModule(handler, slot);
  const { protocol, addrtype } = handler.user.comms;
  const statusRows = handler.getModuleMSTs(slot, 30, false);
  const [inputPoints, outputPoints] = module.createModuleIOEntry(protocol, addrtype);
  const [inputTags, outputTags] = module.getModuleIOTags();
  const formState = { cfg: null, terms: null, moduleName: modName };
  if (moduleHasConfig(modName)) formState.cfg = getModuleConfigurationEntries(handler, slot, modName);
  const editing = handler.editsAllowed;

  const alert = new VXT_Alert(parent, "module_alert", ["xlarge"], true);
  alert.addBanner(`Slot ${slot}: ${modName}`, getModuleDesc(line, "modules", modName));
  const container = alert.getContentBox();
  container.id = "modInfoContainer";
  container.classList.add("moduleDetail");
  container.style.padding = "5px";

  const left = el("div", { id: "global", classes: "hwcolumn", style: "width: 35%" });
  const globals = formState.cfg?.[0] ?? [];
  if (globals.length > 0) {
    const table = globalSettingsTable(globals, editing);
    if (table) left.append(table.display());
  }
  if (statusRows.length > 0) left.append(statusTable(statusRows, slot).display());
  container.append(left);

  const middle = el("div", { id: "iocolumn", classes: "hwcolumn", style: "width: 60%" });
  for (const [points, tags, isOutput] of [
    [inputPoints, inputTags, false],
    [outputPoints, outputTags, true],
  ]) {
    if (points.length === 0) continue;
    middle.append(centred(buildModuleIOTable(handler, module, tags, points, formState, isOutput).display()));
  }
  const codes = handler.user.getSupportedCodes(
    module.entrySize,
    module.getByteSize(true) !== 0,
    module.getByteSize(false) !== 0,
    statusRows.length > 0,
  );
  if (codes && codes.length > 0) middle.append(centred(functionCodeTable(codes).display()));
  container.append(middle);

  buildModuleImage(handler, container, modName, slot, "", "_detail");

  const content = alert.getAlertBox();
  content.classList.add("module-settings");
  if (module.entrySize === ANALOG_SIZE && handler.getCommProtocolCode() === 0) {
    const note = el("div", { id: "modNote", classes: "modNote" }, [el("b", { text: "NOTE" })]);
    note.append(
      ": Analog channels with less than 16-bit resolution will only show values in the first register of the channel and the second register will show zeros (0000).",
    );
    content.append(note);
    container.style.height = "75%";
  }

  if (editing) {
    const bar = el("div", { id: "actionBtns", style: "height: 4%; padding: 5px; border-top: 2px solid black" });
    const row = el("div", { id: "modCfg", classes: "buttonGroupWide center", style: "margin-top: 5px" });
    bar.append(row);
    if (module.type === IO_TYPE_AO || moduleHasConfig(modName)) {
      const snapshot = handler.getUserCfgBytes(formState);
      alert.setCloseButtonFunction(() => {
        if (handler.hasUserCfgChanged(snapshot, handler.getUserCfgBytes(formState))) {
          new VXT_Alert(document.getElementById("mainBody"), "confirm_alert").throwAcceptDeclineAlert(
            "There are unaccepted changes that will be lost!",
            "OK",
            () => alert.close(),
            "Cancel",
            null,
            true,
          );
        } else {
          alert.close();
        }
      });
      const accept = button("saveModSettingsBtn", "btn vxt-btn-primary btn-sm", "Accept Settings", () => {
        const bad = invalidPreset(formState.terms);
        if (bad) {
          showMessage(
            "mainBody",
            `Stop Mode Value of ${module.ioLabel} ${bad} must be a whole number from ${PRESET_MIN} to ${PRESET_MAX}.`,
          );
          formState.terms[bad - 1].focus();
          return;
        }
        confirmAction("mainBody", "Are you sure you want to change module settings?", () => {
          handler.applyModuleConfiguration(slot, formState);
          alert.close();
          markDirty();
        });
      });
      const reset = button("resetModSettingsBtn", "btn vxt-btn-primary btn-sm cancel-btn", "Reset Settings", () => {
        confirmLineupChange(parent, "Are you sure you want to reset module to defaults?", () => {
          alert.close();
          handler.showModuleDetail(slot, "mainBody");
        });
      });
      row.append(hint(accept, "Apply these settings locally"), hint(reset, "Reset settings to local settings"));
    }
    buildModulePicker(handler, row, slot, false, true, false, alert, parent);
    const spec = button(null, "btn vxt-btn-primary btn-sm", "View Spec", () => openProductPage(getModuleURL(modName)));
    row.append(hint(spec, "View the module page"));
    const found = discoveredModule(handler, slot);
    if (found.name && found.name !== modName) {
      const view = button(null, "btn vxt-btn-primary btn-sm", "View Discovery", () => showDiscoveryDetail(handler, slot, "mainBody"));
      row.append(hint(view, "View the discovered module at this slot"));
    }
    content.append(bar);
  }

  keepFormsInPlace(content);
  alert.display();
}
