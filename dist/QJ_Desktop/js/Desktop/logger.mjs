// Forwards the page's uncaught errors and unhandled promise rejections to the host's error log.

export function detailText(value) {
  if (value === null) return "null";
  if (value === undefined) return "undefined";
  try {
    if (typeof value.stack === "string" && value.stack !== "") return value.stack;
    if (typeof value.message === "string" && value.message !== "") return value.message;
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

export function installLogger(hostApi, target = globalThis) {
  const sendLine = (line) => {
    try {
      if (typeof hostApi?.invoke !== "function") return;
      Promise.resolve(hostApi.invoke("log_error", { line })).catch(() => {});
    } catch {
      // logging never throws
    }
  };
  target.addEventListener("error", (event) => {
    let detail = event;
    if (event?.error != null) detail = event.error;
    else if (typeof event?.message === "string" && event.message !== "") detail = event.message;
    sendLine(`[error] ${detailText(detail)}`);
  });
  target.addEventListener("unhandledrejection", (event) => {
    const detail = event != null && "reason" in event ? event.reason : event;
    sendLine(`[unhandledrejection] ${detailText(detail)}`);
  });
}
