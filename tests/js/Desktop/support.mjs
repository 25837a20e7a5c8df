// Shared pieces of the document tests: a recording stand-in for the host, a live model and documents.
import { parseSettingsFile, applySettingsToHardware } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { extractSettingsFromHardware } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgExtract.mjs";
import { DocumentManager } from "../../../dist/QJ_Desktop/js/Desktop/documentManager.mjs";
import { validate } from "../../../dist/QJ_Desktop/js/Desktop/validation.mjs";
import { catalogAdapter } from "../../../dist/QJ_Desktop/js/Desktop/bootstrap.mjs";
import { TEMPLATE as TEMPLATE_BYTES, liveModel } from "../support/lineup.mjs";

export { FULL_LINEUP as EIGHT, TEMPLATE as TEMPLATE_BYTES, liveModel } from "../support/lineup.mjs";
export const templateDoc = () => parseSettingsFile(TEMPLATE_BYTES);

// A settle of every pending promise job (the stub host answers in the next job).
export const flush = () => new Promise((resolve) => setImmediate(resolve));

// A deferred answer the test settles by hand.
export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// The host as the page sees it. Commands answer from `commands` (a value, or a function of the
// arguments; a thrown text becomes the rejection); dialogs answer from queues filled with answer().
export function stubHost(commands = {}) {
  const calls = [];
  const listeners = new Map();
  const queues = { confirm: [], message: [], save: [], open: [], openUrl: [] };
  const next = (kind, fallback) => (queues[kind].length > 0 ? queues[kind].shift() : fallback);
  const settle = (value) => (typeof value === "function" ? value() : value);
  const host = {
    calls,
    answer(kind, ...values) {
      queues[kind].push(...values);
      return host;
    },
    invoke(command, args) {
      calls.push(["invoke", command, args]);
      const handler = commands[command];
      try {
        return Promise.resolve(typeof handler === "function" ? handler(args) : handler ?? null);
      } catch (error) {
        return Promise.reject(error);
      }
    },
    setWindowTitle(text) {
      calls.push(["title", text]);
      return Promise.resolve(null);
    },
    dialog: {
      confirm: (text) => {
        calls.push(["confirm", text]);
        return Promise.resolve(settle(next("confirm", true)));
      },
      message: (text, options) => {
        calls.push(options === undefined ? ["message", text] : ["message", text, options]);
        return Promise.resolve(settle(next("message", true)));
      },
      save: (options) => {
        calls.push(["save", options]);
        return Promise.resolve(settle(next("save", null)));
      },
      open: (options) => {
        calls.push(["open", options]);
        return Promise.resolve(settle(next("open", null)));
      },
    },
    event: {
      listen(name, handler) {
        calls.push(["listen", name]);
        listeners.set(name, handler);
        return Promise.resolve(() => listeners.delete(name));
      },
    },
    opener: {
      openUrl(address) {
        calls.push(["openUrl", address]);
        const answer = next("openUrl", null);
        return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(null);
      },
    },
    window: {
      destroy() {
        calls.push(["destroy"]);
        return Promise.resolve(null);
      },
    },
    emit(name, payload) {
      listeners.get(name)?.({ event: name, payload });
    },
    kinds: () => calls.map((call) => (call[0] === "invoke" ? call[1] : call[0])),
    commandsSent: (name) => calls.filter((call) => call[0] === "invoke" && call[1] === name).map((call) => call[2]),
    messages: () => calls.filter((call) => call[0] === "message").map((call) => call[1]),
    titles: () => calls.filter((call) => call[0] === "title").map((call) => call[1]),
    clear() {
      calls.length = 0;
    },
  };
  return host;
}

// Document bytes of a lineup, built from the template through the model; a version given replaces the
// template's, so the writer lays the records out for it.
export function documentBytes(codes, comms = [0, 1000, 0, 0], version = null) {
  const { handler } = liveModel(codes);
  handler.loadCommSettings(...comms);
  const base = templateDoc();
  if (version != null) {
    base.version = version;
    base.header.versionID = version;
  }
  return serialize(extractSettingsFromHardware(handler, base));
}

export const lineupOf = (handler) => Array.from({ length: 8 }, (_, i) => handler.getModuleName(i + 1));

// What the model holds, baseline and working copy, as comparable data.
export function modelState(handler) {
  const copy = (device) => {
    const base = device.getBaseByIndex(0);
    return {
      comms: { ...device.comms },
      ids: [base.id, base.ps.id, base.cpu.id],
      mark: base.maxSlotWithModule,
      modules: base.modules.map((m) => [m.id, m.name, m.cfgData ? Array.from(m.cfgData) : null, m.terms ? Array.from(m.terms) : null]),
    };
  };
  return { cfg: copy(handler.cfg), user: copy(handler.user) };
}

// A manager wired like the page's, over a stub host and a live model.
export function makeManager({ host = stubHost(), codes = [], template = true, ...options } = {}) {
  const model = liveModel(codes);
  const dm = new DocumentManager({
    hw: model.face,
    hostApi: host,
    parser: parseSettingsFile,
    applySettings: (doc) => applySettingsToHardware(doc, dm.hardwareHandler),
    serializer: serialize,
    validator: validate,
    validatorOpts: { moduleCatalog: catalogAdapter, productLine: "HV1", maxSlots: 8 },
    ...options,
  });
  dm.hardwareHandler = model.handler;
  if (template) dm.setTemplate(templateDoc());
  return { dm, host, ...model };
}
