// Tests of the .qjcfg writer: framing, header, encoders, number conversion and what a read-then-write gives back.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import * as writer from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { be32, hex, le32, section, zeros } from "../support/bytes.mjs";

const { serialize, SECTION_ORDER } = writer;


function fileOf(body, versionID = 2) {
  const head = [0, 0, 0, 0, ...le32(body.length), ...le32(1), ...le32(2), ...le32(3), ...le32(4), ...le32(versionID), 5, 0, 6, 0];
  const file = Uint8Array.from([...head, ...body]);
  const crc = writer.crc16(file, 32, file.length);
  file[0] = crc & 0xff;
  file[1] = crc >>> 8;
  return file;
}

// The framed sections of a written file, in file order: [code, payload bytes].
function sectionsOf(file) {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const out = [];
  for (let p = 32; p < file.length;) {
    const size = view.getUint32(p + 4);
    out.push([view.getUint32(p), file.subarray(p + 8, p + 8 + size)]);
    p += 8 + size;
  }
  return out;
}

const emptyRecord = { id: 0, scanRate: 0, ioType: 0 };
const ioDoc = (version, records, extra = {}) => ({ version, sections: { io: { buffers: [], modules: records } }, ...extra });
const ioPayloadOf = (doc) => sectionsOf(serialize(doc)).find(([code]) => code === 4)[1];

test("documents that are not records are refused", () => {
  for (const doc of [undefined, null, 5, "doc", []]) {
    assert.throws(() => serialize(doc), { message: "qjcfgSerializer: doc must be an object" }, String(doc));
  }
});

test("a document without sections is a bare header", () => {
  const file = serialize({ header: { startingAddress: 1, execAddress: 2, imageID: 3, dateCode: 4, versionID: 5, extFlags: 6, extLen: 7, checksum: 99, length: 99 } });
  assert.equal(hex(file), "ffff0000" + "00000000" + "01000000" + "02000000" + "03000000" + "04000000" + "05000000" + "0600" + "0700");
  assert.equal(hex(serialize({})), "ffff0000" + "00".repeat(28));
});

test("sections are written in the fixed order with the recomputed length and CRC", () => {
  const doc = {
    header: { versionID: 2 },
    sections: {
      io: { buffers: [], modules: [] },
      hw: { ps_id: 1, cpu_id: 2, base_id: 3 },
      comm: { timeout: 1000, shutdown: 0, protocol: 0, singleBuffer: 0, entries: [] },
      nic: { numNics: 0, types: [], nics: [] },
      dns: {}, eth2: {}, eth1: {},
    },
    _rawSections: { 8: [0x68, 0x76, 0], 9: [1, 2, 3] },
  };
  const file = serialize(doc);
  assert.deepEqual(SECTION_ORDER, [1, 2, 6, 7, 8, 3, 5, 4]);
  assert.deepEqual(sectionsOf(file).map(([code, payload]) => [code, payload.length]),
    [[1, 49], [2, 49], [6, 33], [7, 571], [8, 3], [3, 20], [5, 12], [4, 940]]);
  const view = new DataView(file.buffer);
  assert.equal(view.getUint32(4, true), file.length - 32);
  assert.equal(view.getUint32(0, true), writer.crc16(file, 32, file.length));
  assert.deepEqual(parseSettingsFile(file).sections.hw, { ps_id: 1, cpu_id: 2, base_id: 3 });
});

test("number conversion of every field", () => {
  const cases = [
    [-1, "ffffffff"], ["12", "0000000c"], [" 12 ", "0000000c"], ["0x7800FF81", "7800ff81"], ["abc", "00000000"],
    [undefined, "00000000"], [null, "00000000"], [3.9, "00000003"], [-3.9, "fffffffd"], [2 ** 32 + 5, "00000005"],
    [NaN, "00000000"], [Infinity, "00000000"],
  ];
  for (const [value, want] of cases) {
    const payload = writer.encodeHWSettings({ ps_id: value });
    assert.equal(hex(payload.subarray(0, 4)), want, `value ${String(value)}`);
  }
  const entry = writer.encodeCommSettings({ entries: [{ majId: 1, minId: 2, start: 0x12345, bit: -1, length: 3 }] });
  assert.equal(hex(entry.subarray(20)), "00000001" + "00000002" + "2345" + "ffff" + "00000003");
  assert.equal(writer.encodeIPSettings({ useDHCP: 257 })[0], 1);
});

test("address fields are fixed-size blocks", () => {
  const ip = writer.encodeIPSettings({ useDHCP: 1, ip: [192, 168, 1, 30], gateway: new Array(20).fill(7) });
  assert.equal(ip.length, 49);
  assert.equal(hex(ip.subarray(1, 17)), "c0a8011e" + "00".repeat(12));
  assert.equal(hex(ip.subarray(17, 33)), "00".repeat(16));
  assert.equal(hex(ip.subarray(33, 49)), "07".repeat(16), "a longer array is cut to its field");
  assert.equal(writer.encodeDNSSettings({}).length, 33);
  const nic = writer.encodeNICSettings({
    numNics: 2, types: [3, 3],
    nics: [
      { type: 9, ipv4: null, ipv6: null, ipv4DHCP: 1, ipv6DHCP: 0x01020304 },
      { ipv4: { ip: [10, 0, 0, 1], mask: [255, 0, 0, 0], gateway: [10, 0, 0, 254] }, ipv6: { ip: [0xfe, 0x80], mask: [64], gateway: [] } },
    ],
  });
  assert.equal(nic.length, 571);
  assert.equal(hex(nic.subarray(0, 11)), "02" + "0303" + "00".repeat(8), "types come from the types list only");
  assert.equal(hex(nic.subarray(11, 59)), "00".repeat(48), "a null ipv4 and ipv6 write zeros");
  assert.equal(hex(nic.subarray(59, 107)), "0a000001ff0000000a0000fe" + "fe80" + "00".repeat(14) + "40000000" + "00".repeat(16));
  assert.equal(hex(nic.subarray(491, 499)), "01000000" + "04030201", "DHCP flags are little-endian");
  assert.equal(hex(nic.subarray(499)), "00".repeat(72));
});

test("COMM section without entries still writes its count", () => {
  const payload = writer.encodeCommSettings({ timeout: 1000, shutdown: 2, protocol: 1, singleBuffer: 1 });
  assert.equal(hex(payload), "000003e8" + "00000002" + "00000001" + "00000001" + "00000000");
});

test("IO records follow the document version", () => {
  const record = {
    id: 0x7800aa01, scanRate: 2000, ioType: 2, ioInOffset: 1, ioInSize: 2, ioOutOffset: 3, ioOutSize: 4, mstOffset: 5, mstSize: 6,
    usedMSTs: new Array(16).fill(0xab), terminalValues: [-1, "12"], configData: [0x40, 0x07],
  };
  const cases = [
    { name: "version 0 ignores values and configuration", doc: ioDoc(0, [record]), size: 52, other: 52,
      tail: "00000001000000020000000300000004" + "0000000500000006" + "ab".repeat(16) },
    { name: "version 1, input type", doc: ioDoc(1, [record]), size: 64, other: 52,
      tail: "0000000100000002" + "0000000500000006" + "ab".repeat(16) + "00000008ffffffff0000000c" + "000000024007" + "0000" },
    { name: "version 1, output type", doc: ioDoc(1, [{ ...record, ioType: 3 }]), size: 64, other: 52,
      tail: "0000000300000004" + "0000000500000006" + "ab".repeat(16) + "00000008ffffffff0000000c" + "000000024007" + "0000" },
    { name: "version taken from the header", doc: { header: { versionID: 2 }, sections: { io: { modules: [record] } } }, size: 72, other: 60,
      tail: "00000001000000020000000300000004" + "0000000500000006" + "ab".repeat(16) + "00000008ffffffff0000000c" + "000000024007" + "0000" },
    { name: "no version at all", doc: { sections: { io: { modules: [record] } } }, size: 52, other: 52 },
  ];
  for (const { name, doc, size, other, tail } of cases) {
    const payload = ioPayloadOf(doc);
    assert.equal(payload.length, 40 + size + 14 * other, name);
    const first = hex(payload.subarray(40, 40 + size));
    assert.equal(first.slice(0, 24), "7800aa01" + "000007d0" + hex(be32(doc.sections.io.modules[0].ioType)), name);
    if (tail) assert.equal(first.slice(24), tail, name);
  }
  const odd = ioPayloadOf(ioDoc(2, [{ ...record, usedMSTs: [1, 2, 3] }]));
  assert.equal(hex(odd.subarray(40 + 36, 40 + 52)), "00".repeat(16), "usedMSTs of the wrong size write zeros");
  assert.equal(hex(ioPayloadOf(ioDoc(2, [])).subarray(0, 40)), "00".repeat(40), "missing buffer entries write zeros");
});

test("pad bytes come from the recorded payload when it reaches that far", () => {
  const three = { ...emptyRecord, configData: [1, 2, 3] };
  const padAt = 40 + 60 + 3; // the pad byte of record 1
  const recorded = zeros(40 + 64 + 14 * 60);
  recorded[padAt] = 0xee;
  const cases = [
    { name: "from the recorded payload", raw: { 4: recorded }, pad: "ee" },
    { name: "recorded payload too short", raw: { 4: recorded.slice(0, padAt) }, pad: "00" },
    { name: "no recorded payload", raw: undefined, pad: "00" },
  ];
  for (const { name, raw, pad } of cases) {
    const payload = ioPayloadOf(ioDoc(2, [three], raw ? { _rawSections: raw } : {}));
    assert.equal(hex(payload.subarray(40 + 52, 40 + 64)), "00000000" + "00000003" + "010203" + pad, name);
  }
  const four = ioPayloadOf(ioDoc(2, [{ ...emptyRecord, configData: [1, 2, 3, 4] }]));
  assert.equal(four.length, 40 + 64 + 14 * 60, "four bytes need no pad");
});

test("configuration blocks the reader cannot take back are refused", () => {
  assert.throws(() => serialize(ioDoc(2, [{ configData: new Array(256).fill(1) }])),
    /qjcfgSerializer: module record 1 has 256 configuration bytes; at most 255 are supported/);
  assert.equal(serialize(ioDoc(0, [{ configData: new Array(256).fill(1) }])).length, 32 + 8 + 40 + 15 * 52,
    "version 0 writes no configuration block");
});

test("recorded payloads stand in for absent members; DN is always raw", () => {
  const doc = {
    sections: { dn: { domainNames: ["ignored"] } },
    _rawSections: { 1: [9, 9], 8: [0x61, 0, 0x62], 4: [4, 4, 4], 42: [1] },
  };
  assert.deepEqual(sectionsOf(serialize(doc)).map(([code, p]) => [code, [...p]]), [[1, [9, 9]], [8, [0x61, 0, 0x62]], [4, [4, 4, 4]]]);
  assert.equal(sectionsOf(serialize({ sections: { dn: { domainNames: ["x"] } } })).length, 0);
});

test("serialize never changes its input", () => {
  const doc = parseSettingsFile(fileOf([
    ...section(1, zeros(3)),
    ...section(4, [...zeros(40), ...zeros(60 * 14), ...be32(1), ...zeros(52), ...be32(1), 7, 0xee, 0xee, 0xee]),
  ]));
  doc.sections.comm = { timeout: "1000", entries: [{ majId: "0x10" }] };
  const before = structuredClone(doc);
  serialize(doc);
  assert.deepEqual(doc, before);
});

test("read then write: what comes back", () => {
  const fullIo = [];
  for (let i = 0; i < 40; i++) fullIo.push(i);
  for (let k = 0; k < 15; k++) {
    fullIo.push(...be32(k), ...be32(2000), ...be32(2), ...zeros(16), ...be32(k), ...be32(4), ...zeros(16));
    fullIo.push(...be32(4), ...be32(0xffffffff)); // one terminal value
    const size = k % 5; // configuration sizes 0 to 4 with device-written pad bytes
    fullIo.push(...be32(size), ...new Array(size).fill(0x40 + k), ...new Array((4 - (size % 4)) % 4).fill(0xe0 + k));
  }
  const dn = [...new TextEncoder().encode("qj"), 0, 0x55, ...zeros(2560 - 4), 0x77, 0x88];
  const body = [
    ...section(4, fullIo),
    ...section(9, [1, 2]),
    ...section(3, [...be32(50), ...be32(0), ...be32(1), ...be32(0)]),
    ...section(3, [...be32(20), ...be32(2), ...be32(0), ...be32(1)]),
    ...section(1, [1, 192, 168]),
    ...section(8, dn),
    ...section(6, zeros(40).fill(6)),
  ];
  const input = fileOf(body);
  input[2] = 0xaa; // bytes 2 and 3 of the checksum word are written as zero
  const output = serialize(parseSettingsFile(input));
  const sections = new Map(sectionsOf(output));
  assert.deepEqual([...sections.keys()], [1, 6, 8, 3, 4], "fixed order, unknown code dropped, repeated code once");
  assert.equal(hex(output.subarray(0, 32)).slice(4, 8), "0000");
  assert.equal(hex(output.subarray(8, 32)), hex(input.subarray(8, 32)), "the other header fields unchanged");
  assert.equal(hex(sections.get(1)), "01c0a8" + "00".repeat(46), "short ETH payload filled out");
  assert.equal(hex(sections.get(6)), "06".repeat(33), "long DNS payload cut to its size");
  assert.equal(hex(sections.get(8)), hex(dn), "DN byte for byte");
  assert.equal(hex(sections.get(3)), "00000064" + "00000002" + "00000000" + "00000001" + "00000000", "timeout floor, count added");
  assert.equal(hex(sections.get(4)), hex(fullIo), "IO byte for byte, device pad bytes kept");
  // A second write of the written file changes nothing.
  assert.equal(hex(serialize(parseSettingsFile(output))), hex(output));
});

test("odd terminal-value sizes and trailing IO bytes are normalised", () => {
  const io = [...zeros(40)];
  io.push(...zeros(52), ...be32(6), ...be32(7), ...be32(8), ...be32(0));
  for (let k = 1; k < 15; k++) io.push(...zeros(60));
  io.push(0xde, 0xad);
  const payload = new Map(sectionsOf(serialize(parseSettingsFile(fileOf(section(4, io)))))).get(4);
  assert.equal(hex(payload.subarray(92, 96)), "00000008");
  assert.equal(payload.length, io.length - 2);
});
