// Tests of the mapping between a parsed document and the hardware model, both ways.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile, applySettingsToHardware } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { extractSettingsFromHardware } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgExtract.mjs";
import { getModulePoints, getModuleType, moduleHasConfig } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";
import { IO_TYPE_ACOMBO, IO_TYPE_AO, IO_TYPE_DI } from "../../../dist/QJ_Desktop/js/hw/constants.mjs";
import { FULL_LINEUP, TEMPLATE as template, defaultConfig, fullLineupDocument, idOf, liveModel } from "../support/lineup.mjs";

// Records every model call in order, with its arguments.
function recordingHandler() {
  const calls = [];
  const handler = new Proxy({}, {
    get: (_target, name) => (...args) => {
      calls.push([name, ...args]);
    },
  });
  return { calls, handler };
}

const record = (overrides = {}) => ({ id: 0, terminalValues: [], configData: null, ...overrides });

test("apply: the order of the model calls", () => {
  const modules = Array.from({ length: 15 }, () => record());
  modules[0] = record({ id: 0x7800c001, configData: Uint8Array.of(0x40, 0x07) });
  modules[2] = record({ id: 0x7800c003, terminalValues: [0xffffffff, 5, 0x80000000] });
  modules[9] = record({ id: 0x7800c00a, terminalValues: [1], configData: Uint8Array.of(1) });
  const doc = {
    sections: {
      hw: { ps_id: 0x7800a001, cpu_id: 0x7800ff81, base_id: 0 },
      io: { buffers: [], modules },
      comm: { protocol: 1, timeout: 2500, shutdown: 2, singleBuffer: 1, entries: [] },
    },
  };
  const { calls, handler } = recordingHandler();
  applySettingsToHardware(doc, handler);
  const load = (k, id) => ["loadModule", k + 1, id, id, true];
  assert.deepEqual(calls, [
    ["cleanAllUserModules"],
    ["loadBase", "0x00000000", true],
    ["loadPS", "0x7800A001", "0x7800A001", true],
    ["loadCPU", "0x7800FF81", "0x7800FF81", true],
    ...modules.map((r, k) => load(k, "0x" + r.id.toString(16).toUpperCase().padStart(8, "0"))),
    ["loadCommSettings", 1, 2500, 2, 1, true],
    ["setModuleTerminalValues", 2, true, [-1, 5, -2147483648]],
    ["setModuleTerminalValues", 9, true, [1]],
    ["setModuleCfgBytes", 1, true, [0x40, 0x07]],
    ["setModuleCfgBytes", 10, true, [1]],
    ["displayModules"],
  ]);
});

test("apply: absent sections leave their part of the model alone", () => {
  const cases = [
    { name: "no sections", doc: { sections: {} }, want: ["cleanAllUserModules", "displayModules"] },
    { name: "hw only", doc: { sections: { hw: { ps_id: 0, cpu_id: 0, base_id: 0 } } },
      want: ["cleanAllUserModules", "loadBase", "loadPS", "loadCPU", "displayModules"] },
    { name: "comm only", doc: { sections: { comm: { protocol: 0, timeout: 100, shutdown: 0, singleBuffer: 0 } } },
      want: ["cleanAllUserModules", "loadCommSettings", "displayModules"] },
    { name: "io without records", doc: { sections: { io: { buffers: [] } } },
      want: ["cleanAllUserModules", ...new Array(15).fill("loadModule"), "displayModules"] },
  ];
  for (const { name, doc, want } of cases) {
    const { calls, handler } = recordingHandler();
    applySettingsToHardware(doc, handler);
    assert.deepEqual(calls.map(([method]) => method), want, name);
  }
});

// A model stand-in with the getters the extraction reads.
function fakeModel({ slots = {}, base = { id: "0x7800B001", ps: { id: "0x7800A001" }, cpu: { id: "0x7800FF81" } }, comms } = {}) {
  return {
    user: {
      getBaseByIndex: (i) => (i === 0 ? base : null),
      comms: comms ?? { protocol: 1, timeout: 2500, shutdown: 2, addrtype: 1 },
    },
    getModuleIdAtSlot: (slot) => slots[slot]?.id ?? 0,
    getModuleTerminalValues: (index) => slots[index + 1]?.terms ?? [],
    getModuleCfgBytes: (slot) => slots[slot]?.cfg ?? null,
  };
}

test("extract: lineup and settings from the model, everything else from the base document", () => {
  const baseDoc = parseSettingsFile(template);
  baseDoc.sections.io.modules[3] = { ...baseDoc.sections.io.modules[3], ioType: 2, mstOffset: 7, usedMSTs: new Uint8Array(16).fill(1) };
  const before = structuredClone(baseDoc);
  const terms = [0, -1, 7, 0];
  const model = fakeModel({ slots: { 1: { id: "0x7800C001", cfg: [0x40, 0x07] }, 4: { id: "0x7800C004", terms }, 8: { id: 5, cfg: [] } } });
  const doc = extractSettingsFromHardware(model, baseDoc);
  assert.deepEqual(baseDoc, before, "the base document is not changed");
  for (const shared of ["header", "version", "_rawSections"]) assert.equal(doc[shared], baseDoc[shared], shared);
  for (const name of ["eth1", "eth2", "dns", "nic", "dn"]) assert.equal(doc.sections[name], baseDoc.sections[name], name);
  assert.deepEqual(doc.sections.hw, { ps_id: 0x7800a001, cpu_id: 0x7800ff81, base_id: 0x7800b001 });
  const { entries, ...comm } = doc.sections.comm;
  assert.deepEqual(comm, { timeout: 2500, shutdown: 2, protocol: 1, singleBuffer: 1 });
  assert.equal(entries, baseDoc.sections.comm.entries);
  assert.equal(doc.sections.io.buffers, baseDoc.sections.io.buffers);
  const [first, , , fourth] = doc.sections.io.modules;
  assert.deepEqual([first.id, [...first.configData], first.terminalValues, first.scanRate], [0x7800c001, [0x40, 0x07], [], 2000]);
  assert.deepEqual([fourth.id, fourth.terminalValues, fourth.configData, fourth.ioType, fourth.mstOffset], [0x7800c004, terms, null, 2, 7]);
  assert.notEqual(fourth.terminalValues, terms, "presets are copied");
  assert.equal(fourth.usedMSTs, baseDoc.sections.io.modules[3].usedMSTs);
  assert.equal(doc.sections.io.modules[7].configData, null, "empty option bytes are saved as none");
  assert.equal(doc.sections.io.modules.length, 15);
});

test("extract: missing parts become zeros, empty lists and none", () => {
  const model = fakeModel({ base: { id: 0 }, comms: {} });
  const doc = extractSettingsFromHardware(model, { sections: {} });
  assert.deepEqual(Object.keys(doc), ["sections"]);
  assert.deepEqual(Object.keys(doc.sections), ["hw", "comm", "io"]);
  assert.deepEqual(doc.sections.hw, { ps_id: 0, cpu_id: 0, base_id: 0 });
  assert.deepEqual(doc.sections.comm, { timeout: 0, shutdown: 0, protocol: 0, singleBuffer: 0, entries: [] });
  assert.deepEqual(doc.sections.io.buffers, []);
  const zeroRecord = {
    id: 0, scanRate: 0, ioType: 0, ioInOffset: 0, ioInSize: 0, ioOutOffset: 0, ioOutSize: 0, mstOffset: 0, mstSize: 0,
    usedMSTs: new Uint8Array(16), terminalValues: [], configData: null,
  };
  for (const r of doc.sections.io.modules) assert.deepEqual(r, zeroRecord);
  const noBase = extractSettingsFromHardware({ user: { getBaseByIndex: () => undefined }, getModuleIdAtSlot: () => 0 }, {});
  assert.deepEqual(noBase.sections.hw, { ps_id: 0, cpu_id: 0, base_id: 0 });
  // The writer turns the empty buffer list into five zero entries.
  const io = serialize(doc).subarray(32 + 8 + 20 + 8 + 12 + 8);
  assert.equal(Buffer.from(io.subarray(0, 40)).toString("hex"), "00".repeat(40));
});

// The kinds of module the mapping tests rely on, by slot of the shared eight-module lineup.
const [di, configurable, , ao, , , , acombo] = FULL_LINEUP;

test("the eight-module lineup holds the kinds the mapping tests need", () => {
  assert.deepEqual(
    [getModuleType(ao), getModulePoints(ao)[1], moduleHasConfig(configurable), getModuleType(configurable) !== IO_TYPE_AO, getModuleType(di), moduleHasConfig(di), getModuleType(acombo), moduleHasConfig(acombo)],
    [IO_TYPE_AO, 4, true, true, IO_TYPE_DI, false, IO_TYPE_ACOMBO, true],
  );
});

test("the template applied to the model, extracted and written gives the same bytes", () => {
  const model = liveModel().handler;
  const doc = parseSettingsFile(template);
  applySettingsToHardware(doc, model);
  assert.deepEqual(serialize(extractSettingsFromHardware(model, doc)), template);
});

test("the lineup DI8, AI4-VI, DO8, AO4-VI, DC8-7, AI4-TC, DI16, AC4-2 survives apply, extract and write byte for byte; presets come back signed", () => {
  const bytes = serialize(fullLineupDocument());
  const model = liveModel().handler;
  const doc = parseSettingsFile(bytes);
  applySettingsToHardware(doc, model);
  assert.equal(model.getMaxSlotWithModule(), 8);
  assert.equal(model.getPSName(), "HV1-MAINS48");
  assert.deepEqual([model.getCommProtocolCode(), model.getCommTimeout(), model.getCommShutdownCode(), model.getCommAddrType()], [1, 2500, 2, true]);
  assert.deepEqual(model.getModuleTerminalValues(3), [-1, 5, -2147483647, 2147483647]);
  assert.deepEqual(model.getModuleCfgBytes(2), Array.from(doc.sections.io.modules[1].configData));
  assert.deepEqual(serialize(extractSettingsFromHardware(model, doc)), bytes);
});

test("a save of the eight-module lineup drops presets of DI8 in slot 1, writes the catalog option bytes of AI4-VI in slot 2, keeps slot 10 empty with its scan rate 1234 and raises timeout 50 to 100", () => {
  const doc = fullLineupDocument();
  const records = doc.sections.io.modules;
  records[0] = { ...records[0], terminalValues: [7, 8] }; // a discrete module with presets
  records[1] = { ...records[1], configData: null }; // a configurable module without option bytes
  records[9] = { ...records[9], id: idOf(di), scanRate: 1234 }; // beyond the model's eight slots
  doc.sections.comm = { ...doc.sections.comm, timeout: 50 };
  const model = liveModel().handler;
  const opened = parseSettingsFile(serialize(doc));
  applySettingsToHardware(opened, model);
  const saved = parseSettingsFile(serialize(extractSettingsFromHardware(model, opened))).sections;
  assert.deepEqual(saved.io.modules[0].terminalValues, [], "presets of a discrete module are not saved");
  assert.deepEqual(Array.from(saved.io.modules[1].configData), defaultConfig(configurable), "catalog defaults are saved");
  assert.deepEqual([saved.io.modules[9].id, saved.io.modules[9].scanRate], [0, 1234], "slot 10 is saved empty with its own fields");
  assert.equal(saved.comm.timeout, 100);
});

test("opening a document without modules empties the working lineup", () => {
  const model = liveModel().handler;
  model.setModule(1, di);
  model.setModule(2, ao);
  const doc = parseSettingsFile(template);
  delete doc.sections.io;
  delete doc.sections.hw;
  applySettingsToHardware(doc, model);
  assert.deepEqual([model.getMaxSlotWithModule(), model.getModuleIdAtSlot(1), model.getCPUName()], [0, 0, "HV1-QJ"]);
});
