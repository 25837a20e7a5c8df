// Small DOM helpers shared by the module, discovery, adapter and IO map dialogs.
import { VXT_Alert } from "../widgets/alert.mjs";

// An element with optional id, classes, inline style, attributes and text (always set as text).
export function el(tag, { id = null, classes = null, style = null, attrs = null, text = null } = {}, children = []) {
  const node = document.createElement(tag);
  if (id != null) node.id = id;
  if (classes) node.className = classes;
  if (style) node.setAttribute("style", style);
  for (const [name, value] of Object.entries(attrs ?? {})) node.setAttribute(name, String(value));
  if (text != null) node.textContent = String(text);
  for (const child of children) if (child != null) node.append(child);
  return node;
}

// Lines separated by <br>, each set as text; a line may be [text, "b"] to be shown bold.
export function lines(container, items) {
  items.forEach((item, i) => {
    if (i > 0) container.append(document.createElement("br"));
    const [text, tag] = Array.isArray(item) ? item : [item, null];
    container.append(tag ? el(tag, { text }) : document.createTextNode(String(text)));
  });
  return container;
}

export function pageElement(id) {
  return typeof id === "string" ? document.getElementById(id) : id;
}

export { markDirty } from "./documentMark.mjs";

// The dialogs' own style rules, linked once into the page when the dialog modules load.
const STYLESHEET_ID = "dialogStyles";
if (typeof document !== "undefined" && !document.getElementById(STYLESHEET_ID)) {
  const link = document.createElement("link");
  link.id = STYLESHEET_ID;
  link.rel = "stylesheet";
  link.href = "css/dialogs.css";
  document.head.append(link);
}

// A confirmation with "Confirm" and "Decline" over everything on the page.
export function confirmAction(parent, description, onConfirm, onDecline = null) {
  new VXT_Alert(pageElement(parent), "confirm_alert").throwAcceptDeclineAlert(description, "Confirm", onConfirm, "Decline", onDecline);
}

// A confirmation of a change to the lineup, or of dropping a dialog's edits: the focus starts on
// Decline, so Enter alone changes and drops nothing.
export function confirmLineupChange(parent, description, onConfirm) {
  new VXT_Alert(pageElement(parent), "confirm_alert").throwAcceptDeclineAlert(description, "Confirm", onConfirm, "Decline", null, true);
}

// A message with one OK button.
export function showMessage(parent, description) {
  new VXT_Alert(pageElement(parent), "confirm_alert").throwAckAlert(description, "OK", null);
}

// A product page is handed to the system browser; the program never shows outside pages itself.
export function openProductPage(url) {
  if (!url) return;
  const opener = globalThis.hostApi?.opener ?? globalThis.hostBridge?.opener;
  opener?.openUrl(String(url));
}

// Enter in a field of a dialog never submits a form or reloads the page.
export function keepFormsInPlace(root) {
  root.addEventListener("submit", (event) => event.preventDefault(), true);
  root.addEventListener(
    "keydown",
    (event) => {
      if (event.key === "Enter" && event.target instanceof HTMLInputElement) event.preventDefault();
    },
    true,
  );
}

// Marks each button with the hint text it carries (not displayed).
export function hint(button, text) {
  button.setAttribute("data-text", text);
  return button;
}

export function button(id, classes, label, onClick) {
  const node = el("button", { id, classes, text: label, attrs: { type: "button" } });
  node.addEventListener("click", onClick);
  return node;
}
