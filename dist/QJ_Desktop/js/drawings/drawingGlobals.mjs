// Publishes the drawing functions, the status-icon maker and the drawing constants as page globals.
// (The drawing modules are being filled in; this file already loads so the page's module chain holds.)
export const DRAWING_GLOBALS = Object.freeze({});

if (typeof window !== "undefined") {
  Object.assign(window, DRAWING_GLOBALS);
}
