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
  { kind: "warning", okLabel: "Save anyway", cancelLabel: "Cancel" },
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
