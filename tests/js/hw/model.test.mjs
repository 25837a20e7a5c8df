// Hardware model classes: status lists, placement with defaults, the high-water mark, point tags, equality.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  Base,
  IOModule,
  IO_TYPE_AO,
  IO_TYPE_DI,
  IO_TYPE_UNKNOWN,
  Module,
  QJ,
  qj_sysdata,
} from "../../../dist/QJ_Desktop/js/hw/model.mjs";
import { getModuleId } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";

const id = (code) => getModuleId("modules", code);

function baseWith(placements) {
  const base = new Base(0, 8);
  for (const [slot, code] of placements) base.addModuleToBase(slot, String(code).startsWith("HV1-") ? id(code) : code);
  return base;
}

test("a new device copy: empty, settings 0, system-data sizes as assembly sizes", () => {
  const qj = new QJ(1, 8, "HV1");
  const base = qj.getBaseByIndex(0);
  assert.deepEqual(qj.getSysDataSizes(), [12, 1]);
  assert.deepEqual([base.inputBuffer.size, base.outputBuffer.size], [12, 1]);
  assert.deepEqual({ ...qj.comms }, { protocol: 0, timeout: 0, shutdown: 0, addrtype: 0 });
  assert.equal(qj.getCommProtocol(), "ModbusTCP");
  assert.equal(qj.bases.length, 1);
  assert.equal(qj.getBaseByIndex(1), null);
  assert.deepEqual([base.maxSlots, base.maxSlotWithModule, base.ps.id, base.cpu.id, base.ps.name], [8, 0, 0, 0, null]);
  assert.ok(base.modules.every((m, i) => m.id === 0 && m.name === null && m.slot === i + 1 && m.inputCount === 0));
  assert.equal(qj_sysdata.length, 9);
  assert.equal(qj.sysdata, qj_sysdata);
});

test("status lists are built from the catalog runs", () => {
  const cases = [
    [
      "HV1-AI4-VI",
      [
        ["Module Failed", 25, 0], ["Missing 24v", 26, 0],
        ["Under Range Ch.1", 57, 1], ["Under Range Ch.2", 58, 2], ["Under Range Ch.3", 59, 3], ["Under Range Ch.4", 60, 4],
        ["Over Range Ch.1", 89, 1], ["Over Range Ch.2", 90, 2], ["Over Range Ch.3", 91, 3], ["Over Range Ch.4", 92, 4],
      ],
    ],
    ["HV1-AI2-ENC", [["ESCP Error Channel 1", 1, 1], ["ESCP Error Channel 2", 2, 2], ["Module Failed", 25, 0], ["Missing 24v", 26, 0]]],
    ["HV1-AO4-VI", [["Module Failed", 25, 0], ["Missing 24v", 26, 0]]],
    ["HV1-DI8-24N", []],
  ];
  for (const [code, entries] of cases) {
    const base = baseWith([[1, code]]);
    assert.deepEqual(base.modules[0].getActiveMSTs().map((m) => [m.name, m.bit, m.point]), entries, code);
  }
  const tc = baseWith([[1, "HV1-AI4-TC"]]).modules[0];
  assert.equal(tc.mstEntries.length, 14);
  assert.deepEqual(tc.mstEntries.map((m) => m.bit), [25, 27, 41, 42, 43, 44, 57, 58, 59, 60, 89, 90, 91, 92]);
  assert.deepEqual(tc.mstEntries.slice(1, 3).map((m) => m.name), ["Module Not Ready", "Burn Out Channel 1"]);
  assert.equal(tc.getMSTLen(), 12);
  assert.deepEqual(new Module(0, "HV1-NOPE").mstEntries, []);
});

test("placing a module: catalog counts, default configuration bytes, zero presets", () => {
  const base = baseWith([[1, "HV1-AO4-VI"], [2, "HV1-AI4-TC"], [3, "HV1-DC8-7"], [4, "HV1-AC4-2"]]);
  const [ao, tc, combo, acombo] = base.modules;
  assert.deepEqual([ao.name, ao.type, ao.slot, ao.outputCount, ao.terms, ao.cfgData], ["HV1-AO4-VI", IO_TYPE_AO, 1, 4, [0, 0, 0, 0], null]);
  assert.equal(tc.cfgData.length, 20);
  assert.deepEqual(tc.terms, []);
  assert.deepEqual([combo.inputCount, combo.outputCount, combo.ioLabel, combo.entrySize], [8, 7, "Point", 1]);
  assert.deepEqual([combo.getBitPackedSize(true), combo.getBitPackedSize(false), combo.getByteSize(false)], [1, 1, 7]);
  assert.deepEqual([tc.ioLabel, tc.getByteSize(true), tc.getBitPackedSize(true)], ["Channel", 16, 16]);
  assert.deepEqual(acombo.terms, [0, 0]);
  assert.deepEqual(acombo.cfgData, [0x40, 0x03]);
  // Placing again replaces the module object with fresh defaults.
  tc.cfgData[1] = 0;
  base.addModuleToBase(2, id("HV1-AI4-TC"));
  assert.notEqual(base.modules[1], tc);
  assert.equal(base.modules[1].cfgData[1], 3);
});

test("ids are held as their text form whether placed as text or number", () => {
  const base = baseWith([[1, 0x78110001], [2, "0x78110001"], [3, "0x78110001".toLowerCase()]]);
  assert.deepEqual(base.modules.slice(0, 3).map((m) => [m.id, m.name]), Array(3).fill(["0x78110001", "HV1-DI8-24N"]));
  base.addModuleToBase(4, "0x00000000");
  assert.deepEqual([base.modules[3].id, base.maxSlotWithModule], [0, 3]);
});

test("an id the catalog does not know is placed as an unknown module and raises the mark", () => {
  const base = baseWith([[4, "0x12345678"]]);
  const m = base.modules[3];
  assert.deepEqual(
    [m.id, m.name, m.type, m.inputCount, m.outputCount, m.mstEntries.length, m.cfgData, m.terms, base.maxSlotWithModule],
    ["0x12345678", null, IO_TYPE_UNKNOWN, 0, 0, 0, null, [], 4],
  );
  assert.equal(base.getModuleName(4), null);
});

test("the high-water mark", () => {
  const steps = [
    ["place in slot 3 of an empty base", (b) => b.addModuleToBase(3, id("HV1-DI8-24N")), 3],
    ["place id 0 in slot 5", (b) => b.addModuleToBase(5, 0), 3],
    ["place an unknown code's id 0 in slot 6", (b) => b.addModuleToBase(6, getModuleId("modules", "HV1-NOPE")), 3],
    ["place below the mark", (b) => b.addModuleToBase(1, id("HV1-DO8-24N")), 3],
    ["place in slot 9", (b) => b.addModuleToBase(9, id("HV1-DO8-24N")), 3],
    ["remove slot 1 (not the mark)", (b) => assert.equal(b.resetModule(1), false), 3],
    ["remove slot 3 (the mark) with slots 1 and 2 empty", (b) => assert.equal(b.resetModule(3), true), 2],
    ["remove slot 0", (b) => assert.equal(b.resetModule(0), false), 2],
    ["place in slot 8", (b) => b.addModuleToBase("8", id("HV1-DO8-24N")), 8],
  ];
  const base = new Base(0, 8);
  for (const [name, step, mark] of steps) {
    step(base);
    assert.equal(base.maxSlotWithModule, mark, name);
  }
  assert.equal(base.getModuleName(8), "HV1-DO8-24N");
  assert.equal(base.getModuleName(0), null);
  assert.equal(base.getModuleName(9), null);
});

test("discovered modules carry the catalog module without configuration bytes and leave the mark", () => {
  const base = new Base(0, 8);
  base.addDiscoveredModuleToBase(2, id("HV1-AI4-TC"));
  base.addDiscoveredModuleToBase(9, id("HV1-AI4-TC"));
  const found = base.discovery[1];
  assert.deepEqual([found.name, found.inputCount, found.mstEntries.length, found.cfgData], ["HV1-AI4-TC", 4, 14, null]);
  assert.equal(base.maxSlotWithModule, 0);
  assert.equal(base.modules[1].id, 0);
});

test("point tags per slot and direction", () => {
  const base = baseWith([[2, "HV1-DI16-24N"], [3, "HV1-AO4-VI"], [4, "HV1-DC8-7"], [5, "HV1-AC4-2"]]);
  const [di, ao, dc, ac] = base.modules.slice(1, 5).map((m) => m.getModuleIOTags());
  assert.deepEqual(di, [Array.from({ length: 16 }, (_, k) => `DI-0.1.2.${k + 1}`), []]);
  assert.deepEqual(ao, [[], ["AO-0.1.3.1", "AO-0.1.3.2", "AO-0.1.3.3", "AO-0.1.3.4"]]);
  assert.deepEqual([dc[0].at(-1), dc[1].at(-1)], ["DI-0.1.4.8", "DO-0.1.4.7"]);
  assert.deepEqual(ac, [["AI-0.1.5.1", "AI-0.1.5.2", "AI-0.1.5.3", "AI-0.1.5.4"], ["AO-0.1.5.1", "AO-0.1.5.2"]]);
  base.modules[1].setSlot(6);
  assert.equal(base.modules[1].getModuleIOTags()[0][0], "DI-0.1.6.1");
});

test("module equality: numeric id, configuration bytes as seen from each side, presets", () => {
  const plain = new IOModule("0x78140001", IO_TYPE_AO, 1, "HV1-AO4-VI", 0, 4);
  const withBytes = new IOModule(0x78140001, IO_TYPE_AO, 1, "HV1-AO4-VI", 0, 4);
  withBytes.cfgData = [0x40, 0x03];
  assert.equal(plain.equals(withBytes), true);
  assert.equal(withBytes.equals(plain), false);
  const copy = new IOModule(0x78140001, IO_TYPE_AO, 1, "HV1-AO4-VI", 0, 4);
  copy.cfgData = [0x40, 0x03];
  assert.equal(withBytes.equals(copy), true);
  copy.cfgData = [0x40, 0x02];
  assert.equal(withBytes.equals(copy), false);
  copy.cfgData = [0x40, 0x03, 0x00];
  assert.equal(withBytes.equals(copy), false);
  assert.equal(plain.equals(new IOModule("0x78140002", IO_TYPE_AO, 1)), false);

  const presets = (terms) => {
    const m = new IOModule("0x78140001", IO_TYPE_AO, 1, "HV1-AO4-VI", 0, 4);
    m.terms = terms;
    return m;
  };
  const cases = [
    [[0, 0, 0, 0], [0, 0, 0, 0], true],
    [[0, 0, 0, 0], [0, 0, 5, 0], false],
    [[0, 0, 0, 0], [0, 0, 0], false],
    [null, [], false],
    [[], null, false],
    [null, null, true],
  ];
  for (const [a, b, equal] of cases) assert.equal(presets(a).isEqual(presets(b)), equal, `${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
});

test("setting ids and names keeps the text form", () => {
  const m = new Module(0);
  m.setIDAndName(0x7800ff81, "HV1-QJ", 2013331329);
  assert.deepEqual([m.id, m.name, m.discId], ["0x7800FF81", "HV1-QJ", "0x7800FF81"]);
  m.setID("0x0", null);
  assert.deepEqual([m.id, m.discId], [0, "0x7800FF81"]);
  const io = new IOModule(0, IO_TYPE_DI, 1, null, 8, 0);
  assert.deepEqual([io.getIOCount(true), io.hasOutputs(), io.getEntrySize(), io.getType()], [8, false, 1, IO_TYPE_DI]);
});
