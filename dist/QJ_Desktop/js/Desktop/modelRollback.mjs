// Runs a change of the live hardware model on stand-in copies of its baseline and working lineup,
// so that a change that throws half-way leaves the model exactly as it was.

function forkDevice(device) {
  const from = device.getBaseByIndex(0);
  const copy = new device.constructor(1, from.maxSlots, device.pl);
  const { protocol, timeout, shutdown, addrtype } = device.comms;
  copy.comms.setAllSettings(protocol, timeout, shutdown, addrtype);
  for (const key of Object.keys(device)) {
    if (!(key in copy)) copy[key] = device[key];
  }
  const to = copy.getBaseByIndex(0);
  to.id = from.id;
  to.discID = from.discID;
  to.ps = from.ps;
  to.cpu = from.cpu;
  // Module objects are shared until the change replaces them; only their addresses are recomputed,
  // which the rollback recomputes back.
  to.modules = [...from.modules];
  to.discovery = [...from.discovery];
  to.maxSlotWithModule = from.maxSlotWithModule;
  copy.recalculate?.();
  return copy;
}

function canFork(handler) {
  return (
    handler != null &&
    typeof handler.cfg?.getBaseByIndex === "function" &&
    typeof handler.user?.getBaseByIndex === "function" &&
    handler.cfg.getBaseByIndex(0) != null &&
    handler.user.getBaseByIndex(0) != null
  );
}

export function withModelRollback(handler, change) {
  if (!canFork(handler)) return change();
  const saved = { cfg: handler.cfg, user: handler.user };
  handler.cfg = forkDevice(saved.cfg);
  handler.user = forkDevice(saved.user);
  try {
    return change();
  } catch (error) {
    handler.cfg = saved.cfg;
    handler.user = saved.user;
    saved.cfg.recalculate?.();
    saved.user.recalculate?.();
    try {
      handler.displayModules?.();
    } catch {
      // the view may be what failed; the model is restored either way
    }
    throw error;
  }
}

// Runs a change without the redraws it asks for, when the caller redraws right after it anyway.
export function withoutRedraw(handler, change) {
  if (handler == null || typeof handler.displayModules !== "function") return change();
  const own = Object.prototype.hasOwnProperty.call(handler, "displayModules");
  const saved = handler.displayModules;
  handler.displayModules = () => {};
  try {
    return change();
  } finally {
    if (own) handler.displayModules = saved;
    else delete handler.displayModules;
  }
}
