// Document manager over a recording host and the live model: every message and every path through
// New, Open, Save, Save As, autosave and close.
import { test, mock } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { MESSAGES, baseName } from "../../../dist/QJ_Desktop/js/Desktop/documentManager.mjs";
import { decodeSnapshot } from "../../../dist/QJ_Desktop/js/Desktop/snapshotCodec.mjs";
import { EIGHT, deferred, documentBytes, flush, lineupOf, makeManager, modelState, stubHost } from "./support.mjs";

const PATH = "/home/u/plant.qjcfg";
const SUFFIX = " \u2014 Halvern QJ Designer";
const FOUR = EIGHT.slice(0, 4);

// State that a refused or failed operation must leave alone.
const snapshotOf = ({ dm, handler }) => ({
  filePath: dm.filePath,
  isDirty: dm.isDirty,
  parsedDoc: dm.parsedDoc,
  timer: dm._autosaveTimer,
  model: modelState(handler),
});

test("title: base name, change mark and product name", () => {
  const { dm } = makeManager();
  const CASES = [
    [null, false, "Untitled"],
    [null, true, "Untitled \u2022"],
    ["", false, "Untitled"],
    ["C:\\configs\\line 1.qjcfg", false, "line 1.qjcfg"],
    ["C:\\configs\\line 1.qjcfg", true, "line 1.qjcfg \u2022"],
    ["/home/u/a.qjcfg", false, "a.qjcfg"],
    ["plain.qjcfg", false, "plain.qjcfg"],
    ["/mixed\\dir/b <&>.qjcfg", false, "b <&>.qjcfg"],
  ];
  for (const [path, dirty, shown] of CASES) {
    dm.filePath = path;
    dm.isDirty = dirty;
    assert.equal(dm.getTitle(), shown + SUFFIX, String(path));
  }
  assert.equal(baseName("dir/"), "");
});

test("new while clean asks nothing, resets the lineup and clears the store", async () => {
  const setup = makeManager({ codes: FOUR });
  const { dm, host, handler } = setup;
  dm.filePath = PATH;
  dm.parsedDoc = null;
  await dm.newDocument();
  assert.deepEqual(host.kinds(), ["clear_autosave", "title"]);
  assert.deepEqual(host.titles(), ["Untitled" + SUFFIX]);
  assert.equal(dm.filePath, null);
  assert.equal(dm.parsedDoc, dm.templateDoc);
  assert.deepEqual(lineupOf(handler), Array(8).fill(null));
  assert.equal(handler.cpuHasEdits(), false);
});

for (const operation of ["newDocument", "openDocument"]) {
  test(`${operation} while dirty and answered Cancel changes nothing`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const setup = makeManager({ codes: FOUR });
    const { dm, host } = setup;
    dm.filePath = PATH;
    dm.markDirty();
    host.clear();
    const before = snapshotOf(setup);
    host.answer("confirm", false);
    await dm[operation]("/other.qjcfg");
    assert.deepEqual(host.calls, [["confirm", MESSAGES.discard]]);
    assert.deepEqual(snapshotOf(setup), before);
  });
}

test("new while dirty and confirmed resets", async () => {
  const { dm, host, handler } = makeManager({ codes: FOUR });
  dm.markDirty();
  await dm.newDocument();
  assert.equal(host.calls.filter((c) => c[0] === "confirm").length, 1);
  assert.equal(dm.isDirty, false);
  assert.equal(handler.getMaxSlotWithModule(), 0);
  assert.equal(dm._autosaveTimer, null);
});

test("open: the file's lineup, a clean title, the recent list and a cleared store", async () => {
  const bytes = documentBytes(EIGHT, [1, 2500, 2, 1]);
  const host = stubHost({ read_qjcfg: Array.from(bytes) });
  const { dm, handler } = makeManager({ host, codes: ["HV1-DI8-24N"] });
  await dm.openDocument(PATH);
  assert.deepEqual(host.kinds(), ["read_qjcfg", "push_recent", "clear_autosave", "title"]);
  assert.deepEqual(host.commandsSent("read_qjcfg"), [{ path: PATH }]);
  assert.deepEqual(host.commandsSent("push_recent"), [{ path: PATH }]);
  assert.deepEqual(host.titles(), ["plant.qjcfg" + SUFFIX]);
  assert.deepEqual(lineupOf(handler), EIGHT);
  assert.equal(handler.getCommTimeout(), 2500);
  assert.equal(handler.cpuHasEdits(), false, "opened state is the baseline");
  assert.deepEqual(dm.parsedDoc, parseSettingsFile(bytes));
  assert.equal(dm.filePath, PATH);
  assert.equal(dm.isDirty, false);
});

test("open: a failing recent-list push is not shown", async () => {
  const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR)), push_recent: () => { throw "disk full"; }, clear_autosave: () => { throw "locked"; } });
  const { dm } = makeManager({ host });
  await dm.openDocument(PATH);
  assert.deepEqual(host.messages(), []);
  assert.equal(dm.filePath, PATH);
});

const good = documentBytes(FOUR);
const badCrc = Uint8Array.from(good, (b, i) => (i === 40 ? b ^ 0xff : b));
const OPEN_FAILURES = [
  {
    name: "the host cannot read the file",
    read: () => { throw "No such file or directory (os error 2)"; },
    message: `Could not open ${PATH}: No such file or directory (os error 2)`,
  },
  {
    name: "the CRC does not match",
    read: () => Array.from(badCrc),
    message: `Could not parse ${PATH}: Settings file CRC check failed. The file may be corrupted.`,
  },
  {
    name: "a 10-byte file",
    read: () => Array.from({ length: 10 }, (_, i) => i),
    message: `Could not parse ${PATH}: Settings file is too small to contain a valid header.`,
  },
  {
    name: "the lineup cannot take the document",
    read: () => Array.from(good),
    apply: true,
    message: `Could not open ${PATH}: model refused the document`,
  },
];

for (const c of OPEN_FAILURES) {
  test(`open fails when ${c.name}: the message, and document, lineup, title and mark as they were`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const host = stubHost({ read_qjcfg: c.read });
    const setup = makeManager({ host, codes: ["HV1-AO4-VI", "HV1-DI8-24N"] });
    const { dm, handler } = setup;
    if (c.apply) {
      // half of the document goes into the model before the failure
      const real = dm.applySettings;
      dm.applySettings = (doc) => {
        real(doc);
        throw new Error("model refused the document");
      };
    }
    dm.filePath = "/old.qjcfg";
    handler.setModule(3, "HV1-DO8-24N"); // an unsaved edit: the baseline differs
    dm.markDirty();
    host.clear();
    host.answer("confirm", true);
    const before = snapshotOf(setup);
    const run = dm.openDocument(PATH);
    if (c.apply) await assert.rejects(run, /model refused/);
    else await run;
    assert.deepEqual(host.messages(), [c.message]);
    assert.deepEqual(host.titles(), []);
    assert.deepEqual(snapshotOf(setup), before);
    assert.equal(handler.cpuHasEdits(), false);
    assert.deepEqual(lineupOf(handler), ["HV1-AO4-VI", "HV1-DI8-24N", "HV1-DO8-24N", null, null, null, null, null]);
    assert.equal(host.commandsSent("clear_autosave").length, 0);
  });
}

test("save of an untitled lineup asks for a path first; cancelling changes nothing", async () => {
  const setup = makeManager({ codes: FOUR });
  const { dm, host } = setup;
  dm.markDirty();
  clearTimeout(dm._autosaveTimer);
  host.clear();
  const before = snapshotOf(setup);
  await dm.save();
  assert.deepEqual(host.calls, [["save", { filters: [{ name: "QJ Configuration", extensions: ["qjcfg"] }], defaultPath: "untitled.qjcfg" }]]);
  assert.deepEqual(snapshotOf(setup), before);
});

test("save as writes the lineup, promotes it, pushes the path and clears the store", async () => {
  const host = stubHost();
  const { dm, handler } = makeManager({ host, codes: FOUR });
  handler.setModule(5, "HV1-DC8-7");
  dm.markDirty();
  host.clear();
  host.answer("save", PATH);
  await dm.saveAs();
  assert.deepEqual(host.kinds(), ["save", "write_qjcfg", "push_recent", "clear_autosave", "title"]);
  assert.equal(dm._autosaveTimer, null);
  const [{ path, bytes }] = host.commandsSent("write_qjcfg");
  assert.equal(path, PATH);
  const written = parseSettingsFile(Uint8Array.from(bytes));
  assert.deepEqual(written.sections.io.modules.slice(0, 5).map((m) => m.id !== 0), [true, true, true, true, true]);
  assert.deepEqual(host.titles(), ["plant.qjcfg" + SUFFIX]);
  assert.equal(dm.isDirty, false);
  assert.equal(handler.cpuHasEdits(), false);
  assert.notEqual(dm.parsedDoc, written, "the parsed document is not replaced by the saved one");
  // reading the file back into a fresh model gives the same lineup
  const other = makeManager({ host: stubHost({ read_qjcfg: bytes }) });
  await other.dm.openDocument(PATH);
  assert.deepEqual(lineupOf(other.handler), lineupOf(handler));
});

test("save with a path writes there without a dialog; save as proposes the current path", async () => {
  const { dm, host } = makeManager({ codes: FOUR });
  dm.filePath = PATH;
  await dm.save();
  assert.deepEqual(host.kinds().slice(0, 1), ["write_qjcfg"]);
  host.clear();
  await dm.saveAs();
  assert.deepEqual(host.calls, [["save", { filters: [{ name: "QJ Configuration", extensions: ["qjcfg"] }], defaultPath: PATH }]]);
});

const issue = (severity, message) => ({ severity, code: "x", message });
const SAVE_FAILURES = [
  {
    name: "hard errors",
    validator: () => ({ hardErrors: [issue("error", "one"), issue("error", "two")], softWarnings: [issue("warning", "w")] }),
    calls: [["message", "Cannot save:\n\n\u2022 one\n\u2022 two"]],
  },
  {
    name: "warnings answered Cancel",
    validator: () => ({ hardErrors: [], softWarnings: [issue("warning", "w1"), issue("warning", "w2")] }),
    answers: [false],
    calls: [["message", "This configuration has warnings:\n\n\u2022 w1\n\u2022 w2\n\nSave anyway?", { kind: "warning", okLabel: "Save Anyway", cancelLabel: "Cancel" }]],
  },
  {
    name: "no template",
    parsedDoc: null,
    calls: [["message", "Cannot save: default template not loaded. Restart the application."]],
  },
  {
    name: "the writer fails",
    serializer: () => { throw new RangeError("offset out of range"); },
    calls: [["message", "Could not encode .qjcfg: offset out of range"]],
  },
  {
    name: "no writer",
    serializer: null,
    calls: [["message", "Could not encode .qjcfg: NOT IMPLEMENTED"]],
  },
  {
    name: "the host cannot write",
    write: () => { throw "write tmp: Permission denied (os error 13)"; },
    calls: [["invoke", "write_qjcfg"], ["message", "Could not save /new/place.qjcfg: write tmp: Permission denied (os error 13)"]],
  },
];

for (const c of SAVE_FAILURES) {
  test(`save as stops on ${c.name}: path, mark, document, model, timer and store as they were`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const host = stubHost({ write_qjcfg: c.write ?? null });
    const options = { host, codes: FOUR };
    if ("validator" in c) options.validator = c.validator;
    if ("serializer" in c) options.serializer = c.serializer;
    const setup = makeManager(options);
    const { dm } = setup;
    if ("parsedDoc" in c) dm.parsedDoc = c.parsedDoc;
    dm.filePath = "/old.qjcfg";
    dm.markDirty();
    host.clear();
    host.answer("save", "/new/place.qjcfg");
    if (c.answers) host.answer("message", ...c.answers);
    const before = snapshotOf(setup);
    await dm.saveAs();
    assert.deepEqual(host.calls.slice(1).map((call) => (call[0] === "invoke" ? call.slice(0, 2) : call)), c.calls);
    assert.deepEqual(snapshotOf(setup), before);
    assert.equal(host.commandsSent("clear_autosave").length, 0);
  });
}

test("warnings answered Save Anyway save", async () => {
  const host = stubHost();
  const { dm } = makeManager({ host, validator: () => ({ hardErrors: [], softWarnings: [issue("warning", "w")] }) });
  host.answer("save", PATH).answer("message", true);
  await dm.saveAs();
  assert.equal(host.commandsSent("write_qjcfg").length, 1);
  assert.equal(dm.filePath, PATH);
});

test("the validator sees the live lineup and the options as given", async () => {
  const seen = [];
  const opts = { maxSlots: 8 };
  const { dm, handler } = makeManager({ validator: (doc, o) => (seen.push([doc.hw, o]), { hardErrors: [], softWarnings: [] }), validatorOpts: opts });
  dm.filePath = PATH;
  await dm.save();
  assert.deepEqual(seen, [[handler, opts]]);
});

test("autosave: ten marks 500 ms apart give one write, 1000 ms after the last", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const { dm, host } = makeManager({ codes: FOUR });
  for (let i = 0; i < 10; i++) {
    dm.markDirty();
    t.mock.timers.tick(500);
  }
  await flush();
  assert.equal(host.commandsSent("write_autosave").length, 0);
  t.mock.timers.tick(499);
  await flush();
  assert.equal(host.commandsSent("write_autosave").length, 0);
  t.mock.timers.tick(1);
  await flush();
  const writes = host.commandsSent("write_autosave");
  assert.equal(writes.length, 1);
  assert.equal(writes[0].kind, "qjcfg");
  assert.deepEqual(lineupOf(liveFrom(writes[0].bytes)), [...FOUR, null, null, null, null]);
  assert.equal(host.titles().length, 1, "only the first mark changes the title");
  assert.equal(dm.isDirty, true, "an autosave leaves the mark");
  assert.equal(dm._autosaveTimer, null);
});

function liveFrom(bytes) {
  const { handler, dm } = makeManager();
  dm.applySettings(parseSettingsFile(Uint8Array.from(bytes)));
  return handler;
}

test("autosave with a hard error writes the JSON form holding the lineup's edits", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const { dm, host } = makeManager({ codes: FOUR, validator: () => ({ hardErrors: [issue("error", "e")], softWarnings: [] }) });
  dm.filePath = PATH;
  dm.markDirty();
  t.mock.timers.tick(1000);
  await flush();
  const [{ kind, bytes }] = host.commandsSent("write_autosave");
  assert.equal(kind, "json");
  const back = decodeSnapshot(Uint8Array.from(bytes));
  assert.equal(back.filePath, PATH);
  assert.equal(back.parsedDoc.sections.io.modules.filter((m) => m.id !== 0).length, 4);
  assert.deepEqual(host.messages(), []);
});

test("autosave without a parsed document writes JSON with a null document; a failed write is not shown", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const host = stubHost({ write_autosave: () => { throw "write tmp: No space left on device (os error 28)"; } });
  const { dm } = makeManager({ host, template: false, codes: FOUR });
  dm.markDirty();
  t.mock.timers.tick(1000);
  await flush();
  const [{ kind, bytes }] = host.commandsSent("write_autosave");
  assert.equal(kind, "json");
  assert.equal(new TextDecoder().decode(Uint8Array.from(bytes)), '{"filePath":null,"parsedDoc":null}');
  assert.deepEqual(host.messages(), []);
});

test("autosave whose writer throws falls back to JSON with the extracted lineup", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const { dm, host } = makeManager({ codes: FOUR, serializer: () => { throw new Error("no"); } });
  dm.markDirty();
  t.mock.timers.tick(1000);
  await flush();
  const [{ kind, bytes }] = host.commandsSent("write_autosave");
  assert.equal(kind, "json");
  assert.equal(decodeSnapshot(Uint8Array.from(bytes)).parsedDoc.sections.io.modules[3].id !== 0, true);
});

test("a successful save cancels the pending autosave", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const { dm, host } = makeManager({ codes: FOUR });
  dm.filePath = PATH;
  dm.markDirty();
  await dm.save();
  t.mock.timers.tick(5000);
  await flush();
  assert.equal(host.commandsSent("write_autosave").length, 0);
  assert.equal(host.commandsSent("clear_autosave").length, 1);
});

test("edits made while a save is written stay marked, keep the baseline and are autosaved", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const write = deferred();
  const host = stubHost({ write_qjcfg: () => write.promise });
  const { dm, handler } = makeManager({ host, codes: FOUR });
  dm.filePath = PATH;
  dm.markDirty();
  const saving = dm.save();
  await flush();
  handler.setModule(5, "HV1-DC8-7");
  dm.markDirty();
  write.resolve(null);
  await saving;
  assert.equal(dm.isDirty, true);
  assert.equal(dm.getTitle(), "plant.qjcfg \u2022" + SUFFIX);
  const state = modelState(handler);
  assert.notDeepEqual(state.cfg.modules[4], state.user.modules[4], "the unsaved edit still differs from the baseline");
  assert.equal(host.commandsSent("clear_autosave").length, 0);
  t.mock.timers.tick(1000);
  await flush();
  const writes = host.commandsSent("write_autosave");
  assert.equal(writes.length, 1);
  assert.equal(lineupOf(liveFrom(writes[0].bytes))[4], "HV1-DC8-7");
});

test("a second save while one is written waits and does not write twice", async () => {
  const write = deferred();
  const host = stubHost({ write_qjcfg: () => write.promise });
  const { dm } = makeManager({ host, codes: FOUR });
  dm.filePath = PATH;
  dm.isDirty = true;
  const first = dm.save();
  const second = dm.save();
  await flush();
  assert.equal(host.commandsSent("write_qjcfg").length, 1);
  write.resolve(null);
  await Promise.all([first, second]);
  assert.equal(host.commandsSent("write_qjcfg").length, 1);
  assert.equal(dm.isDirty, false);
});

test("a second save after edits during the first writes again once the first is done", async () => {
  const writes = [deferred(), deferred()];
  let n = 0;
  const host = stubHost({ write_qjcfg: () => writes[n++].promise });
  const { dm, handler } = makeManager({ host, codes: FOUR });
  dm.filePath = PATH;
  dm.isDirty = true;
  const first = dm.save();
  await flush();
  handler.setModule(5, "HV1-DC8-7");
  dm.markDirty();
  clearTimeout(dm._autosaveTimer);
  const second = dm.save();
  await flush();
  assert.equal(n, 1);
  writes[0].resolve(null);
  await first;
  await flush();
  assert.equal(n, 2);
  writes[1].resolve(null);
  await second;
  assert.equal(dm.isDirty, false);
  const last = host.commandsSent("write_qjcfg")[1].bytes;
  assert.equal(lineupOf(liveFrom(last))[4], "HV1-DC8-7");
});

const CLOSES = [
  { name: "clean", dirty: false, answers: [], result: true, prompts: 0 },
  { name: "Discard", answers: [false], result: true, writes: 0 },
  { name: "Cancel, Escape or the box closed", answers: [null], result: false, writes: 0 },
  { name: "Save, then the Save As dialog cancelled", answers: [true], save: [null], result: false, writes: 0 },
  { name: "Save into a chosen path", answers: [true], save: [PATH], result: true, writes: 1 },
  { name: "Save, and the write fails", answers: [true, true], save: [PATH], failWrite: true, result: false, writes: 1 },
];

for (const c of CLOSES) {
  test(`close: ${c.name}`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const host = stubHost({ write_qjcfg: c.failWrite ? () => { throw "rename: Access is denied. (os error 5)"; } : null });
    const { dm } = makeManager({ host, codes: FOUR });
    if (c.dirty !== false) dm.markDirty();
    host.clear();
    host.answer("message", ...c.answers);
    if (c.save) host.answer("save", ...c.save);
    assert.equal(await dm.requestClose(), c.result);
    const prompts = host.calls.filter((call) => call[1] === MESSAGES.closePrompt);
    assert.equal(prompts.length, c.prompts ?? 1);
    if (prompts.length) {
      assert.deepEqual(prompts[0][2], { kind: "warning", okLabel: "Save", cancelLabel: "Discard", dismissLabel: "Cancel" });
    }
    assert.equal(host.commandsSent("write_qjcfg").length, c.writes ?? 0);
    if (c.answers[0] === false) assert.equal(host.commandsSent("clear_autosave").length, 0, "Discard leaves the store");
  });
}

test("close while a save is written waits for it and then needs no prompt", async () => {
  const write = deferred();
  const host = stubHost({ write_qjcfg: () => write.promise });
  const { dm } = makeManager({ host, codes: FOUR });
  dm.filePath = PATH;
  dm.isDirty = true;
  const saving = dm.save();
  const closing = dm.requestClose();
  await flush();
  write.resolve(null);
  await saving;
  assert.equal(await closing, true);
  assert.equal(host.calls.filter((call) => call[1] === MESSAGES.closePrompt).length, 0);
});

test("a held store is not cleared by New, Open or Save until released", async () => {
  const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR)) });
  const { dm } = makeManager({ host });
  dm.holdAutosaveStore();
  await dm.newDocument();
  await dm.openDocument(PATH);
  await dm.save();
  assert.equal(host.commandsSent("clear_autosave").length, 0);
  dm.releaseAutosaveStore();
  await dm.newDocument();
  assert.equal(host.commandsSent("clear_autosave").length, 1);
});

test("the model becomes ready once the bring-up hands it over", async () => {
  const { dm, handler } = makeManager();
  assert.equal(await dm.whenModelReady(), handler);
  const fresh = new dm.constructor({ hostApi: stubHost() });
  let ready = false;
  fresh.whenModelReady().then(() => (ready = true));
  await flush();
  assert.equal(ready, false);
  fresh.hardwareHandler = handler;
  await flush();
  assert.equal(ready, true);
});

mock.reset();

test("open redraws the lineup once, after the promotion, and a failed open redraws the old lineup", async () => {
  const host = stubHost({ read_qjcfg: Array.from(documentBytes(EIGHT)) });
  const { dm, handler } = makeManager({ host, codes: FOUR });
  const drawn = [];
  handler.setView({ ...handler.view, displayModules: (h) => drawn.push(lineupOf(h).filter(Boolean).length) });
  await dm.openDocument(PATH);
  assert.deepEqual(drawn, [8]);
  assert.equal(Object.prototype.hasOwnProperty.call(handler, "displayModules"), false);
  drawn.length = 0;
  const real = dm.applySettings;
  dm.applySettings = (doc) => {
    real(doc);
    throw new Error("no");
  };
  handler.setModule(1, null);
  await assert.rejects(dm.openDocument(PATH));
  assert.deepEqual(drawn, [8]);
});
