// Configuration-word codec: default bytes of the option templates, encoding of selections, decoding.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  buildModuleConfigBytes,
  defaultConfigEntries,
  getModuleDefaultCfgBytes,
  parseModuleConfiguration,
  parseModuleConfigurationBytes,
} from "../../../dist/QJ_Desktop/js/hw/codec.mjs";
import { getModuleCfg } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";

const hex = (text) => text.split(" ").map((b) => Number.parseInt(b, 16));
const entry = (type, Index, Selection) => ({ type, Index, Selection });

test("default configuration bytes, byte for byte", () => {
  const cases = [
    ["thermocouple with four padding pairs", "HV1-AI4-TC", "40 03 60 01 21 00 22 00 23 00 24 00 00 00 00 00 00 00 00 00"],
    ["thermocouple without padding", "HV1-AI4-TCM", "40 03 60 01 21 00 22 00 23 00 24 00"],
    [
      "voltage and current input",
      "HV1-AI4-VI",
      "40 03 01 02 21 00 C1 20 02 02 22 00 C2 20 03 02 23 00 C3 20 04 02 24 00 C4 20",
    ],
    ["8-channel enable-only input", "HV1-AI8-V", "40 07"],
    ["4-channel enable-only output", "HV1-AO4-C", "40 03"],
    ["hidden enable of an analog combo", "HV1-AC4-2", "40 03"],
    ["thermistor", "HV1-AI4-THM", "40 03 60 01 20 00 80 00"],
    ["RTD", "HV1-AI4-RTD", "40 03 60 01 20 01 80 02"],
  ];
  for (const [name, code, bytes] of cases) assert.deepEqual(getModuleDefaultCfgBytes(code), hex(bytes), name);
  assert.equal(getModuleDefaultCfgBytes("HV1-AI4-VI").length, 26);
  assert.equal(getModuleDefaultCfgBytes("HV1-DI8-24N"), null);
  assert.equal(getModuleDefaultCfgBytes("HV1-NOPE"), null);
});

test("the default entry list runs over groups, indexes and fields in template order", () => {
  assert.deepEqual(defaultConfigEntries(getModuleCfg("HV1-AI4-TC")), [
    entry("enable", 0, 3),
    entry("SF1", 0, 1),
    entry("range", 1, 0),
    entry("range", 2, 0),
    entry("range", 3, 0),
    entry("range", 4, 0),
  ]);
  const entries = defaultConfigEntries(getModuleCfg("HV1-AI4-TC"));
  assert.deepEqual(buildModuleConfigBytes(entries, "HV1-AI4-TC"), getModuleDefaultCfgBytes("HV1-AI4-TC"));
});

test("encoding: base OR index << 8 OR selection, high byte first, padding only with a code", () => {
  const cases = [
    ["SF4 Disable on channel 2", [entry("SF4", 2, 1)], "C2 21"],
    ["selection given as decimal text", [entry("range", 3, "12")], "23 0C"],
    ["global enable", [entry("enable", 0, 7)], "40 07"],
    ["filter list 1", [entry("SF2", 0, 1)], "80 01"],
    ["no entries", [], ""],
  ];
  for (const [name, entries, bytes] of cases) {
    assert.deepEqual(parseModuleConfiguration(entries), bytes ? hex(bytes) : [], name);
  }
  assert.deepEqual(buildModuleConfigBytes([entry("enable", 0, 3)], "HV1-AI4-TC"), hex("40 03 00 00 00 00 00 00 00 00"));
  assert.deepEqual(buildModuleConfigBytes([entry("enable", 0, 3)], "HV1-AI4-TCM"), hex("40 03"));
});

test("decoding: type from the top nibble, index less one above 0, selection from the low nibble", () => {
  assert.deepEqual(parseModuleConfigurationBytes(getModuleDefaultCfgBytes("HV1-AI4-TC")), [
    entry("enable", 0, 3),
    entry("SF1", 0, 1),
    entry("range", 0, 0),
    entry("range", 1, 0),
    entry("range", 2, 0),
    entry("range", 3, 0),
    entry("resolution", 0, 0),
    entry("resolution", 0, 0),
    entry("resolution", 0, 0),
    entry("resolution", 0, 0),
  ]);
  const vi = parseModuleConfigurationBytes(getModuleDefaultCfgBytes("HV1-AI4-VI"));
  assert.deepEqual(vi.slice(0, 4), [entry("enable", 0, 3), entry("resolution", 0, 2), entry("range", 0, 0), entry("SF4", 0, 0)]);
  assert.deepEqual(vi.at(-1), entry("SF4", 3, 0));
  const cases = [
    ["SF4 Disable", "C2 21", [entry("SF4", 1, 1)]],
    ["missing last byte", "40", [entry("enable", 0, 0)]],
    ["word of no field type", "A1 05", [entry("", 0, 5)]],
  ];
  for (const [name, bytes, entries] of cases) assert.deepEqual(parseModuleConfigurationBytes(hex(bytes)), entries, name);
  assert.deepEqual(parseModuleConfigurationBytes(null), []);
  assert.deepEqual(parseModuleConfigurationBytes(undefined), []);
  assert.deepEqual(parseModuleConfigurationBytes(Uint8Array.from([0x40, 0x07])), [entry("enable", 0, 7)]);
});
