// The second document block: adapters, logger, export save, dm, template load, first New, bindings.
import { test } from "node:test";
import assert from "node:assert/strict";
import { startDocuments } from "../../../dist/QJ_Desktop/js/Desktop/bootstrap.mjs";
import { buildHostApis } from "../../../dist/QJ_Desktop/js/Desktop/hostAdapters.mjs";
import { resetMenuState } from "../../../dist/QJ_Desktop/js/Desktop/menuBindings.mjs";
import { parseSettingsFile, applySettingsToHardware } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { TEMPLATE_BYTES, deferred, documentBytes, flush, liveModel, stubHost, templateDoc } from "./support.mjs";

// The page as the first block leaves it, over a recording bridge.
function fakePage(commands = {}) {
  const host = stubHost({ load_recents: [], read_autosave: null, open_release_notes_first_run: true, ...commands });
  const bridge = {
    invoke: host.invoke,
    getPageWindow: () => ({ setTitle: (text) => host.setWindowTitle(text), destroy: () => host.window.destroy() }),
    dialog: host.dialog,
    event: host.event,
    opener: host.opener,
  };
  const page = Object.assign(new EventTarget(), {
    hostBridge: bridge,
    hw: liveModel().face,
    parseSettingsFile,
    applySettingsToHardware,
    qjBase: null,
  });
  return { page, host };
}

async function withTemplate(answer, run) {
  const saved = globalThis.fetch;
  globalThis.fetch = answer;
  try {
    await run();
  } finally {
    globalThis.fetch = saved;
    resetMenuState();
  }
}

const okFetch = async () => new Response(TEMPLATE_BYTES);

test("bootstrap: logger first, then desktopSaveAs and dm, the first New, the bindings and the release notes", async () => {
  await withTemplate(okFetch, async () => {
    const { page, host } = fakePage();
    const dm = startDocuments(page);
    assert.equal(page.dm, dm);
    assert.equal(typeof page.desktopSaveAs, "function");
    await flush();
    await flush();
    assert.deepEqual(host.kinds().slice(0, 7), ["title", "listen", "listen", "listen", "listen", "open_release_notes_first_run", "load_recents"]);
    assert.deepEqual(host.titles(), ["Untitled \u2014 Halvern QJ Designer"]);
    assert.equal(host.commandsSent("clear_autosave").length, 0, "the start-up snapshot is kept until answered");
    assert.deepEqual(dm.templateDoc, templateDoc());
    assert.equal(dm.parsedDoc, dm.templateDoc);
    assert.deepEqual(dm.validatorOpts.productLine, "HV1");
    assert.equal(dm.validatorOpts.maxSlots, 8);
    assert.equal(dm.validatorOpts.moduleCatalog.getModule("HV1", "HV1-NOPE"), null);
    assert.ok(dm.validatorOpts.moduleCatalog.getModule("HV1", "HV1-DI8-24N"));
    page.dispatchEvent(Object.assign(new Event("error"), { error: new Error("late") }));
    await flush();
    assert.match(host.commandsSent("log_error")[0].line, /^\[error\] Error: late/);
  });
});

test("bootstrap: applySettings reaches the page's qjBase at each call", async () => {
  await withTemplate(okFetch, async () => {
    const { page } = fakePage();
    const dm = startDocuments(page);
    const { handler } = liveModel();
    page.qjBase = handler;
    dm.applySettings(parseSettingsFile(documentBytes(["HV1-DI8-24N"])));
    assert.equal(handler.getModuleName(1), "HV1-DI8-24N");
  });
});

test("bootstrap: a template that fails to load leaves parsedDoc null and says so on the console", async (t) => {
  const lines = [];
  t.mock.method(console, "error", (...args) => lines.push(args));
  await withTemplate(async () => new Response("", { status: 404 }), async () => {
    const { page, host } = fakePage();
    const dm = startDocuments(page);
    await flush();
    await flush();
    assert.equal(dm.parsedDoc, null);
    assert.equal(lines[0][0], "[bootstrap] Failed to load empty template:");
    dm.releaseAutosaveStore();
    host.answer("save", "/x.qjcfg");
    await dm.saveAs();
    assert.deepEqual(host.messages(), ["Cannot save: default template not loaded. Restart the application."]);
  });
});

test("bootstrap: a document opened before the template arrives keeps its own parsed document", async () => {
  const template = deferred();
  await withTemplate(() => template.promise, async () => {
    const bytes = documentBytes(["HV1-DI8-24N"]);
    const { page } = fakePage({ read_qjcfg: Array.from(bytes) });
    const dm = startDocuments(page);
    dm.hardwareHandler = liveModel().handler;
    page.qjBase = dm.hardwareHandler;
    await dm.openDocument("/a.qjcfg");
    template.resolve(new Response(TEMPLATE_BYTES));
    await flush();
    await flush();
    assert.deepEqual(dm.parsedDoc, parseSettingsFile(bytes));
    assert.deepEqual(dm.templateDoc, templateDoc());
  });
});

test("host adapters carry only their members", () => {
  const { page } = fakePage();
  const apis = buildHostApis(page.hostBridge);
  assert.deepEqual(Object.keys(apis.logger), ["invoke"]);
  assert.deepEqual(Object.keys(apis.saveAs), ["dialog", "invoke"]);
  assert.deepEqual(Object.keys(apis.documents), ["invoke", "setWindowTitle", "dialog", "event", "window"]);
  assert.deepEqual(Object.keys(apis.menu), ["invoke", "event", "dialog", "opener", "window"]);
  assert.deepEqual(Object.keys(apis.releaseNotes), ["invoke"]);
});
