// Discovery dialog of a slot: the working module ("Configured") beside the module of the last opened
// or saved lineup ("Discovered"), with Add or Replace to put the latter, or a chosen one, in the slot.
import { VXT_Alert } from "../widgets/alert.mjs";
import { getCurProdLine, getModuleDesc, getModuleList, getModulePoints } from "../hw/catalog.mjs";
import {
  IO_TYPE_ACOMBO,
  IO_TYPE_AI,
  IO_TYPE_AO,
  IO_TYPE_COMM,
  IO_TYPE_DCOMBO,
  IO_TYPE_DI,
  IO_TYPE_DO,
  IO_TYPE_UNKNOWN,
  slotNumber,
} from "../hw/model.mjs";
import { idText, idValue } from "../hw/ids.mjs";
import { hw } from "../hwInterface.js";
import { buildModuleImage } from "./picker.mjs";
import { button, confirmLineupChange, el, hint, keepFormsInPlace, lines, markDirty, pageElement } from "./dialogParts.mjs";

const TYPE_NAMES = new Map([
  [IO_TYPE_DI, "Digital Input"],
  [IO_TYPE_AI, "Analog Input"],
  [IO_TYPE_DO, "Digital Output"],
  [IO_TYPE_AO, "Analog Output"],
  [IO_TYPE_DCOMBO, "Digital Combo"],
  [IO_TYPE_ACOMBO, "Analog Combo"],
  [IO_TYPE_COMM, "Communication"],
]);

// The type word of an IO type code; the code must be that very number ("0" is not 0).
export function getIOTypeName(type) {
  return (typeof type === "number" && TYPE_NAMES.get(type)) || "Unknown";
}

// The catalog's module list as a select: group headers disabled, `selected` chosen when given.
function modulePick(slot, selected) {
  const select = el("select", { id: "discModPick", attrs: { "data-slot": slot } });
  for (const entry of getModuleList(getCurProdLine())) {
    const option = el("option", { text: entry.name, attrs: { value: entry.name } });
    if (!entry.display) option.disabled = true;
    select.append(option);
  }
  if (selected != null) select.value = selected;
  return select;
}

function describe(code, type) {
  const [inputs, outputs] = code ? getModulePoints(code) : [0, 0];
  return lines(el("div", { style: "margin-top: 10px" }), [
    [code ?? "Unknown", "b"],
    getIOTypeName(type),
    `Inputs: ${inputs}`,
    `Outputs: ${outputs}`,
  ]);
}

// Every dialog on the page inside `parent`, the settings dialog beneath included.
function removeDialogs(parent) {
  for (const dialog of [...parent.querySelectorAll(".alert")]) dialog.remove();
}

export function showDiscoveryDetail(handler, slot, element) {
  const n = slotNumber(slot);
  const base = handler.cfg.getBaseByIndex(0);
  if (!(n >= 1 && n <= base.maxSlots)) return;
  const found = base.discovery[n - 1];
  const working = handler.user.getBaseByIndex(0).modules[n - 1];
  if (!found.name && idValue(found.id) === 0) return;
  const parent = pageElement(element);
  const line = getCurProdLine();

  const alert = new VXT_Alert(parent, "discovery_alert", ["xlarge"], true);
  const subtitle = found.name ? getModuleDesc(line, "modules", found.name) : `Unknown module (ID: ${idText(found.id).toUpperCase()})`;
  alert.addBanner(`Slot ${n}: Discovery`, subtitle);

  const container = alert.getContentBox();
  container.classList.add("discovery-columns");
  alert.getAlertBox().classList.add("discovery-detail");
  container.style.cssText += "; display: flex; justify-content: center; align-items: flex-start; gap: 20px; padding: 20px";
  const half = "flex: 1 1 0; display: flex; flex-direction: column; align-items: center";

  const configured = el("div", { style: `${half}; border-right: 2px solid #ccc; padding-right: 20px` }, [
    el("h2", { text: "Configured", style: "margin-bottom: 10px" }),
  ]);
  if (working.name) {
    buildModuleImage(handler, configured, working.name, n, "", "_disc_cfg");
    configured.append(describe(working.name, working.type));
  } else {
    configured.append(el("i", { text: "No Module Configured", style: "color: #888; padding: 40px" }));
  }

  const discovered = el("div", { style: `${half}; padding-left: 20px` }, [el("h2", { text: "Discovered", style: "margin-bottom: 10px" })]);
  if (found.name) {
    buildModuleImage(handler, discovered, found.name, n, "", "_disc_det");
  } else {
    const box = el("div", { id: "imgcolumn" });
    const drawing = handler.view.drawings.createHV1SVG(100, 500, "Unknown", null, null, IO_TYPE_UNKNOWN, n, null, "_disc_det");
    if (drawing) box.append(drawing);
    discovered.append(box);
  }
  discovered.append(describe(found.name, found.name ? found.type : IO_TYPE_UNKNOWN));
  container.append(configured, discovered);

  const actions = el("div", { classes: "dialog-actions" });
  if (!working.name && found.name) {
    const select = modulePick(n, found.name);
    const add = button("addDiscModBtn", "btn vxt-btn-primary btn-sm", "Add Module", () => {
      alert.close();
      hw.addModuleToLineup(select);
      markDirty();
    });
    actions.append(el("div", { classes: "pickerbuttons" }, [select, hint(add, "Add selected module to the configuration")]));
  } else if (working.name && found.name) {
    const group = el("div", { id: "discModCfg", classes: "buttonGroup center", attrs: { "data-slot": n, "data-modname": found.name } });
    const replace = button("replaceDiscModBtn", "btn vxt-btn-primary btn-sm", "Replace Module", () => {
      confirmLineupChange(parent, "Are you sure you want to replace the configured module with the discovered module?", () => {
        removeDialogs(parent);
        hw.addModuleToLineup(group);
        markDirty();
      });
    });
    group.append(hint(replace, "Replace the configured module with the discovered module"));
    actions.append(group);
  } else {
    const select = modulePick(n, null);
    const put = () => {
      removeDialogs(parent);
      hw.addModuleToLineup(select);
      markDirty();
    };
    const choose = button("addDiscModBtn", "btn vxt-btn-primary btn-sm", working.name ? "Replace Module" : "Add Module", () => {
      if (working.name) confirmLineupChange(parent, "Are you sure you want to replace the configured module with the selected module?", put);
      else put();
    });
    hint(choose, working.name ? "Replace the configured module with the discovered module" : "Add selected module to the configuration");
    actions.append(
      el("div", { classes: "pickerbuttons", style: "flex-direction: column; align-items: center; gap: 5px" }, [
        el("span", { text: "Select a module to assign to this slot:" }),
        el("div", { style: "display: flex; gap: 5px" }, [select, choose]),
      ]),
    );
  }
  alert.getAlertBox().append(actions);
  keepFormsInPlace(alert.getAlertBox());
  alert.display();
}
