// Modal dialog of the page: a dimmed overlay holding a box with an optional close box, a banner,
// a content area and the accept/decline confirmation. Titles and descriptions are put in as text;
// callers that need markup pass elements they built (see content.mjs).
import { DRAWING_GLOBALS } from "../drawings/drawingGlobals.mjs";
import { classList, element, putContent, resolveElement } from "./content.mjs";

// Dialogs in the order they were shown; the ones no longer in the page are dropped when read.
const shown = [];

// Counts the times every dialog went for another document: a question is answered only in the
// count it was asked in, so an answer that arrives after its document was replaced does nothing.
let documentCount = 0;

// Removes every dialog and question of the page, whatever their id: they belong to the document
// that is being replaced.
export function closeAllDialogs() {
  documentCount += 1;
  if (typeof document === "undefined") return;
  for (const node of document.querySelectorAll(".alert")) node.remove();
  shown.length = 0;
}

function openDialogs() {
  for (let i = shown.length - 1; i >= 0; i--) if (!shown[i].isOpen()) shown.splice(i, 1);
  return shown;
}

// The dialog that holds the keyboard: the open confirmation, else the dialog shown last.
function topDialog() {
  const open = openDialogs();
  return open.findLast((dialog) => dialog.answers != null) ?? open.at(-1) ?? null;
}

// After a dialog went away the focus goes back into the one now on top.
function settleFocus() {
  topDialog()?.takeFocus();
}

// Removes the first element of the page with that id, as the close box and Escape do.
function removeFirst(id) {
  const node = document.getElementById(id);
  if (!node) return;
  node.remove();
  settleFocus();
}

function escapeWithoutModifier(event) {
  return event.key === "Escape" && !event.ctrlKey && !event.altKey && !event.shiftKey;
}

const FOCUSABLE = "button, input, select, textarea, a[href], [tabindex]";

// The controls Tab visits in a dialog, in page order; of a radio group only the checked option.
function tabStops(root) {
  return [...root.querySelectorAll(FOCUSABLE)].filter((node) => {
    if (node.disabled || node.tabIndex < 0 || node.getClientRects().length === 0) return false;
    if (node.type !== "radio" || node.checked || !node.name) return true;
    const group = [...root.querySelectorAll(`input[type=radio][name="${CSS.escape(node.name)}"]`)];
    return !group.some((radio) => radio.checked) && group[0] === node;
  });
}

function cycleFocus(dialog, backward) {
  const stops = tabStops(dialog.box);
  if (stops.length === 0) {
    dialog.box.focus();
    return;
  }
  const active = document.activeElement;
  let index = stops.indexOf(active);
  if (index < 0) {
    // From the box itself or a control Tab skips: the next stop after it in page order.
    const after = dialog.box.contains(active) ? stops.findIndex((node) => active.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_FOLLOWING) : -1;
    index = after < 0 ? (backward ? 0 : -1) : backward ? after : after - 1;
  }
  stops[(index + (backward ? -1 : 1) + stops.length) % stops.length].focus();
}

// While a dialog is open the page beneath takes no keys: Tab stays in the dialog on top, Escape
// answers an open confirmation (and nothing else), and focus or clicks that reach the page beneath,
// as a slot's access key does, are turned back.
if (typeof document !== "undefined") {
  document.addEventListener(
    "keydown",
    (event) => {
      const top = topDialog();
      if (!top) return;
      if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        cycleFocus(top, event.shiftKey);
      } else if (top.answers != null && escapeWithoutModifier(event)) {
        event.preventDefault();
        event.stopImmediatePropagation();
        top.answers.decline();
      }
    },
    true,
  );
  document.addEventListener(
    "focusin",
    (event) => {
      const top = topDialog();
      if (top && !top.overlay.contains(event.target)) top.takeFocus();
      else if (top) top.lastFocus = event.target;
    },
    true,
  );
  document.addEventListener(
    "click",
    (event) => {
      const top = topDialog();
      if (top && !top.overlay.contains(event.target)) {
        event.preventDefault();
        event.stopImmediatePropagation();
      }
    },
    true,
  );
}

function button(text, classes, onClick) {
  const node = element("button", classes, text);
  node.type = "button";
  node.addEventListener("click", onClick);
  return node;
}

export class VXT_Alert {
  constructor(parent, id, classes = null, hasCloseBtn = false, cursorStyle = "auto") {
    this.parent = parent;
    this.id = id;
    this.cursorStyle = cursorStyle;
    this.hasCloseBtn = hasCloseBtn;
    this.overlay = element("div", "alert");
    this.overlay.id = id;
    this.overlay.style.display = "none";
    this.box = element("div", ["alert-box", ...classList(classes)]);
    // Focusable only from code: a dialog without a control to start on holds the focus on its box.
    this.box.tabIndex = -1;
    this.box.style.outline = "none";
    // A confirmation's {decline}, which Escape calls; null for other dialogs.
    this.answers = null;
    // The control the focus was on last inside this dialog, and where it starts when shown.
    this.lastFocus = null;
    this.firstFocus = null;
    // Set when a question was refused because another one is open; such a dialog is never shown.
    this.refused = false;
    this.closeBox = null;
    if (hasCloseBtn) {
      this.closeBox = element("div", "closebtn");
      this.closeBox.append(DRAWING_GLOBALS.iconGen.createExitIcon(20, 20, "alertExit"));
      this.onClose = () => removeFirst(this.id);
      this.closeBox.addEventListener("click", () => this.onClose());
      this.box.append(this.closeBox);
      // Kept for the page's life: Escape removes the first dialog of this id while there is one.
      document.addEventListener("keydown", (event) => {
        if (escapeWithoutModifier(event)) removeFirst(this.id);
      });
    }
    this.content = element("div", "alert-content");
    this.box.append(this.content);
    this.overlay.append(this.box);
    this.contentContainer = null;
  }

  addBanner(title, subtitle) {
    if (title != null) {
      const banner = element("div", "alert-banner");
      banner.append(putContent(element("h1"), title));
      this.content.append(banner);
    }
    if (subtitle != null) {
      const sub = element("div", "alert-subtitle");
      sub.append(putContent(element("h1"), subtitle));
      this.content.append(sub);
    }
    this.contentContainer = element("div");
    this.contentContainer.setAttribute("style", "display: flex; width:100%;justify-content:center");
    this.content.append(this.contentContainer);
  }

  getAlertBox() {
    return this.content;
  }

  getContentBox() {
    return this.contentContainer;
  }

  setCloseButtonFunction(onClose) {
    if (this.hasCloseBtn) this.onClose = onClose;
  }

  isOpen() {
    return this.overlay.isConnected && this.overlay.style.display !== "none";
  }

  // Puts the focus back where it was in this dialog, else on its first control (or its box).
  takeFocus() {
    const target = [this.lastFocus, this.firstFocus].find((node) => node?.isConnected && this.box.contains(node));
    (target ?? this.box).focus();
  }

  display() {
    if (this.refused) return;
    const parent = resolveElement(this.parent);
    if (!this.overlay.isConnected) parent.append(this.overlay);
    this.overlay.style.display = "block";
    if (!shown.includes(this)) shown.push(this);
    // A dialog opened over an open confirmation waits beneath it; any other takes the keyboard.
    topDialog()?.takeFocus();
  }

  // Shows the question with its buttons; it is answered at most once. While another question is
  // open it shows nothing, so a repeated key press cannot stack a second one.
  #prompt(description, buttons, focusIndex) {
    if (openDialogs().some((dialog) => dialog.answers != null)) {
      this.refused = true;
      return;
    }
    this.content.classList.add("alert-prompt");
    this.content.append(putContent(element("div", "alert-description"), description));
    const group = element("div", "alert-buttons");
    const askedIn = documentCount;
    const nodes = buttons.map(({ text, classes, action }) =>
      button(text, classes, () => {
        if (this.answers == null || askedIn !== documentCount) return;
        this.answers = null;
        try {
          if (action != null) action();
        } finally {
          this.close();
        }
      }),
    );
    group.append(...nodes);
    this.content.append(group);
    this.answers = { decline: () => nodes.at(-1).click() };
    this.firstFocus = nodes[focusIndex];
    this.display();
  }

  // focusDecline: the focus starts on the decline button, for questions whose accept changes the
  // lineup or drops typed edits, so that Enter alone never does.
  throwAcceptDeclineAlert(description, acceptText, onAccept, declineText, onDecline, focusDecline = false) {
    this.overlay.style.zIndex = "1000";
    this.box.classList.add("small");
    this.#prompt(
      description,
      [
        { text: acceptText, classes: "btn vxt-btn-primary btn-sm", action: onAccept },
        { text: declineText, classes: "btn vxt-btn-primary btn-sm cancel-btn", action: onDecline },
      ],
      focusDecline ? 1 : 0,
    );
  }

  throwAckAlert(description, okText, onAck) {
    this.overlay.style.zIndex = "1000";
    this.box.classList.add("small");
    this.#prompt(description, [{ text: okText, classes: "btn vxt-btn-primary btn-sm", action: onAck }], 0);
  }

  #afterTimeout(timeout, callback) {
    if (timeout === 0) return;
    document.body.style.cursor = this.cursorStyle;
    setTimeout(() => {
      if (callback != null) callback();
      document.body.style.cursor = "auto";
    }, timeout);
  }

  throwProcessingAlert(alertText = null, timeout = 0, callback = null) {
    this.box.classList.add("large");
    this.content.classList.add("alert-prompt");
    this.content.append(element("label", "alert-processing", alertText), element("div", "spinner"));
    this.display();
    this.#afterTimeout(timeout, callback);
  }

  throwAlert(alertText = null, timeout = 0, callback = null) {
    this.content.classList.add("alert-centered");
    this.content.append(element("label", "alert-text", alertText));
    this.display();
    this.#afterTimeout(timeout, callback);
  }

  hide() {
    this.overlay.style.display = "none";
    this.overlay.replaceChildren();
  }

  // Removes this dialog; another of the same id, such as a question asked again, stays.
  close() {
    if (!this.overlay.isConnected) return;
    this.overlay.remove();
    settleFocus();
  }
}
