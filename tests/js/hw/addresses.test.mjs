// Address computation and address texts on the five-slot lineup DI8-24N, AI4-VI, DO8-24N, AO4-VI, DC8-7 under the three addressing modes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { HardwareHandler } from "../../../dist/QJ_Desktop/js/hwInterface.js";
import { getMSTList, getProductLine } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";
import { IO_TYPE_AI, IO_TYPE_AO, IO_TYPE_DCOMBO, IO_TYPE_DI, IO_TYPE_DO } from "../../../dist/QJ_Desktop/js/hw/model.mjs";

const FIVE_SLOTS = ["HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N", "HV1-AO4-VI", "HV1-DC8-7"];
const STANDARD = [0, 0];
const CONTIGUOUS = [0, 1];
const EIP = [1, 0];

function lineup(codes, [protocol, addrtype] = STANDARD) {
  const handler = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  codes.forEach((code, i) => code && handler.setModule(i + 1, code));
  handler.loadCommSettings(protocol, 1000, 0, addrtype);
  return handler;
}

const seq = (count, text) => Array.from({ length: count }, (_, k) => text(k));
const module = (handler, slot) => handler.user.getBaseByIndex(0).modules[slot - 1];
const ioTexts = (handler, slot) => {
  const { protocol, addrtype } = handler.user.comms;
  return module(handler, slot).createModuleIOEntry(protocol, addrtype);
};
const mstRows = (handler, slot) => handler.getModuleMSTs(slot, 30).map((row) => [row.label, row.addr]);

const ranges = (labels, addr) => labels.map((label, i) => [label, addr(i)]);
const URC = seq(4, (k) => `Under Range Ch.${k + 1}`);
const ORC = seq(4, (k) => `Over Range Ch.${k + 1}`);

const EXPECTED = {
  "Modbus TCP non-contiguous": {
    mode: STANDARD,
    io: [
      [seq(8, (k) => String(100801 + k)), []],
      [seq(4, (k) => `${300009 + 2 * k}/${300010 + 2 * k}`), []],
      [[], seq(8, (k) => String(33 + k).padStart(6, "0"))],
      [[], seq(4, (k) => `${400005 + 2 * k}/${400006 + 2 * k}`)],
      [seq(8, (k) => String(100809 + k)), seq(7, (k) => String(41 + k).padStart(6, "0"))],
    ],
    msts: [
      [],
      ranges(["Module Failed", "Missing 24v", ...URC, ...ORC], (i) => String(100033 + i)),
      [],
      [["Module Failed", "100043"], ["Missing 24v", "100044"]],
      [],
    ],
    sysdata: ["300001", "300002", "100001", "100002", "300003", "300004", "300005", "300006", "000001"],
  },
  "Modbus TCP contiguous": {
    mode: CONTIGUOUS,
    io: [
      [seq(8, (k) => `400025.${k}`), []],
      [seq(4, (k) => `${400032 + 2 * k}/${400033 + 2 * k}`), []],
      [[], seq(8, (k) => `400040.${k}`)],
      [[], seq(4, (k) => `${400043 + 2 * k}/${400044 + 2 * k}`)],
      [seq(8, (k) => `400051.${k}`), seq(7, (k) => `400052.${k}`)],
    ],
    msts: [
      [],
      [
        ["Reserved", "400026"], ["Module Failed", "400027.8"], ["Missing 24v", "400027.9"], ["Reserved", "400028"],
        ...ranges(URC, (i) => `400029.${8 + i}`), ["Reserved", "400030"], ...ranges(ORC, (i) => `400031.${8 + i}`),
      ],
      [],
      [["Reserved", "400041"], ["Module Failed", "400042.8"], ["Missing 24v", "400042.9"]],
      [],
    ],
    sysdata: seq(9, (k) => String(400001 + k)),
  },
  "EtherNet/IP": {
    mode: EIP,
    io: [
      [seq(8, (k) => `32.${k}`), []],
      [["45-48", "49-52", "53-56", "57-60"], []],
      [[], seq(8, (k) => `16.${k}`)],
      [[], ["17-20", "21-24", "25-28", "29-32"]],
      [seq(8, (k) => `65.${k}`), seq(7, (k) => `33.${k}`)],
    ],
    msts: [
      [],
      [
        ["Reserved", " IN - 33 - 35"], ["Module Failed", " IN - 36.1"], ["Missing 24v", " IN - 36.2"],
        ["Reserved", " IN - 37 - 39"], ...ranges(URC, (i) => ` IN - 40.${i + 1}`),
        ["Reserved", " IN - 41 - 43"], ...ranges(ORC, (i) => ` IN - 44.${i + 1}`),
      ],
      [],
      [["Reserved", " IN - 61 - 63"], ["Module Failed", " IN - 64.1"], ["Missing 24v", " IN - 64.2"]],
      [],
    ],
    sysdata: ["IN: 0-1", "IN: 2-3", "IN: 4", "IN: 5", "IN: 6-7", "IN: 8", "IN: 9", "IN: 10-11", "OUT: 0"],
  },
};

test("point, status and system-data addresses of DI8-24N, AI4-VI, DO8-24N, AO4-VI, DC8-7 under Modbus TCP non-contiguous, contiguous and EtherNet/IP", () => {
  for (const [name, expected] of Object.entries(EXPECTED)) {
    const handler = lineup(FIVE_SLOTS, expected.mode);
    for (let slot = 1; slot <= 5; slot++) {
      assert.deepEqual(ioTexts(handler, slot), expected.io[slot - 1], `${name}: slot ${slot} points`);
      assert.deepEqual(mstRows(handler, slot), expected.msts[slot - 1], `${name}: slot ${slot} status rows`);
    }
    assert.deepEqual(handler.user.sysdata.map((_, i) => handler.user.getSysData(i)[1]), expected.sysdata, name);
    assert.deepEqual(handler.getSysdataAddresses().map((row) => row[1]), expected.sysdata, name);
  }
});

test("EtherNet/IP assembly sizes: 66/34 bytes for the five-slot lineup, 32/16 when empty, 68/34 with DI16 added", () => {
  const five = lineup(FIVE_SLOTS, EIP);
  assert.deepEqual([five.getInputSize(), five.getOutputSize()], [66, 34]);
  const empty = lineup([], EIP);
  assert.deepEqual([empty.getInputSize(), empty.getOutputSize()], [32, 16]);
  // Modbus keeps the sizes of the last EtherNet/IP computation; the lineup alone decides them.
  five.loadCommSettings(0, 1000, 0, 0);
  five.setModule(6, "HV1-DI16-24N");
  assert.deepEqual([five.getInputSize(), five.getOutputSize()], [66, 34]);
  assert.deepEqual(five.user.getBaseByIndex(0).getEipAssemblySizes(), [68, 34]);
  const fresh = lineup(FIVE_SLOTS, STANDARD);
  assert.deepEqual([fresh.getInputSize(), fresh.getOutputSize()], [12, 1]);
});

test("status rows carry point and bit, reserved rows neither", () => {
  const rows = lineup(FIVE_SLOTS, EIP).getModuleMSTs(2, 30);
  assert.deepEqual(rows[0], { point: 0, label: "Reserved", addr: " IN - 33 - 35", text: "Reserved:" + " ".repeat(21) + " IN - 33 - 35" });
  assert.equal(Object.hasOwn(rows[0], "bit"), false);
  assert.deepEqual([rows[4].point, rows[4].bit, rows[4].label], [1, 57, "Under Range Ch.1"]);
});

test("status row texts are padded to the caller's width", () => {
  const handler = lineup(FIVE_SLOTS, STANDARD);
  const cases = [
    [30, false, "Module Failed:" + " ".repeat(16) + "100033"],
    [40, false, "Module Failed:" + " ".repeat(26) + "100033"],
    [0, false, "Module Failed: 100033"],
    [0, true, "Module Failed:, 100033"],
    [14, false, "Module Failed:100033"],
    [13, false, "Module Failed: 100033"],
  ];
  for (const [width, csv, text] of cases) assert.equal(handler.getModuleMSTs(2, width, csv)[0].text, text, `${width} ${csv}`);
  assert.deepEqual(handler.getModuleMSTs(1, 30), []);
  assert.deepEqual(handler.getModuleMSTs(7, 30), []);
  assert.deepEqual(handler.getModuleMSTs(9, 30), []);
});

test("text-map lines of one direction", () => {
  const cases = [
    [STANDARD, 1, true, 40, "\tPoint 1:" + " ".repeat(31) + "100801\n"],
    [EIP, 1, true, 40, "\tPoint 1:" + " ".repeat(31) + "IN - 32.0\n"],
    [EIP, 3, false, 40, "\tPoint 1:" + " ".repeat(31) + "OUT - 16.0\n"],
    [STANDARD, 2, true, 30, "\tChannel 1:" + " ".repeat(19) + "300009/300010\n"],
    [CONTIGUOUS, 4, false, 0, "\tChannel 1: 400043/400044\n"],
  ];
  for (const [mode, slot, isInput, width, firstLine] of cases) {
    const handler = lineup(FIVE_SLOTS, mode);
    const text = module(handler, slot).createModuleIOText(mode[0], mode[1], isInput, width);
    const count = isInput ? module(handler, slot).inputCount : module(handler, slot).outputCount;
    assert.equal(text.split("\n").length - 1, count);
    assert.ok(text.startsWith(firstLine), JSON.stringify(text.slice(0, 60)));
  }
  const handler = lineup(FIVE_SLOTS, STANDARD);
  assert.equal(module(handler, 1).createModuleIOText(0, 0, false, 40), "");
  assert.ok(module(handler, 5).createModuleIOText(0, 0, false, 40).endsWith("\tPoint 7:" + " ".repeat(31) + "000047\n"));
});

test("slot address rows: headings, then points numbered from 1 in each direction", () => {
  const handler = lineup(FIVE_SLOTS, STANDARD);
  assert.deepEqual(handler.getModuleAddresses(5), [
    ["INPUTS", ""],
    ...seq(8, (k) => [k + 1, String(100809 + k)]),
    ["OUTPUTS", ""],
    ...seq(7, (k) => [k + 1, String(41 + k).padStart(6, "0")]),
  ]);
  assert.deepEqual(handler.getModuleAddresses(3)[0], ["OUTPUTS", ""]);
  assert.deepEqual(handler.getModuleAddresses(6), []);
  assert.deepEqual(handler.getModuleAddresses(0), []);
  assert.deepEqual(handler.getModuleAddresses(9), []);
});

test("the System Data block of the text map", () => {
  const names = [
    "Library Version (Major)", "Library Version (Minor)", "Run Switch State", "Active Error", "Current Error Code",
    "Current Error Count", "Current Connection Count", "Total Connection History", "Allow Outputs",
  ];
  const blanks = [17, 17, 24, 28, 22, 21, 16, 16, 27];
  const cases = [
    [STANDARD, 6, EXPECTED["Modbus TCP non-contiguous"].sysdata],
    [CONTIGUOUS, 6, EXPECTED["Modbus TCP contiguous"].sysdata],
    [EIP, 0, ["IN - 0-1", "IN - 2-3", "IN - 4", "IN - 5", "IN - 6-7", "IN - 8", "IN - 9", "IN - 10-11", "OUT - 0"]],
    [EIP, 3, ["IN - 000-001", "IN - 002-003", "IN - 004", "IN - 005", "IN - 006-007", "IN - 008", "IN - 009", "IN - 010-011", "OUT - 000"]],
  ];
  for (const [mode, pad, addresses] of cases) {
    const text = lineup([], mode).user.getSysDataText(40, pad);
    const lines = names.map((name, i) => `\t${name}:${" ".repeat(blanks[i])}${addresses[i]}\n`);
    assert.equal(text, "System Data:\n" + lines.join(""), `${mode} pad ${pad}`);
  }
});

test("system-data values outside 0 to 8", () => {
  const qj = lineup([], STANDARD).user;
  assert.deepEqual(qj.getSysData(9), ["", ""]);
  assert.deepEqual(qj.getSysData(-1), ["", ""]);
  assert.deepEqual(qj.getSysData(0), ["Library Version (Major)", "300001", "SWR-1535"]);
  assert.equal(qj.getSysDataAddress(8), 1);
  assert.equal(qj.getSysDataAddress(9), null);
});

test("function codes by module kind and mode", () => {
  const codes = (mode, slot) => {
    const handler = lineup(FIVE_SLOTS, mode);
    const m = module(handler, slot);
    const list = handler.user.getSupportedCodes(m.entrySize, m.getByteSize(true) > 0, m.getByteSize(false) > 0, handler.getModuleMSTs(slot, 30).length > 0);
    return list && list.map((row) => row.code);
  };
  const cases = [
    ["digital input", STANDARD, 1, ["02"]],
    ["analog input with status bits", STANDARD, 2, ["02", "04"]],
    ["digital output", STANDARD, 3, ["01", "05", "15"]],
    ["analog output with status bits", STANDARD, 4, ["02", "03", "06", "16"]],
    ["digital combo", STANDARD, 5, ["01", "02", "05", "15"]],
    ["contiguous input only", CONTIGUOUS, 1, ["03"]],
    ["contiguous analog input", CONTIGUOUS, 2, ["03"]],
    ["contiguous output", CONTIGUOUS, 3, ["03", "06", "16"]],
    ["contiguous combo", CONTIGUOUS, 5, ["03", "06", "16"]],
    ["EtherNet/IP", EIP, 1, null],
  ];
  for (const [name, mode, slot, expected] of cases) assert.deepEqual(codes(mode, slot), expected, name);
  assert.deepEqual(lineup([], CONTIGUOUS).user.getSupportedCodes(1, false, false, false), []);
  assert.deepEqual(lineup([], STANDARD).user.getSupportedCodes(1, true, false, false), [{ code: "02", desc: "Read Discrete Inputs" }]);
});

test("head addresses and connection points by type and mode", () => {
  const types = [IO_TYPE_DI, IO_TYPE_AI, IO_TYPE_DO, IO_TYPE_AO, IO_TYPE_DCOMBO];
  const cases = [
    [STANDARD, [100001, 300001, 1, 400001, 0]],
    [CONTIGUOUS, [400001, 400001, 400001, 400001, 400001]],
    [EIP, [101, 101, 102, 102, 102]],
  ];
  for (const [mode, heads] of cases) {
    const qj = lineup([], mode).user;
    assert.deepEqual(types.map((type) => qj.getHeadByType(type)), heads, JSON.stringify(mode));
  }
});

test("16-point digital input and odd point counts", () => {
  const di16 = lineup(["HV1-DI16-24N", "HV1-DI8-24N"], CONTIGUOUS);
  assert.deepEqual(ioTexts(di16, 1)[0], seq(16, (k) => `400025.${k}`));
  assert.equal(ioTexts(di16, 2)[0][0], "400026.0");
  const eip = lineup(["HV1-DI16-24N", "HV1-DI8-24N"], EIP);
  assert.deepEqual(ioTexts(eip, 1)[0], [...seq(8, (k) => `32.${k}`), ...seq(8, (k) => `33.${k}`)]);
  assert.equal(ioTexts(eip, 2)[0][0], "34.0");
  // Seven outputs: eight coils, one whole register, exactly one byte.
  const after = (mode) => ioTexts(lineup(["HV1-DC8-7", "HV1-DO8-24N"], mode), 2)[1][0];
  assert.equal(after(STANDARD), "000041");
  assert.equal(ioTexts(lineup(FIVE_SLOTS.concat("HV1-DO8-24N"), STANDARD), 6)[1][0], "000049");
  assert.equal(ioTexts(lineup(FIVE_SLOTS.concat("HV1-DO8-24N"), CONTIGUOUS), 6)[1][0], "400053.0");
  assert.equal(ioTexts(lineup(FIVE_SLOTS.concat("HV1-DO8-24N"), EIP), 6)[1][0], "34.0");
});

test("gaps inside the lineup take part with no points; slots above the mark are not visited", () => {
  const handler = lineup(["HV1-DI8-24N", null, "HV1-DI8-24N"], STANDARD);
  assert.equal(handler.getMaxSlotWithModule(), 3);
  assert.equal(ioTexts(handler, 3)[0][0], "100809");
  assert.deepEqual(ioTexts(handler, 2), [[], []]);
});

function allTexts(handler) {
  const out = [];
  for (let slot = 1; slot <= 8; slot++) out.push(ioTexts(handler, slot), handler.getModuleMSTs(slot, 40), handler.getModuleAddresses(slot));
  out.push(handler.getSysdataAddresses(), handler.user.getSysDataText(40, 6));
  return JSON.stringify(out);
}

test("switching the protocol or the addressing and back gives identical texts", () => {
  for (const mode of [STANDARD, CONTIGUOUS]) {
    const handler = lineup(FIVE_SLOTS, mode);
    const before = allTexts(handler);
    handler.loadCommSettings(1, 1000, 0, mode[1]);
    assert.notEqual(allTexts(handler), before);
    handler.loadCommSettings(0, 1000, 0, mode[1]);
    assert.equal(allTexts(handler), before);
    handler.loadCommSettings(0, 1000, 0, 1 - mode[1]);
    handler.loadCommSettings(0, 1000, 0, mode[1]);
    assert.equal(allTexts(handler), before);
  }
});

test("codes other than 0 and 1 read as EtherNet/IP and contiguous in every computation and text", () => {
  const cases = [
    ["protocol 2", [2, 0], EIP, [1, false]],
    ["protocol 0xFFFFFFFF", [0xffffffff, 0], EIP, [1, false]],
    ["addressing 2", [0, 2], CONTIGUOUS, [0, true]],
    ["addressing 7 under EtherNet/IP", [1, 7], EIP, [1, true]],
  ];
  for (const [name, odd, same, readings] of cases) {
    const a = lineup(FIVE_SLOTS, odd);
    const b = lineup(FIVE_SLOTS, same);
    assert.equal(allTexts(a), allTexts(b), name);
    assert.deepEqual([a.getInputSize(), a.user.getHeadByType(IO_TYPE_DO), a.user.getCommProtocol()], [b.getInputSize(), b.user.getHeadByType(IO_TYPE_DO), b.user.getCommProtocol()], name);
    assert.deepEqual(a.user.getSupportedCodes(1, true, true, false), b.user.getSupportedCodes(1, true, true, false), name);
    assert.deepEqual([a.getCommProtocolCode(), a.getCommAddrType()], readings, name);
    assert.deepEqual([a.user.comms.protocol, a.user.comms.addrtype], odd, `${name}: stored code kept`);
  }
  assert.equal(lineup([], [0, 3]).getCommAddrTypeString(), "Contiguous");
});
