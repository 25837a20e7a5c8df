// Publishes the page's hardware handler as the page global qjBase (null until bring-up makes it).
if (typeof window !== "undefined" && !("qjBase" in window)) window.qjBase = null;

export function publishLineupHandler(handler) {
  if (typeof window !== "undefined") window.qjBase = handler;
}
