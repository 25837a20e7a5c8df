// Question-mark icon whose hint box is drawn by the style sheet from its data-text attribute.
import { classList } from "./content.mjs";

export const TOOLTIP_URL = "images/knowmore.svg";

export function buildToolTip(text, pos = "bottom", extra = null) {
  const tip = document.createElement("div");
  tip.classList.add("tooltip", ...classList(pos), ...classList(extra));
  tip.setAttribute("data-text", text == null ? "" : String(text));
  const icon = document.createElement("img");
  icon.src = TOOLTIP_URL;
  icon.alt = "";
  tip.append(icon);
  return tip;
}
