// Saving a version-0 document, which keeps no presets and no option bytes: edits to either are not
// dropped without asking, and every other save of such a document writes what it always wrote.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { extractSettingsFromHardware } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgExtract.mjs";
import { EIGHT, documentBytes, flush, makeManager, modelState, stubHost } from "./support.mjs";

const PATH = "/home/u/plant.qjcfg";
const OTHER = "/home/u/copy.qjcfg";
const FOUR = EIGHT.slice(0, 4); // DI8, AI4-VI (option bytes), DO8, AO4-VI (four presets)
const PROMPT = [
  "This document is in the old format (version 0), which does not keep stop-mode values or module options. " +
    "Saving it drops the changes made to them.",
  { kind: "warning", okLabel: "Save anyway", cancelLabel: "Cancel", defaultButton: "cancel" },
];

const EDITS = {
  preset: (handler) => handler.setModuleTerminalValues(3, true, [250, 0, 0, -5]),
  option: (handler) => {
    const bytes = handler.getModuleCfgBytes(2);
    bytes[2] ^= 1;
    handler.setModuleCfgBytes(2, true, bytes);
  },
  // New modules carry the defaults that reopening the file gives them again.
  lineup: (handler) => {
    handler.setModule(5, "HV1-AC4-2");
    handler.setModule(6, "HV1-AI4-TC");
  },
  "preset set back to its default": (handler) => {
    handler.setModuleTerminalValues(3, true, [7, 0, 0, 0]);
    handler.setModuleTerminalValues(3, true, [0, 0, 0, 0]);
  },
};

const CASES = [
  { version: 0, edit: "preset", answer: false, asks: true },
  { version: 0, edit: "preset", answer: true, asks: true },
  { version: 0, edit: "option", answer: false, asks: true },
  { version: 0, edit: "option", answer: true, asks: true, saveAs: true },
  { version: 0, edit: "preset", answer: false, asks: true, saveAs: true },
  { version: 0, edit: "lineup", asks: false },
  { version: 0, edit: "preset set back to its default", asks: false },
  { version: 1, edit: "preset", asks: false },
  { version: 2, edit: "option", asks: false, saveAs: true },
];

for (const c of CASES) {
  const name = `version ${c.version}, ${c.edit} edited, ${c.saveAs ? "save as" : "save"}: ` +
    (c.asks ? `asks, answered ${c.answer ? "Save anyway" : "Cancel"}` : "no question");
  test(name, async () => {
    const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR, undefined, c.version)) });
    const { dm, handler } = makeManager({ host });
    await dm.openDocument(PATH);
    assert.equal(dm.parsedDoc.version, c.version);
    EDITS[c.edit](handler);
    dm.markDirty();
    clearTimeout(dm._autosaveTimer);
    // What the writer makes of the model today, which a save that goes ahead writes unchanged.
    const expected = Array.from(serialize(extractSettingsFromHardware(handler, dm.parsedDoc)));
    const model = modelState(handler);
    host.clear();
    if (c.saveAs) host.answer("save", OTHER);
    if (c.asks) host.answer("message", c.answer);
    await (c.saveAs ? dm.saveAs() : dm.save());

    const prompts = host.calls.filter((call) => call[0] === "message").map((call) => call.slice(1));
    assert.deepEqual(prompts, c.asks ? [PROMPT] : []);
    const writes = host.commandsSent("write_qjcfg");
    if (c.asks && !c.answer) {
      assert.deepEqual(writes, []);
      assert.equal(dm.isDirty, true);
      assert.equal(dm.filePath, PATH);
      assert.deepEqual(modelState(handler), model, "baseline and working copy as they were");
      assert.deepEqual(host.commandsSent("clear_autosave"), []);
      assert.deepEqual(host.titles(), []);
      return;
    }
    assert.deepEqual(writes, [{ path: c.saveAs ? OTHER : PATH, bytes: expected }]);
    assert.equal(parseSettingsFile(Uint8Array.from(expected)).version, c.version);
    assert.equal(dm.isDirty, false);
    assert.equal(dm.filePath, c.saveAs ? OTHER : PATH);
  });
}

test("an autosave of a version-0 document with edited presets asks nothing", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR, undefined, 0)) });
  const { dm, handler } = makeManager({ host });
  await dm.openDocument(PATH);
  EDITS.preset(handler);
  dm.markDirty();
  host.clear();
  t.mock.timers.tick(1000);
  await flush();
  assert.deepEqual(host.kinds(), ["write_autosave"]);
  assert.equal(dm.isDirty, true);
});

// An autosave is the only copy of unsaved work: where the version-0 form would drop edits it is
// written as the JSON snapshot, every other autosave as the document bytes, and restoring either
// gives the edited model back.
const AUTOSAVES = [
  { version: 0, edit: "preset", kind: "json" },
  { version: 0, edit: "option", kind: "json" },
  { version: 0, edit: "lineup", kind: "qjcfg" },
  { version: 0, edit: "preset set back to its default", kind: "qjcfg" },
  { version: 1, edit: "preset", kind: "qjcfg" },
];

for (const c of AUTOSAVES) {
  test(`autosave of a version-${c.version} document with ${c.edit} edited: ${c.kind}, restored with the edits`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR, undefined, c.version)) });
    const { dm, handler } = makeManager({ host });
    await dm.openDocument(PATH);
    EDITS[c.edit](handler);
    dm.markDirty();
    host.clear();
    t.mock.timers.tick(1000);
    await flush();
    const [written, ...more] = host.commandsSent("write_autosave");
    assert.deepEqual(more, []);
    assert.equal(written.kind, c.kind);
    if (c.kind === "qjcfg") {
      assert.deepEqual(written.bytes, Array.from(serialize(extractSettingsFromHardware(handler, dm.parsedDoc))));
    }

    const { dm: next, handler: restored } = makeManager();
    next.restore(written);
    assert.deepEqual(modelState(restored).user, modelState(handler).user);
    assert.equal(next.filePath, c.kind === "json" ? PATH : null);
    assert.equal(next.isDirty, true);
  });
}

// After "Save anyway" the model holds what the written file gives when it is opened again, so the
// screen, the file and the saved mark agree and the next save has nothing to ask.
for (const edit of ["preset", "option"]) {
  test(`version 0, ${edit} edited, Save anyway: the model is what reopening the file gives`, async () => {
    const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR, undefined, 0)) });
    const { dm, handler } = makeManager({ host });
    await dm.openDocument(PATH);
    EDITS[edit](handler);
    dm.markDirty();
    clearTimeout(dm._autosaveTimer);
    const redraws = [];
    handler.setView({ ...handler.view, displayModules: () => redraws.push(handler.getModuleTerminalValues(3)) });
    host.clear();
    host.answer("message", true);
    await dm.save();
    const [written] = host.commandsSent("write_qjcfg");

    const reopen = makeManager({ host: stubHost({ read_qjcfg: written.bytes }) });
    await reopen.dm.openDocument(PATH);
    assert.deepEqual(modelState(handler), modelState(reopen.handler));
    assert.deepEqual(redraws.at(-1), [0, 0, 0, 0], "the lineup is drawn from the model as saved");
    assert.equal(dm.isDirty, false);

    host.clear();
    await dm.save();
    assert.deepEqual(host.messages(), [], "the next save asks nothing");
    assert.deepEqual(host.commandsSent("write_qjcfg"), [written]);
  });
}

test("Save anyway whose written file cannot be taken back: the edits stay on screen, unsaved, with their autosave", async () => {
  const host = stubHost({ read_qjcfg: Array.from(documentBytes(FOUR, undefined, 0)) });
  const { dm, handler } = makeManager({ host });
  await dm.openDocument(PATH);
  EDITS.preset(handler);
  dm.markDirty();
  clearTimeout(dm._autosaveTimer);
  const model = modelState(handler);
  dm.applySettings = () => {
    throw new Error("view failed");
  };
  host.clear();
  host.answer("message", true);
  await dm.save();
  assert.equal(host.commandsSent("write_qjcfg").length, 1);
  assert.deepEqual(modelState(handler), model);
  assert.equal(dm.isDirty, true);
  assert.deepEqual(host.commandsSent("clear_autosave"), []);
});
