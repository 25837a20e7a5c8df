// Catalog lookups: every other page module reads modules, status-bit kinds and option fields through these.
import { CATALOG } from "./catalogData.mjs";
import { IO_TYPE_UNKNOWN } from "./constants.mjs";
import { idValue } from "./ids.mjs";

export { PRODUCT_PAGE_PREFIX } from "./catalogData.mjs";

export const modules = CATALOG;

export const msts = Object.freeze({
  ESCP: Object.freeze({ tag: "ESCP Error", base: 1 }),
  MF: Object.freeze({ tag: "Module Failed", base: 25 }),
  MNR: Object.freeze({ tag: "Module Not Ready", base: 27 }),
  M24: Object.freeze({ tag: "Missing 24v", base: 26 }),
  BOC: Object.freeze({ tag: "Burn Out", base: 41 }),
  URC: Object.freeze({ tag: "Under Range", base: 57 }),
  ORC: Object.freeze({ tag: "Over Range", base: 89 }),
});

function configRow(name, base, display) {
  return Object.freeze({ name, base, display: Object.freeze(display.map((list) => Object.freeze(list))) });
}

export const config = Object.freeze({
  resolution: configRow("Resolution", 0x0000, [
    ["12 bit", "14 bit", "16 bit"],
    ["N/A", "N/A", "16 bit"],
  ]),
  range: configRow("Range", 0x2000, [
    ["J", "K", "E", "R", "S", "T", "B", "N", "C", "0-39mV", "+/- 39mV", "+/- 78mV", "0-156mV", "+/- 156mV", "0-1.25V"],
    ["2252", "10K-AN", "10K-CP", "5K", "3K", "1.8K"],
    [
      "jPt100", "Pt100", "Pt1000", "10 Ohms Cu", "25 Ohms Cu", "120 Ohms Ni", "0-10000 Ohms", "0-6250 Ohms",
      "0-3125 Ohms", "0-1562.5 Ohms", "0-781.25 Ohms", "0-390.625 Ohms", "0-195.3125 Ohms",
    ],
    ["+/- 10v", "0-10v", "0-5v", "0-20ma", "+/- 5v"],
  ]),
  enable: configRow("Channel Enable", 0x4000, [
    ["Channel 1", "Channels 1-2", "Channels 1-3", "Channels 1-4", "Channels 1-5", "Channels 1-6", "Channels 1-7", "Channels 1-8"],
  ]),
  SF1: configRow("Channel Settings", 0x6000, [
    [
      "N/A", "°C Low Burnout/Temp", "N/A", "°C High Burnout/Temp",
      "N/A", "°F Low Burnout/Temp", "N/A", "°F High Burnout/Temp",
    ],
  ]),
  SF2: configRow("Digital Filter", 0x8000, [
    ["N/A", "N/A", "33Hz/16bit/61ms", "N/A", "470Hz/14bit/4ms"],
    ["120ms", "4ms"],
  ]),
  SF4: configRow("Digital Filter", 0xc020, [["Enable", "Disable"]]),
});

let curProdLine = "HV1";

export function getCurProdLine() {
  return curProdLine;
}

export function setProductLine(line) {
  curProdLine = line;
}

// Only a table's own keys count, so codes such as "__proto__" or "constructor" find nothing.
function own(table, key) {
  return table != null && typeof key === "string" && Object.hasOwn(table, key) ? table[key] : null;
}

function kindTable(line, kind) {
  return own(own(CATALOG, line), kind);
}

function ioRecord(code, line) {
  return own(kindTable(line, "modules"), code);
}

export function getProductLine(line) {
  return own(CATALOG, line);
}

export function getMSTList() {
  return msts;
}

export function getPowerSupply(line, code) {
  return own(kindTable(line, "power"), code);
}

export function getModule(line, code) {
  return ioRecord(code, line);
}

export function getNameById(kind, id, line = curProdLine) {
  const table = kindTable(line, kind);
  const wanted = idValue(id);
  if (table == null || wanted === 0) return null;
  for (const [code, record] of Object.entries(table)) {
    if (idValue(record.id) === wanted) return code;
  }
  return null;
}

export function getModuleById(kind, id, line = curProdLine) {
  return getNameById(kind, id, line);
}

export function getModuleId(kind, code, line = curProdLine) {
  return own(kindTable(line, kind), code)?.id ?? 0;
}

export function getModuleDesc(line, kind, code) {
  return own(kindTable(line, kind), code)?.desc ?? null;
}

export function getModuleType(code, line = curProdLine) {
  return ioRecord(code, line)?.type ?? IO_TYPE_UNKNOWN;
}

export function getModulePoints(code, line = curProdLine) {
  const record = ioRecord(code, line);
  return record ? [record.points[0], record.points[1]] : [0, 0];
}

export function getModuleMSTSize(code, line = curProdLine) {
  return ioRecord(code, line)?.mst.size ?? 0;
}

export function getModuleUsedMSTLen(code, line = curProdLine) {
  return ioRecord(code, line)?.mst.active.length ?? 0;
}

export function getModuleMSTEntry(code, i, line = curProdLine) {
  const active = ioRecord(code, line)?.mst.active;
  return active && Number.isInteger(i) && i >= 0 && i < active.length ? active[i] : null;
}

export function getConfigByType(key) {
  return own(config, key);
}

export function getConfigByBaseValue(v) {
  for (const [key, row] of Object.entries(config)) {
    if ((row.base & 0xf000) === v) return key;
  }
  return "";
}

export function moduleHasConfig(code, line = curProdLine) {
  return ioRecord(code, line)?.cfg != null;
}

export function getModuleCfg(code, line = curProdLine) {
  return ioRecord(code, line)?.cfg ?? null;
}

export function getModuleCfgField(line, code, group) {
  if (group !== "global" && group !== "channels") return null;
  return own(getModuleCfg(code, line), group);
}

export function getModuleCfgPadding(code, line = curProdLine) {
  return getModuleCfg(code, line)?.padding ?? null;
}

export function getModuleURL(code, line = curProdLine) {
  return ioRecord(code, line)?.URL ?? "";
}

const PICKER_HEADERS = ["Discrete Inputs", "Analog Inputs", "Discrete Outputs", "Analog Outputs", null, null, "Discrete Combo", "Analog Combo", null];
const pickerLists = new Map();

// Built once per line and reused for as long as the page lives.
export function getModuleList(line) {
  if (pickerLists.has(line)) return pickerLists.get(line);
  const groups = PICKER_HEADERS.map((header) => (header ? [Object.freeze({ display: false, name: header })] : []));
  for (const [code, record] of Object.entries(kindTable(line, "modules") ?? {})) {
    groups[record.type]?.push(Object.freeze({ display: true, name: code }));
  }
  const list = Object.freeze(groups.flat());
  pickerLists.set(line, list);
  return list;
}
