// Publishes the form builder and the tooltip icon as page globals.
import { VXT_Form } from "./form.mjs";
import { buildToolTip } from "./tooltip.mjs";

export const WIDGET_GLOBALS = Object.freeze({ VXT_Form, buildToolTip });

if (typeof window !== "undefined") {
  Object.assign(window, WIDGET_GLOBALS);
}
