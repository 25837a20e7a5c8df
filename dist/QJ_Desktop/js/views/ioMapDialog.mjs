// Dialog "IO Map": the text IO map of the working lineup, shown as plain preformatted text.
import { VXT_Alert } from "../widgets/alert.mjs";

export function showIOMapDialog(text) {
  const alert = new VXT_Alert(document.getElementById("mainBody"), "map_alert", ["xlarge"], true);
  alert.addBanner("IO Map", null);
  const box = alert.getContentBox();
  box.classList.add("map-content");
  Object.assign(box.style, {
    whiteSpace: "pre-wrap",
    fontFamily: "Roboto, monospace",
    fontSize: "16px",
    fontWeight: "bold",
    justifyContent: "flex-start",
  });
  box.textContent = String(text ?? "");
  alert.display();
}
