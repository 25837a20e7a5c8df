// Catalog of line HV1: its counts and shape rules, the lookups and their "not found" results, the picker list.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as catalog from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";
import {
  IO_TYPE_ACOMBO,
  IO_TYPE_AI,
  IO_TYPE_AO,
  IO_TYPE_DCOMBO,
  IO_TYPE_DI,
  IO_TYPE_DO,
  IO_TYPE_UNKNOWN,
} from "../../../dist/QJ_Desktop/js/hw/constants.mjs";

const line = catalog.getProductLine("HV1");
const ioModules = Object.entries(line.modules);
const ID_TEXT = /^0x[0-9A-F]{8}$/;

function countBy(values) {
  const counts = {};
  for (const value of values) counts[value] = (counts[value] ?? 0) + 1;
  return counts;
}

test("line HV1 holds the kinds and record counts of the product line", () => {
  assert.deepEqual(Object.keys(line), ["cpus", "remotes", "power", "bases", "modules"]);
  assert.deepEqual(
    Object.fromEntries(Object.entries(line).map(([kind, table]) => [kind, Object.keys(table).length])),
    { cpus: 4, remotes: 1, power: 10, bases: 1, modules: 38 },
  );
  assert.equal(line.cpus["HV1-QJ"].id, "0x7800FF81");
  assert.equal(catalog.getProductLine("HV2"), null);
});

test("every catalog id is an upper-case 8-digit hex text, unique over the whole catalog", () => {
  const ids = Object.values(line).flatMap((table) => Object.values(table).map((record) => record.id));
  for (const id of ids) assert.match(id, ID_TEXT);
  assert.equal(new Set(ids.map((id) => Number.parseInt(id, 16))).size, ids.length);
});

test("I/O modules: type, format and status-block counts", () => {
  const types = countBy(ioModules.map(([, m]) => m.type));
  assert.deepEqual(types, {
    [IO_TYPE_DI]: 7,
    [IO_TYPE_AI]: 11,
    [IO_TYPE_DO]: 10,
    [IO_TYPE_AO]: 4,
    [IO_TYPE_DCOMBO]: 4,
    [IO_TYPE_ACOMBO]: 2,
  });
  assert.deepEqual(countBy(ioModules.map(([, m]) => m.mst.size)), { 0: 21, 96: 13, 32: 4 });
  assert.deepEqual(countBy(ioModules.map(([, m]) => m.format)), { bool: 21, S32: 13, F32: 4 });
  const digital = new Set([IO_TYPE_DI, IO_TYPE_DO, IO_TYPE_DCOMBO]);
  for (const [code, m] of ioModules) assert.equal(m.format === "bool", digital.has(m.type), code);
});

test("I/O module rows follow the record shape", () => {
  const msts = catalog.getMSTList();
  for (const [code, m] of ioModules) {
    assert.match(code, /^HV1-[A-Z0-9-]+$/);
    assert.ok(typeof m.desc === "string" && m.desc.length > 0, code);
    assert.ok(Array.isArray(m.shortDesc) && m.shortDesc.length === 2, code);
    assert.ok([8, 10, 18].includes(m.labels.length), `${code} has ${m.labels.length} labels`);
    for (const label of m.labels) {
      assert.equal(typeof label.label, "string");
      assert.equal(typeof label.common, "boolean");
      assert.equal(typeof label.light, "boolean");
      assert.ok(label.point === null || Number.isInteger(label.point), code);
    }
    const [inputs, outputs] = m.points;
    assert.ok(inputs >= 0 && inputs <= 16 && outputs >= 0 && outputs <= 16 && inputs + outputs > 0, code);
    assert.equal(inputs > 0 && outputs > 0, m.type === IO_TYPE_DCOMBO || m.type === IO_TYPE_ACOMBO, code);
    assert.equal(m.URL, "https://products.example/hv1/" + code.toLowerCase());
    // Status runs lie inside the block, in ascending bit order.
    let lastBit = 0;
    for (const run of m.mst.active) {
      assert.ok(Object.hasOwn(msts, run.type), `${code}: ${run.type}`);
      assert.ok(run.start <= run.end && run.end <= Math.max(inputs, outputs), code);
      assert.ok(run.start > 0 || run.end === 0, code);
      const first = msts[run.type].base;
      const last = first + run.end - run.start;
      assert.ok(first > lastBit && last <= m.mst.size, `${code}: ${run.type} bits ${first}-${last}`);
      lastBit = last;
    }
    assert.equal(m.mst.size === 0, m.mst.active.length === 0, code);
  }
});

function templateKind(template) {
  const fields = (group) => template[group]?.fields.map((f) => f.type).join(",") ?? "";
  return `${fields("global")}|${fields("channels")}|${template.padding?.length ?? 0}`;
}

test("the 13 option templates are of the listed kinds", () => {
  const templates = ioModules.filter(([, m]) => m.cfg).map(([code, m]) => [code, m]);
  assert.equal(templates.length, 13);
  assert.deepEqual(countBy(templates.map(([, m]) => templateKind(m.cfg))), {
    "enable||0": 8,
    "enable|resolution,range,SF4|0": 1,
    "enable,SF1,range,SF2||0": 2,
    "enable,SF1|range|4": 1,
    "enable,SF1|range|0": 1,
  });
  for (const [code, m] of templates) {
    const { global, channels } = m.cfg;
    assert.deepEqual([global.start, global.end], [0, 0], code);
    if (channels) assert.deepEqual([channels.start, channels.end], [1, 4], code);
    for (const f of [...global.fields, ...(channels?.fields ?? [])]) {
      const list = catalog.getConfigByType(f.type).display[f.display];
      assert.ok(f.opts <= list.length && f.default < f.opts && list[f.default] !== "N/A", `${code} ${f.type}`);
    }
  }
  const enableOnly = templates.filter(([, m]) => templateKind(m.cfg) === "enable||0");
  for (const [code, m] of enableOnly) {
    const [enable] = m.cfg.global.fields;
    assert.ok(enable.opts === 4 || enable.opts === 8, code);
    assert.equal(enable.default, enable.opts - 1, code);
    assert.equal(enable.visible, m.type !== IO_TYPE_ACOMBO, code);
  }
  assert.equal(enableOnly.filter(([, m]) => m.type === IO_TYPE_ACOMBO).length, 2);
  const [[, vi]] = templates.filter(([, m]) => templateKind(m.cfg) === "enable|resolution,range,SF4|0");
  assert.deepEqual(
    vi.cfg.channels.fields.map((f) => [f.type, f.display, f.default, f.visible]),
    [["resolution", 1, 2, false], ["range", 3, 0, true], ["SF4", 0, 0, false]],
  );
  const thermocouples = templates.filter(([, m]) => templateKind(m.cfg).startsWith("enable,SF1|range"));
  for (const [code, m] of thermocouples) assert.deepEqual(m.cfg.channels.fields.map((f) => [f.display, f.opts]), [[0, 15]], code);
  const ranged = templates.filter(([, m]) => templateKind(m.cfg) === "enable,SF1,range,SF2||0");
  assert.deepEqual(ranged.map(([, m]) => m.cfg.global.fields[2].display).sort(), [1, 2]);
});

test("the catalog holds the module shapes the lineup tests use: DI8, DI16, AI4 with two status layouts, DO8, AO4, DC8/7 and the 8-label simulator", () => {
  const shape = (m) => ({
    type: m.type,
    points: m.points,
    mst: m.mst.size,
    runs: m.mst.active.map((r) => `${r.type} ${r.start}-${r.end}`).join(", "),
  });
  const wanted = [
    { type: IO_TYPE_DI, points: [8, 0], mst: 0, runs: "" },
    { type: IO_TYPE_DI, points: [16, 0], mst: 0, runs: "" },
    { type: IO_TYPE_AI, points: [4, 0], mst: 96, runs: "MF 0-0, M24 0-0, URC 1-4, ORC 1-4" },
    { type: IO_TYPE_DO, points: [0, 8], mst: 0, runs: "" },
    { type: IO_TYPE_AO, points: [0, 4], mst: 32, runs: "MF 0-0, M24 0-0" },
    { type: IO_TYPE_DCOMBO, points: [8, 7], mst: 0, runs: "" },
    { type: IO_TYPE_AI, points: [4, 0], mst: 96, runs: "MF 0-0, MNR 0-0, BOC 1-4, URC 1-4, ORC 1-4" },
  ];
  const shapes = ioModules.map(([, m]) => shape(m));
  for (const w of wanted) assert.ok(shapes.some((s) => JSON.stringify(s) === JSON.stringify(w)), JSON.stringify(w));
  assert.equal(line.modules["HV1-SWITCHBOX"].labels.length, 8);
  assert.equal(line.modules["HV1-SWITCHBOX"].type, IO_TYPE_DI);
});

test("the three supplies with terminal texts carry them exactly", () => {
  assert.deepEqual(catalog.getPowerSupply("HV1", "HV1-MAINS48").wireDesc, [
    ["100-240V 48VA", "50-60Hz", "125VDC, 20W"], ["AC(L)", "DC"], ["AC(N)", "DC(-V)"], ["⏚ G"], ["⏚ LG"],
  ]);
  assert.deepEqual(catalog.getPowerSupply("HV1", "HV1-MAINS74").wireDesc, [
    ["100-240V 74VA", "50-60Hz", "125VDC, 33W"], ["AC(L)", "DC"], ["AC(N)", "DC(-V)"], ["⏚ G"], ["⏚ LG"],
  ]);
  assert.deepEqual(catalog.getPowerSupply("HV1", "HV1-LOWV21").wireDesc, [["12-24V 21W"], ["+V"], ["-V"], ["⏚ G"], ["⏚ LG"]]);
  assert.equal(Object.values(line.power).filter((s) => s.wireDesc).length, 3);
});

test("the catalog is read-only", () => {
  assert.throws(() => {
    line.modules["HV1-DI8-24N"].points[0] = 9;
  }, TypeError);
  assert.throws(() => {
    catalog.getModuleList("HV1").push({});
  }, TypeError);
});

test("ids match by numeric value whether given as text or number", () => {
  const cases = [
    ["cpus", "0x7800FF81", "HV1-QJ"],
    ["cpus", 2013331329, "HV1-QJ"],
    ["cpus", "0x7800ff81", "HV1-QJ"],
    ["modules", "0x78120001", "HV1-AI4-VI"],
    ["modules", 0x78120001, "HV1-AI4-VI"],
    ["power", "0x7800FD01", "HV1-MAINS48"],
    ["modules", "0x7800FF81", null],
    ["cpus", 0, null],
    ["cpus", "0x00000000", null],
    ["cpus", "not an id", null],
    ["nothing", "0x7800FF81", null],
    ["__proto__", "0x7800FF81", null],
  ];
  for (const [kind, id, code] of cases) {
    assert.equal(catalog.getNameById(kind, id), code, `${kind} ${id}`);
    assert.equal(catalog.getModuleById(kind, id), code, `${kind} ${id}`);
  }
  assert.equal(catalog.getNameById("cpus", 2013331329, "HV2"), null);
});

test("unknown codes give each lookup's not-found result", () => {
  for (const code of ["HV1-NOPE", "__proto__", "constructor", "toString", "hasOwnProperty", "", null, undefined]) {
    const label = String(code);
    assert.equal(catalog.getModule("HV1", code), null, label);
    assert.equal(catalog.getPowerSupply("HV1", code), null, label);
    assert.equal(catalog.getModuleId("modules", code), 0, label);
    assert.equal(catalog.getModuleDesc("HV1", "modules", code), null, label);
    assert.equal(catalog.getModuleType(code), IO_TYPE_UNKNOWN, label);
    assert.deepEqual(catalog.getModulePoints(code), [0, 0], label);
    assert.equal(catalog.getModuleMSTSize(code), 0, label);
    assert.equal(catalog.getModuleUsedMSTLen(code), 0, label);
    assert.equal(catalog.getModuleMSTEntry(code, 0), null, label);
    assert.equal(catalog.moduleHasConfig(code), false, label);
    assert.equal(catalog.getModuleCfg(code), null, label);
    assert.equal(catalog.getModuleCfgField("HV1", code, "global"), null, label);
    assert.equal(catalog.getModuleCfgPadding(code), null, label);
    assert.equal(catalog.getModuleURL(code), "", label);
    assert.equal(catalog.getConfigByType(code), null, label);
  }
  assert.equal(catalog.getModule("__proto__", "HV1-DI8-24N"), null);
  assert.equal(catalog.getModuleId("constructor", "HV1-QJ"), 0);
});

test("lookups of known codes", () => {
  assert.equal(catalog.getModuleId("cpus", "HV1-QJ"), "0x7800FF81");
  assert.equal(catalog.getModuleType("HV1-DC8-7"), IO_TYPE_DCOMBO);
  assert.deepEqual(catalog.getModulePoints("HV1-DC8-7"), [8, 7]);
  assert.equal(catalog.getModuleMSTSize("HV1-AI4-TC"), 96);
  assert.equal(catalog.getModuleUsedMSTLen("HV1-AI4-TC"), 5);
  assert.deepEqual(catalog.getModuleMSTEntry("HV1-AI4-TC", 2), { type: "BOC", start: 1, end: 4 });
  assert.equal(catalog.getModuleMSTEntry("HV1-AI4-TC", 5), null);
  assert.equal(catalog.getModuleCfgField("HV1", "HV1-AI4-TC", "channels").end, 4);
  assert.equal(catalog.getModuleCfgField("HV1", "HV1-AI4-TC", "padding"), null);
  assert.deepEqual(catalog.getModuleCfgPadding("HV1-AI4-TC"), [[0, 0], [0, 0], [0, 0], [0, 0]]);
  assert.equal(catalog.getModuleCfgPadding("HV1-AI4-TCM"), null);
  assert.equal(catalog.getModuleDesc("HV1", "cpus", "HV1-QJ"), null);
  assert.equal(catalog.getModuleURL("HV1-SWITCHBOX"), "https://products.example/hv1/hv1-switchbox");
});

test("status kinds and option fields", () => {
  assert.deepEqual(
    Object.entries(catalog.getMSTList()).map(([key, kind]) => `${key} ${kind.tag} ${kind.base}`),
    ["ESCP ESCP Error 1", "MF Module Failed 25", "MNR Module Not Ready 27", "M24 Missing 24v 26", "BOC Burn Out 41", "URC Under Range 57", "ORC Over Range 89"],
  );
  assert.deepEqual(
    Object.entries(catalog.config).map(([key, row]) => [key, row.name, row.base, row.display.map((list) => list.length)]),
    [
      ["resolution", "Resolution", 0x0000, [3, 3]],
      ["range", "Range", 0x2000, [15, 6, 13, 5]],
      ["enable", "Channel Enable", 0x4000, [8]],
      ["SF1", "Channel Settings", 0x6000, [8]],
      ["SF2", "Digital Filter", 0x8000, [5, 2]],
      ["SF4", "Digital Filter", 0xc020, [2]],
    ],
  );
  const cases = [[0x0000, "resolution"], [0x2000, "range"], [0x4000, "enable"], [0x6000, "SF1"], [0x8000, "SF2"], [0xc000, "SF4"], [0xa000, ""], [0xc020, ""]];
  for (const [value, key] of cases) assert.equal(catalog.getConfigByBaseValue(value), key, value.toString(16));
  assert.equal(catalog.config.SF1.display[0][1], "°C Low Burnout/Temp");
  assert.equal(catalog.config.range.display[2][12], "0-195.3125 Ohms");
});

test("the picker list: six headers, each followed by its modules in catalog order, built once", () => {
  const list = catalog.getModuleList("HV1");
  assert.equal(list.length, 44);
  assert.equal(catalog.getModuleList("HV1"), list);
  const headers = list.filter((entry) => !entry.display).map((entry) => entry.name);
  assert.deepEqual(headers, ["Discrete Inputs", "Analog Inputs", "Discrete Outputs", "Analog Outputs", "Discrete Combo", "Analog Combo"]);
  assert.equal(list[0].display, false);
  const typeOrder = [IO_TYPE_DI, IO_TYPE_AI, IO_TYPE_DO, IO_TYPE_AO, IO_TYPE_DCOMBO, IO_TYPE_ACOMBO];
  const expected = typeOrder.flatMap((type, i) => [
    { display: false, name: headers[i] },
    ...ioModules.filter(([, m]) => m.type === type).map(([code]) => ({ display: true, name: code })),
  ]);
  assert.deepEqual(list, expected);
});

test("the product line the lookups use by default can be switched", () => {
  assert.equal(catalog.getCurProdLine(), "HV1");
  catalog.setProductLine("HV2");
  try {
    assert.equal(catalog.getModuleId("cpus", "HV1-QJ"), 0);
    assert.equal(catalog.getModuleId("cpus", "HV1-QJ", "HV1"), "0x7800FF81");
  } finally {
    catalog.setProductLine("HV1");
  }
});
