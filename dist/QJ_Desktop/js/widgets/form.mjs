// Form builder of the dialogs: radio groups, bounded number fields, selects, text fields, headers
// and labels. Labels are put in as text. A form that is not actionable never submits.
import { buildToolTip } from "./tooltip.mjs";
import { classList, element } from "./content.mjs";

// A "-" only goes into an empty or wholly selected field, once, and only when negatives are allowed;
// every other typed character must be a digit.
function acceptsKey(field, key, min) {
  if (key !== "-") return key >= "0" && key <= "9";
  const text = field.value;
  // A number field reports "" for a lone "-"; badInput tells that apart from an empty field.
  const hasMinus = text.includes("-") || field.validity.badInput;
  const empty = text === "" && !field.validity.badInput;
  const selected = text !== "" && String(window.getSelection()) === text;
  return Number(min) < 0 && (empty || selected) && !hasMinus;
}

function applyBounds(field, min, max) {
  field.addEventListener("keydown", (event) => {
    if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey) return;
    if (!acceptsKey(field, event.key, min)) event.preventDefault();
  });
  field.addEventListener("blur", () => {
    const value = field.value === "" ? 0 : Number(field.value);
    if (min != null && value < Number(min)) field.value = String(min);
    else if (max != null && value > Number(max)) field.value = String(max);
  });
}

function label(text, classes, forId = null) {
  const node = element("label", classes, text);
  if (forId != null) node.htmlFor = forId;
  return node;
}

export class VXT_Form {
  constructor(id, name, action, actionable) {
    this.id = id;
    this.name = name;
    this.action = action;
    this.actionable = actionable;
    this.fields = [];
    this.button = "Submit";
  }

  addAction(action) {
    this.action = action;
  }

  enableAction() {
    this.actionable = true;
  }

  disableAction() {
    this.actionable = false;
  }

  addField(label, labelsize, name, id, type, init, horizontal, tooltip) {
    this.fields.push({ kind: "text", label, labelsize, name, id, type, init, horizontal, tooltip });
  }

  addNumericField(label, labelsize, name, id, init, min, max, horizontal, tooltip) {
    this.fields.push({ kind: "number", label, labelsize, name, id, init: init ?? 0, min, max, horizontal, tooltip });
  }

  addHeader(size, header) {
    this.fields.push({ kind: "header", size, header });
  }

  addLabel(label, visible = true) {
    this.fields.push({ kind: "label", label, visible });
  }

  addRadioButtons(label, id, name, values, selected, horizontal, visible = true, tooltip = null) {
    this.fields.push({ kind: "radio", label, id, name, values, selected, horizontal, visible, tooltip });
  }

  addSelectField(label, name, id, options, selected, visible = true) {
    this.fields.push({ kind: "select", label, name, id, options, selected, visible });
  }

  addButton(text) {
    this.button = text;
  }

  #number(item, field) {
    const input = element("input", "smalltext");
    input.type = "number";
    if (field.name != null) input.name = field.name;
    if (field.id != null) input.id = field.id;
    input.value = String(field.init);
    if (field.min != null) input.min = String(field.min);
    if (field.max != null) input.max = String(field.max);
    applyBounds(input, field.min, field.max);
    item.append(label(field.label, ["formlabel", ...classList(field.labelsize)], field.id), input);
    if (field.tooltip != null) item.append(buildToolTip(field.tooltip));
    if (!field.horizontal) item.append(element("br"));
  }

  #text(item, field) {
    const input = element("input", "smalltext");
    input.type = field.type;
    if (field.name != null) input.name = field.name;
    if (field.id != null) input.id = field.id;
    if (field.init != null) input.value = String(field.init);
    item.append(label(field.label, ["formlabel", ...classList(field.labelsize)], field.id), input);
    if (field.tooltip != null) item.append(buildToolTip(field.tooltip));
    if (!field.horizontal) item.append(element("br"));
  }

  #radio(item, field) {
    if (field.id != null) item.id = field.id;
    if (!field.visible) item.style.display = "none";
    const head = element("div", "radiohead");
    head.append(element("legend", "radiolegend", field.label));
    if (field.tooltip != null) head.append(buildToolTip(field.tooltip));
    const line = element("div", "radioline");
    (field.values ?? []).forEach((value, index) => {
      if (index > 0 && !field.horizontal) line.append(element("br"));
      const radio = element("input");
      radio.type = "radio";
      radio.id = value.id;
      radio.name = field.name;
      radio.value = value.id;
      radio.checked = index === Number(field.selected);
      line.append(radio, label(value.label, "radiolabel", value.id));
    });
    item.append(head, line);
  }

  #select(item, field) {
    const nodes = [];
    if (field.label != null) nodes.push(label(`${field.label}:`, "formlabel selectlabel", field.id));
    const select = element("select");
    if (field.id != null) select.id = field.id;
    if (field.name != null) select.name = field.name;
    for (const option of field.options ?? []) select.append(new Option(String(option.label), option.id));
    select.selectedIndex = Number(field.selected);
    nodes.push(select);
    if (!field.visible) for (const node of nodes) node.style.display = "none";
    item.append(...nodes);
  }

  #render(field) {
    const item = element("div", "formitem");
    switch (field.kind) {
      case "number":
        this.#number(item, field);
        break;
      case "radio":
        this.#radio(item, field);
        break;
      case "header": {
        const level = Math.min(Math.max(Number(field.size) || 1, 1), 6);
        item.append(element(`h${level}`, null, field.header));
        break;
      }
      case "label": {
        const node = label(field.label, "formlabel");
        if (!field.visible) node.style.display = "none";
        item.append(node);
        break;
      }
      case "select":
        this.#select(item, field);
        break;
      default:
        this.#text(item, field);
    }
    return item;
  }

  generateFormHTML(parent) {
    const form = element("form");
    if (this.id != null) form.id = this.id;
    if (this.name != null) form.setAttribute("name", this.name);
    if (this.action != null) form.setAttribute("action", this.action);
    // Enter in a field submits implicitly; a form without a submit button stays where it is.
    form.addEventListener("submit", (event) => {
      if (!this.actionable) event.preventDefault();
    });
    for (const field of this.fields) form.append(this.#render(field));
    if (this.actionable) {
      const item = element("div", "formitem");
      const submit = element("input", "form_submit");
      submit.type = "submit";
      submit.value = this.button;
      item.append(submit);
      form.append(item);
    }
    const target = parent?.jquery ? parent[0] : parent;
    target.append(form);
    return form;
  }
}
