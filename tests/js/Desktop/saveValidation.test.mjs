// Save through the document manager of a document, written by the project's writer, whose slots hold
// module ids the catalog does not know: the lineup check refuses it and nothing is written.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { extractSettingsFromHardware } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgExtract.mjs";
import { liveModel, makeManager, stubHost, templateDoc } from "./support.mjs";

const PATH = "/home/u/plant.qjcfg";

// Document bytes whose slots hold the given catalog codes or, for "0x..." texts, raw module ids.
function documentWithIds(slots) {
  const { handler } = liveModel();
  slots.forEach((value, i) => {
    if (value?.startsWith("0x")) handler.loadModule(i + 1, value, value, true);
    else if (value) handler.setModule(i + 1, value);
  });
  handler.loadCommSettings(0, 1000, 0, 0);
  return serialize(extractSettingsFromHardware(handler, templateDoc()));
}

const CASES = [
  {
    name: "an unknown id after a catalog module",
    slots: ["HV1-DI8-24N", "0x781F00EE"],
    errors: ['Unknown module "0x781F00EE" in slot 2.'],
  },
  {
    name: "two unknown ids around a gap",
    slots: ["0x781F00EE", null, "0x781F00EF", "HV1-AO4-VI"],
    errors: ['Unknown module "0x781F00EE" in slot 1.', 'Unknown module "0x781F00EF" in slot 3.'],
  },
];

for (const c of CASES) {
  test(`save refuses a document with ${c.name}; it stays unsaved and marked`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const host = stubHost({ read_qjcfg: Array.from(documentWithIds(c.slots)) });
    const { dm, handler } = makeManager({ host });
    await dm.openDocument(PATH);
    c.slots.forEach((value, i) => {
      if (value?.startsWith("0x")) assert.equal(handler.getModuleIdAtSlot(i + 1), value, "the document opened with the id");
    });
    handler.loadCommSettings(0, 2000, 0, 0, true);
    dm.markDirty();
    host.clear();
    await dm.save();
    assert.deepEqual(host.calls, [["message", "Cannot save:\n\n" + c.errors.map((e) => "\u2022 " + e).join("\n")]]);
    assert.equal(dm.isDirty, true);
    assert.equal(dm.filePath, PATH);
    assert.equal(handler.cpuHasEdits(), true, "the edit is not promoted");
  });
}
