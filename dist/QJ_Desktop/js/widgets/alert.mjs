// Modal dialog of the page: a dimmed overlay holding a box with an optional close box, a banner,
// a content area and the accept/decline confirmation. Titles and descriptions are put in as text;
// callers that need markup pass elements they built (see content.mjs).
import { DRAWING_GLOBALS } from "../drawings/drawingGlobals.mjs";
import { classList, element, putContent, resolveElement } from "./content.mjs";

// Removes the first element of the page with that id, as the close box, Escape and close() do.
function removeFirst(id) {
  document.getElementById(id)?.remove();
}

function escapeWithoutModifier(event) {
  return event.key === "Escape" && !event.ctrlKey && !event.altKey && !event.shiftKey;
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

  display() {
    const parent = resolveElement(this.parent);
    if (!this.overlay.isConnected) parent.append(this.overlay);
    this.overlay.style.display = "block";
  }

  #prompt(description, buttons) {
    this.content.classList.add("alert-prompt");
    this.content.append(putContent(element("div", "alert-description"), description));
    const group = element("div", "alert-buttons");
    group.append(...buttons);
    this.content.append(group);
    this.display();
  }

  throwAcceptDeclineAlert(description, acceptText, onAccept, declineText, onDecline) {
    this.overlay.style.zIndex = "1000";
    this.box.classList.add("small");
    this.#prompt(description, [
      button(acceptText, "btn vxt-btn-primary btn-sm", () => {
        if (onAccept != null) onAccept();
        this.close();
      }),
      button(declineText, "btn vxt-btn-primary btn-sm cancel-btn", () => {
        if (onDecline != null) onDecline();
        this.close();
      }),
    ]);
  }

  throwAckAlert(description, okText, onAck) {
    this.overlay.style.zIndex = "1000";
    this.box.classList.add("small");
    this.#prompt(description, [
      button(okText, "btn vxt-btn-primary btn-sm", () => {
        if (onAck != null) onAck();
        this.close();
      }),
    ]);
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

  close() {
    removeFirst(this.id);
  }
}
