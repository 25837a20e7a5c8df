// Menu and host-event bindings: routing, Recent slots, Help actions, start-up delivery, restore and close.
import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import {
  ABOUT_TEXT,
  DOCS_ADDRESS,
  bindMenu,
  getCurrentRecents,
  handleAutosaveFound,
  handleQuickStart,
  handleRecentClick,
  handleReleaseNotes,
  maybeShowReleaseNotes,
  resetMenuState,
  snapshotTime,
} from "../../../dist/QJ_Desktop/js/Desktop/menuBindings.mjs";
import { encodeSnapshot } from "../../../dist/QJ_Desktop/js/Desktop/snapshotCodec.mjs";
import { DocumentManager } from "../../../dist/QJ_Desktop/js/Desktop/documentManager.mjs";
import { extractSettingsFromHardware } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgExtract.mjs";
import { applySettingsToHardware, parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { EIGHT, documentBytes, flush, lineupOf, liveModel, makeManager, stubHost, templateDoc } from "./support.mjs";

const SUFFIX = " \u2014 Halvern QJ Designer";
const FOUR = EIGHT.slice(0, 4);

beforeEach(() => resetMenuState());

// A document manager that records which operation was asked for.
function recordingDm() {
  const asked = [];
  const dm = {
    asked,
    newDocument: async () => asked.push(["new"]),
    openDocument: async (path) => asked.push(["open", path]),
    save: async () => asked.push(["save"]),
    saveAs: async () => asked.push(["saveAs"]),
    requestClose: async () => (asked.push(["close"]), dm.closeAnswer),
    closeAnswer: true,
    releaseAutosaveStore: () => asked.push(["release"]),
  };
  return dm;
}

async function bound(commands = {}, dm = recordingDm()) {
  const host = stubHost({ load_recents: [], read_autosave: null, ...commands });
  bindMenu({ hostApi: host, dm });
  await flush();
  return { host, dm };
}

function quietConsole(t) {
  const lines = [];
  t.mock.method(console, "debug", (...args) => lines.push(args.join(" ")));
  return lines;
}

test("bindMenu registers the four handlers in order, then asks for the start-up list and snapshot", async () => {
  const { host } = await bound({ load_recents: ["/a.qjcfg", "/b.qjcfg"] });
  assert.deepEqual(host.kinds(), [
    "listen", "listen", "listen", "listen", "load_recents", "update_recents_menu", "read_autosave",
  ]);
  assert.deepEqual(host.calls.slice(0, 4).map((c) => c[1]), ["recents-loaded", "menu", "close-requested", "autosave-found"]);
  assert.deepEqual(host.commandsSent("update_recents_menu"), [{ paths: ["/a.qjcfg", "/b.qjcfg"] }]);
  assert.deepEqual(getCurrentRecents(), ["/a.qjcfg", "/b.qjcfg"]);
});

const MENU = [
  ["file/new", [["new"]]],
  ["file/save", [["save"]]],
  ["file/save-as", [["saveAs"]]],
];
for (const [id, asked] of MENU) {
  test(`menu ${id}`, async () => {
    const { host, dm } = await bound();
    dm.asked.length = 0;
    host.emit("menu", id);
    await flush();
    assert.deepEqual(dm.asked, asked);
  });
}

test("menu file/open: one file of the document filter, the chosen path opened, cancel does nothing", async () => {
  const { host, dm } = await bound();
  dm.asked.length = 0;
  host.answer("open", "/c.qjcfg", null);
  host.emit("menu", "file/open");
  await flush();
  host.emit("menu", "file/open");
  await flush();
  assert.deepEqual(host.calls.filter((c) => c[0] === "open").map((c) => c[1]), [
    { filters: [{ name: "QJ Configuration", extensions: ["qjcfg"] }], multiple: false },
    { filters: [{ name: "QJ Configuration", extensions: ["qjcfg"] }], multiple: false },
  ]);
  assert.deepEqual(dm.asked, [["open", "/c.qjcfg"]]);
});

test("menu file/validate and unknown ids write only a console line", async (t) => {
  const lines = quietConsole(t);
  const { host, dm } = await bound();
  host.clear();
  dm.asked.length = 0;
  host.emit("menu", "file/validate");
  host.emit("menu", "edit/nothing");
  await flush();
  assert.deepEqual(host.calls, []);
  assert.deepEqual(dm.asked, []);
  assert.deepEqual(lines, ["[menuBindings] unhandled menu id file/validate", "[menuBindings] unhandled menu id edit/nothing"]);
});

test("Recent slots follow the last list: stale and malformed ids do nothing", async () => {
  const { host, dm } = await bound();
  host.emit("recents-loaded", ["/1", "/2", "/3"]);
  dm.asked.length = 0;
  for (const id of ["file/recent/3", "file/recent/x", "file/recent/", "file/recent/1/2", "file/recent/-1"]) host.emit("menu", id);
  await flush();
  assert.deepEqual(dm.asked, []);
  host.emit("recents-loaded", ["/1", "/2", "/3", "/4"]);
  host.emit("menu", "file/recent/3");
  host.emit("menu", "file/recent/03");
  await flush();
  assert.deepEqual(dm.asked, [["open", "/4"], ["open", "/4"]]);
});

test("recents-loaded with a payload that is not a list empties the list", async () => {
  const { host } = await bound({ load_recents: ["/x"] });
  host.clear();
  host.emit("recents-loaded", { not: "a list" });
  await flush();
  assert.deepEqual(getCurrentRecents(), []);
  assert.deepEqual(host.commandsSent("update_recents_menu"), [{ paths: [] }]);
});

test("a failing menu update is ignored", async () => {
  const { host, dm } = await bound({ update_recents_menu: () => { throw "menu gone"; } });
  host.emit("recents-loaded", ["/1"]);
  dm.asked.length = 0;
  host.emit("menu", "file/recent/0");
  await flush();
  assert.deepEqual(dm.asked, [["open", "/1"]]);
  assert.deepEqual(host.messages(), []);
});

test("handleRecentClick: empty entries and entries outside the list do nothing", async () => {
  const dm = recordingDm();
  const host = stubHost();
  await handleRecentClick(host, dm, "file/recent/0", [""]);
  await handleRecentClick(host, dm, "file/recent/1", ["/a"]);
  await handleRecentClick(host, dm, "file/recent/0", null);
  assert.deepEqual(dm.asked, []);
});

test("Help: About, Quick Start, Release Notes and Open Docs", async () => {
  const { host } = await bound();
  host.clear();
  for (const id of ["help/about", "help/quick-start", "help/release-notes", "help/docs"]) host.emit("menu", id);
  await flush();
  assert.deepEqual(host.calls, [
    ["message", ABOUT_TEXT, { title: "About", kind: "info" }],
    ["invoke", "open_quick_start", {}],
    ["invoke", "open_release_notes", {}],
    ["openUrl", DOCS_ADDRESS],
  ]);
  assert.equal(ABOUT_TEXT, "Halvern QJ Designer\n\nVersion 1.0.4");
  assert.match(new URL(DOCS_ADDRESS).hostname, /\.example$/);
});

test("Help failures are shown as error boxes", async () => {
  const host = stubHost({
    open_quick_start: () => { throw "window is gone"; },
    open_release_notes: () => { throw new Error("hidden"); },
  });
  await handleQuickStart(host);
  await handleReleaseNotes(host);
  bindMenu({ hostApi: host, dm: recordingDm() });
  host.answer("openUrl", new Error("Failed to open url"));
  await flush();
  host.emit("menu", "help/docs");
  await flush();
  assert.deepEqual(host.calls.filter((c) => c[0] === "message"), [
    ["message", "Could not open the quick start guide: window is gone", { kind: "error" }],
    ["message", "Could not open the release notes: hidden", { kind: "error" }],
    ["message", `Could not open ${DOCS_ADDRESS}: Failed to open url`, { kind: "error" }],
  ]);
});

test("close-requested destroys the window only when the manager allows it", async () => {
  const { host, dm } = await bound();
  host.emit("close-requested", null);
  await flush();
  assert.equal(host.calls.filter((c) => c[0] === "destroy").length, 1);
  dm.closeAnswer = false;
  host.emit("close-requested", null);
  await flush();
  assert.equal(host.calls.filter((c) => c[0] === "destroy").length, 1);
});

test("release notes on first run: true only for a true answer; a failure is logged, never shown", async (t) => {
  const lines = quietConsole(t);
  assert.equal(await maybeShowReleaseNotes(stubHost({ open_release_notes_first_run: true })), true);
  assert.equal(await maybeShowReleaseNotes(stubHost({ open_release_notes_first_run: false })), false);
  assert.equal(await maybeShowReleaseNotes(stubHost({ open_release_notes_first_run: "yes" })), false);
  const host = stubHost({ open_release_notes_first_run: () => { throw "marker unwritable"; }, log_error: () => { throw "log gone"; } });
  assert.equal(await maybeShowReleaseNotes(host), false);
  const line = "[menuBindings] release notes first-run check failed: marker unwritable";
  assert.deepEqual(host.commandsSent("log_error"), [{ line }]);
  assert.deepEqual(lines, [line]);
  assert.deepEqual(host.messages(), []);
});

test("snapshot times: ISO 8601 UTC with milliseconds, else unknown time", () => {
  const CASES = [
    [Date.UTC(2026, 11, 14, 9, 31, 33), "2026-12-14T09:31:33.000Z"],
    [0, "1970-01-01T00:00:00.000Z"],
    [undefined, "unknown time"],
    [null, "unknown time"],
    ["1", "unknown time"],
    [2 ** 64 - 1, "unknown time"],
    [8.64e15 + 1, "unknown time"],
  ];
  for (const [timestamp, shown] of CASES) assert.equal(snapshotTime(timestamp), shown, String(timestamp));
});

// Restore over a real manager and model.
const qjcfgSnapshot = (codes, timestamp = Date.UTC(2026, 11, 14, 9, 31, 33)) => ({
  bytes: Array.from(documentBytes(codes)),
  kind: "qjcfg",
  timestamp,
});

test("restore prompt: Discard removes the snapshot", async () => {
  const { dm, host, handler } = makeManager();
  host.answer("message", false);
  await handleAutosaveFound(host, dm, qjcfgSnapshot(FOUR));
  assert.deepEqual(host.calls, [
    ["message", "Restore unsaved work from 2026-12-14T09:31:33.000Z?", { kind: "info", okLabel: "Restore", cancelLabel: "Discard", dismissable: true }],
    ["invoke", "clear_autosave", {}],
  ]);
  assert.equal(handler.getMaxSlotWithModule(), 0);
});

test("restore of a document snapshot: untitled, changed, the lineup back, the store kept", async () => {
  const { dm, host, handler } = makeManager();
  host.answer("message", true);
  const { bytes, kind } = qjcfgSnapshot(FOUR);
  await handleAutosaveFound(host, dm, { bytes, kind });
  assert.equal(host.calls[0][1], "Restore unsaved work from unknown time?");
  assert.deepEqual(lineupOf(handler), [...FOUR, null, null, null, null]);
  assert.equal(dm.filePath, null);
  assert.equal(dm.isDirty, true);
  assert.equal(dm.getTitle(), "Untitled \u2022" + SUFFIX);
  assert.equal(host.commandsSent("clear_autosave").length, 0);
  clearTimeout(dm._autosaveTimer);
});

test("restore of a JSON snapshot takes its path and document", async () => {
  const { dm, host, handler } = makeManager();
  const { dm: source } = makeManager({ codes: EIGHT });
  const doc = extractSettingsFromHardware(source.hardwareHandler, source.parsedDoc);
  host.answer("message", true);
  await handleAutosaveFound(host, dm, { bytes: Array.from(encodeSnapshot("C:\\work\\line 2.qjcfg", doc)), kind: "json", timestamp: 1 });
  assert.deepEqual(lineupOf(handler), EIGHT);
  assert.equal(dm.getTitle(), "line 2.qjcfg \u2022" + SUFFIX);
  assert.deepEqual(dm.parsedDoc, doc);
  clearTimeout(dm._autosaveTimer);
});

test("restore of a JSON snapshot without a document keeps the lineup and takes the path", async () => {
  const { dm, host, handler } = makeManager({ codes: FOUR });
  host.answer("message", true);
  await handleAutosaveFound(host, dm, { bytes: Array.from(encodeSnapshot("/p.qjcfg", null)), kind: "json", timestamp: 1 });
  assert.equal(dm.filePath, "/p.qjcfg");
  assert.equal(dm.isDirty, true);
  assert.deepEqual(lineupOf(handler).slice(0, 4), FOUR);
  clearTimeout(dm._autosaveTimer);
});

const BROKEN_RESTORES = [
  ["a corrupted document", { bytes: Array.from(documentBytes(FOUR), (b, i) => (i === 50 ? b ^ 1 : b)), kind: "qjcfg", timestamp: 5 },
    "Could not restore the unsaved work: Settings file CRC check failed. The file may be corrupted."],
  ["text that is not JSON", { bytes: [123, 34], kind: "json", timestamp: 5 }, /^Could not restore the unsaved work: /],
  ["hostile JSON bytes", { bytes: Array.from(new TextEncoder().encode('{"parsedDoc":{"_rawSections":{"4":[999]}}}')), kind: "json", timestamp: 5 },
    "Could not restore the unsaved work: snapshot holds a byte outside 0 to 255"],
  ["an unknown kind", { bytes: [1, 2, 3], kind: "zip", timestamp: 5 }, 'Could not restore the unsaved work: unknown snapshot kind "zip"'],
];
for (const [name, snapshot, message] of BROKEN_RESTORES) {
  test(`restore of ${name} says so, removes it and leaves an empty untitled lineup`, async () => {
    const { dm, host, handler } = makeManager({ codes: FOUR });
    host.answer("message", true);
    await handleAutosaveFound(host, dm, snapshot);
    const shown = host.calls.filter((c) => c[0] === "message").slice(1);
    assert.equal(shown.length, 1);
    if (message instanceof RegExp) assert.match(shown[0][1], message);
    else assert.equal(shown[0][1], message);
    assert.deepEqual(shown[0][2], { kind: "error" });
    assert.equal(host.commandsSent("clear_autosave").length, 1);
    assert.equal(handler.getMaxSlotWithModule(), 0);
    assert.equal(dm.isDirty, false);
    assert.equal(dm.filePath, null);
    assert.deepEqual(dm.parsedDoc, templateDoc());
  });
}

test("restore when applying fails half-way: the lineup is emptied, not left half applied", async () => {
  const { dm, host, handler } = makeManager();
  const real = dm.applySettings;
  dm.applySettings = (doc) => {
    real(doc);
    throw new Error("view failed");
  };
  host.answer("message", true);
  await handleAutosaveFound(host, dm, qjcfgSnapshot(EIGHT));
  assert.equal(handler.getMaxSlotWithModule(), 0);
  assert.deepEqual(host.messages().slice(1), ["Could not restore the unsaved work: view failed"]);
});

test("the answer to the prompt is acted on only after the bring-up has handed over the model", async () => {
  const host = stubHost();
  const { handler } = liveModel();
  const dm = new DocumentManager({
    hostApi: host,
    parser: parseSettingsFile,
    applySettings: (doc) => applySettingsToHardware(doc, dm.hardwareHandler),
  });
  host.answer("message", true);
  const restoring = handleAutosaveFound(host, dm, qjcfgSnapshot(FOUR));
  await flush();
  assert.equal(dm.isDirty, false, "nothing applied before the bring-up");
  dm.hardwareHandler = handler;
  await restoring;
  assert.deepEqual(lineupOf(handler).slice(0, 4), FOUR);
  clearTimeout(dm._autosaveTimer);
});

test("start-up: the first New keeps the found snapshot; Discard clears it", async () => {
  const snapshot = qjcfgSnapshot(FOUR);
  const host = stubHost({ load_recents: [], read_autosave: snapshot });
  const { dm } = makeManager({ host });
  dm.holdAutosaveStore();
  await dm.newDocument();
  host.answer("message", false);
  bindMenu({ hostApi: host, dm });
  await flush();
  await flush();
  const kinds = host.kinds();
  assert.deepEqual(kinds.filter((k) => k === "clear_autosave").length, 1);
  assert.ok(kinds.indexOf("read_autosave") < kinds.indexOf("clear_autosave"), "cleared only after the answer");
});

test("start-up: Restore keeps the snapshot until the next save replaces it", async () => {
  const host = stubHost({ load_recents: [], read_autosave: qjcfgSnapshot(FOUR) });
  const { dm } = makeManager({ host });
  dm.holdAutosaveStore();
  await dm.newDocument();
  host.answer("message", true);
  bindMenu({ hostApi: host, dm });
  await flush();
  await flush();
  assert.equal(host.commandsSent("clear_autosave").length, 0);
  assert.equal(dm.isDirty, true);
  host.answer("save", "/saved.qjcfg");
  await dm.save();
  assert.equal(host.commandsSent("clear_autosave").length, 1);
});

test("start-up: Escape or closing the restore prompt keeps the snapshot until new work is autosaved over it", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const host = stubHost({ load_recents: [], read_autosave: qjcfgSnapshot(FOUR), read_qjcfg: Array.from(documentBytes(FOUR)) });
  const { dm, handler } = makeManager({ host });
  dm.holdAutosaveStore();
  await dm.newDocument();
  // The host answers null when the box was left by Escape or its close button.
  host.answer("message", null);
  bindMenu({ hostApi: host, dm });
  await flush();
  await flush();
  assert.deepEqual(host.messages(), ["Restore unsaved work from 2026-12-14T09:31:33.000Z?"]);
  assert.equal(handler.getMaxSlotWithModule(), 0);
  assert.equal(dm.isDirty, false);
  // Neither New nor an Open without edits takes the snapshot away.
  await dm.newDocument();
  await dm.openDocument("/a.qjcfg");
  assert.equal(host.commandsSent("clear_autosave").length, 0);
  // Once new work is autosaved over it, a save clears the store as always.
  handler.setModule(5, "HV1-DI8-24N");
  dm.markDirty();
  t.mock.timers.tick(1000);
  await flush();
  assert.equal(host.commandsSent("write_autosave").length, 1);
  await dm.save();
  assert.equal(host.commandsSent("clear_autosave").length, 1);
});

test("start-up without a snapshot releases the store for later clears", async () => {
  const host = stubHost({ load_recents: [], read_autosave: null });
  const { dm } = makeManager({ host });
  dm.holdAutosaveStore();
  await dm.newDocument();
  bindMenu({ hostApi: host, dm });
  await flush();
  assert.equal(host.commandsSent("clear_autosave").length, 0);
  await dm.newDocument();
  assert.equal(host.commandsSent("clear_autosave").length, 1);
});

// A host that also hands each new listener the event it has held since start-up.
function replayingHost(held, commands) {
  const host = stubHost(commands);
  const listen = host.event.listen;
  host.event.listen = (name, handler) => {
    const registered = listen(name, handler);
    if (Object.hasOwn(held, name)) registered.then(() => host.emit(name, held[name]));
    return registered;
  };
  return host;
}

const STARTUP_ROUTES = [
  ["the pull alone", (held, commands) => stubHost(commands), []],
  ["held events replayed and the pull", replayingHost, []],
  ["the pull and a late autosave-found", (held, commands) => stubHost(commands), ["autosave-found"]],
];
for (const [name, makeHost, late] of STARTUP_ROUTES) {
  test(`start-up through ${name}: one restore prompt, the recent list once`, async () => {
    const snapshot = qjcfgSnapshot(FOUR);
    const held = { "recents-loaded": ["/a.qjcfg"], "autosave-found": snapshot };
    const host = makeHost(held, { load_recents: ["/a.qjcfg"], read_autosave: snapshot });
    const { dm, handler } = makeManager({ host });
    dm.holdAutosaveStore();
    await dm.newDocument();
    // Restore on the first prompt, Discard on any second one.
    host.answer("message", true, false);
    bindMenu({ hostApi: host, dm });
    await flush();
    await flush();
    for (const event of late) host.emit(event, held[event]);
    await flush();
    await flush();
    assert.deepEqual(host.messages(), ["Restore unsaved work from 2026-12-14T09:31:33.000Z?"]);
    assert.deepEqual(host.commandsSent("update_recents_menu"), [{ paths: ["/a.qjcfg"] }]);
    assert.equal(host.commandsSent("clear_autosave").length, 0, "the restored work keeps its snapshot");
    assert.deepEqual(lineupOf(handler).slice(0, 4), FOUR);
    assert.equal(dm.isDirty, true);
    clearTimeout(dm._autosaveTimer);
  });
}
