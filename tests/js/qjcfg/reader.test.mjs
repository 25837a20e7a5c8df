// Tests of the .qjcfg reader: header and CRC checks, the section walk, every payload reader and the record layouts.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as reader from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import * as writer from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { be16, be32, le32, section, zeros } from "../support/bytes.mjs";
import { referenceCrc16 as slowCrc } from "../support/crc.mjs";

const { parseSettingsFile, verifyCRC, formatHexID, SettingsFileError } = reader;

// A whole file: little-endian header with a correct CRC unless told otherwise, then the body and any trailer.
function makeFile(body, { versionID = 2, length = body.length, crc, crcHigh = 0, trailer = [] } = {}) {
  const header = [
    ...le32(((crcHigh & 0xffff) << 16 | (crc ?? slowCrc(body))) >>> 0),
    ...le32(length), ...le32(0x11), ...le32(0x22), ...le32(0x33), ...le32(0xe5070001), ...le32(versionID),
    0x44, 0x00, 0x55, 0x00,
  ];
  return Uint8Array.from([...header, ...body, ...trailer]);
}

const parseBody = (body, options) => parseSettingsFile(makeFile(body, options));

function assertFails(fn, pattern, label) {
  assert.throws(fn, (err) => err instanceof SettingsFileError && pattern.test(err.message), label);
}

test("CRC-16/MCRF4XX check value and table entries", () => {
  const digits = new TextEncoder().encode("123456789");
  assert.equal(writer.crc16(digits, 0, digits.length), 0x6f91);
  assert.equal(verifyCRC(makeFile([...digits], { crc: 0x6f91 }), digits.length), true);
  assert.equal(verifyCRC(makeFile([...digits], { crc: 0x6f92 }), digits.length), false);
  assert.equal(writer.crc16(digits, 0, 0), 0xffff, "an empty range has the initial value");
  for (const [index, value] of [[1, 0x1189], [128, 0x8408], [255, 0x0f78]]) {
    assert.equal(reader.crctab16[index], value, `entry ${index}`);
  }
  // Entry k is what one byte does to the register: from the initial 0xFFFF the byte k ^ 0xFF
  // gives 0x00FF ^ entry k, so the bitwise reference defines every entry.
  assert.equal(reader.crctab16.length, 256);
  for (let k = 0; k < 256; k++) assert.equal(reader.crctab16[k], slowCrc([k ^ 0xff]) ^ 0x00ff, `entry ${k}`);
  let seed = 7;
  for (let round = 0; round < 20; round++) {
    const data = Array.from({ length: 1 + round * 13 }, () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24);
    assert.equal(writer.crc16(data, 0, data.length), slowCrc(data), `random data of ${data.length} bytes`);
  }
  assert.equal(writer.crctab16, reader.crctab16, "reader and writer share one table");
});

test("header size, body bound and CRC are checked in order", () => {
  const cases = [
    { name: "empty file", file: new Uint8Array(0), error: /^Settings file is too small to contain a valid header\.$/ },
    { name: "31 bytes", file: makeFile([]).subarray(0, 31), error: /^Settings file is too small to contain a valid header\.$/ },
    { name: "body past the end, CRC also wrong", file: makeFile([1, 2, 3], { length: 4, crc: 0 }),
      error: /truncated: its header declares a body of 4 bytes but only 3 follow/ },
    { name: "length 0xFFFFFFFF", file: makeFile([], { length: 0xffffffff }), error: /declares a body of 4294967295 bytes/ },
    { name: "bad CRC", file: makeFile([], { crc: 0 }), error: /^Settings file CRC check failed\. The file may be corrupted\.$/ },
  ];
  for (const { name, file, error } of cases) assertFails(() => parseSettingsFile(file), error, name);
});

test("minimal 32-byte document and header pass-through", () => {
  const file = makeFile([], { versionID: 7 });
  assert.equal(file.length, 32);
  assert.deepEqual([file[0], file[1]], [0xff, 0xff]);
  const doc = parseSettingsFile(file);
  assert.deepEqual(doc.sections, {});
  assert.deepEqual(doc._rawSections, {});
  assert.equal(doc.version, 7);
  assert.deepEqual(doc.header, {
    checksum: 0xffff, length: 0, startingAddress: 0x11, execAddress: 0x22, imageID: 0x33,
    dateCode: 0xe5070001, versionID: 7, extFlags: 0x44, extLen: 0x55,
  });
});

test("CRC bytes 2 and 3 are not compared; bytes after the body are ignored", () => {
  const body = section(5, [...be32(1), ...be32(2), ...be32(3)]);
  const doc = parseSettingsFile(makeFile(body, { crcHigh: 0xbeef, trailer: [9, 9, 9, 9, 9] }));
  assert.equal(doc.header.checksum, ((0xbeef << 16) | slowCrc(body)) >>> 0);
  assert.deepEqual(doc.sections.hw, { ps_id: 1, cpu_id: 2, base_id: 3 });
  assert.deepEqual(Object.keys(doc._rawSections), ["5"]);
});

test("section walk: unknown codes skipped but recorded, a repeated code keeps the later payload", () => {
  const comm = (timeout) => [...be32(timeout), ...be32(1), ...be32(1), ...be32(0)];
  const body = [
    ...section(3, comm(500)),
    ...section(9, [7, 7, 7]),
    ...section(0, []),
    ...section(3, comm(2500)),
    ...section(0xffffffff, [1]),
  ];
  const doc = parseBody(body);
  assert.deepEqual(Object.keys(doc.sections), ["comm"]);
  assert.equal(doc.sections.comm.timeout, 2500);
  assert.deepEqual([...doc._rawSections[9]], [7, 7, 7]);
  assert.deepEqual([...doc._rawSections[0]], []);
  assert.deepEqual([...doc._rawSections[0xffffffff]], [1]);
  assert.deepEqual([...doc._rawSections[3]], comm(2500));
});

test("sections must lie inside the body", () => {
  const cases = [
    { name: "partial section header", body: [...section(9, []), 0, 0, 0, 5], error: /section header at body offset 8 runs past the end of the body/ },
    { name: "payload past body", body: [...be32(3), ...be32(20), ...zeros(10)], error: /section 3 at body offset 0 claims 20 payload bytes but only 10 remain/ },
    { name: "length 0xFFFFFFF8", body: [...be32(1), ...be32(0xfffffff8)], error: /claims 4294967288 payload bytes but only 0 remain/ },
  ];
  for (const { name, body, error } of cases) assertFails(() => parseBody(body), error, name);
  // A body shorter than the file keeps its sections inside the declared length.
  const body = section(9, [1, 2, 3, 4]);
  assertFails(() => parseSettingsFile(makeFile(body, { length: 10, crc: slowCrc(body.slice(0, 10)) })), /claims 4 payload bytes but only 2 remain/);
});

test("COMM section: timeout floor, entries, short payloads", () => {
  const fixed = (timeout) => [...be32(timeout), ...be32(2), ...be32(1), ...be32(1)];
  for (const [stored, read] of [[0, 100], [99, 100], [100, 100], [1000, 1000], [0xffffffff, 0xffffffff]]) {
    assert.equal(parseBody(section(3, fixed(stored))).sections.comm.timeout, read, `timeout ${stored}`);
  }
  assert.deepEqual(parseBody(section(3, fixed(1000))).sections.comm,
    { timeout: 1000, shutdown: 2, protocol: 1, singleBuffer: 1, entries: [] });
  const entry = [...be32(0x5ff2e), ...be32(7), ...be16(2), ...be16(3), ...be32(4)];
  const withEntries = parseBody(section(3, [...fixed(1000), ...be32(2), ...entry, ...entry, 0xaa])).sections.comm;
  assert.deepEqual(withEntries.entries, [
    { majId: 0x5ff2e, minId: 7, start: 2, bit: 3, length: 4 },
    { majId: 0x5ff2e, minId: 7, start: 2, bit: 3, length: 4 },
  ]);
  const failures = [
    { name: "15 bytes", payload: zeros(15), error: /COMM section is too short for its settings/ },
    { name: "count cut short", payload: [...fixed(100), 0, 0], error: /COMM section ends inside its entry count/ },
    { name: "count past payload", payload: [...fixed(100), ...be32(2), ...entry], error: /COMM section claims 2 entries but its payload is too short \(32 bytes needed, 16 left\)/ },
  ];
  for (const { name, payload, error } of failures) assertFails(() => parseBody(section(3, payload)), error, name);
});

test("IP and DNS sections read what the payload holds", () => {
  const full = [1, ...Array.from({ length: 48 }, (_, i) => i + 1)];
  const cases = [
    { payload: [], want: { ip: [], mask: [], gateway: [] } },
    { payload: full.slice(0, 5), want: { useDHCP: 1, ip: [1, 2, 3, 4], mask: [], gateway: [] } },
    { payload: full.slice(0, 20), want: { useDHCP: 1, ip: full.slice(1, 17), mask: [17, 18, 19], gateway: [] } },
    { payload: [...full, 99, 99], want: { useDHCP: 1, ip: full.slice(1, 17), mask: full.slice(17, 33), gateway: full.slice(33, 49) } },
  ];
  for (const { payload, want } of cases) {
    const got = parseBody(section(1, payload)).sections.eth1;
    const plain = Object.fromEntries(Object.entries(got).map(([k, v]) => [k, typeof v === "number" ? v : [...v]]));
    assert.deepEqual(plain, want, `IP payload of ${payload.length}`);
  }
  const dns = parseBody(section(6, full.slice(0, 33))).sections.dns;
  assert.deepEqual([dns.useDHCP, [...dns.dns1], [...dns.dns2]], [1, full.slice(1, 17), full.slice(17, 33)]);
});

test("NIC section by payload length", () => {
  const full = Array.from({ length: 571 }, (_, i) => (i * 7 + 3) & 0xff);
  const cases = [
    { length: 0, blocks: false, flags: false },
    { length: 11, blocks: false, flags: false },
    { length: 491, blocks: true, flags: false },
    { length: 497, blocks: true, flags: true },
    { length: 571, blocks: true, flags: true },
  ];
  for (const { length, blocks, flags } of cases) {
    const nic = parseBody(section(7, full.slice(0, length))).sections.nic;
    assert.equal(nic.numNics, length > 0 ? full[0] : undefined);
    assert.deepEqual([...nic.types], full.slice(1, Math.min(11, length)));
    assert.equal(nic.nics.length, 10);
    for (let i = 0; i < 10; i++) {
      const entry = nic.nics[i];
      assert.equal(entry.type, length > 0 ? full[1 + i] : 0);
      if (!blocks) {
        assert.deepEqual([entry.ipv4, entry.ipv6], [null, null], `length ${length} entry ${i}`);
      } else {
        const at = 11 + 48 * i;
        assert.deepEqual([...entry.ipv4.ip, ...entry.ipv4.mask, ...entry.ipv4.gateway], full.slice(at, at + 12));
        assert.deepEqual([...entry.ipv6.ip], full.slice(at + 12, at + 28));
        assert.deepEqual([...entry.ipv6.mask], full.slice(at + 28, at + 32));
        assert.deepEqual([...entry.ipv6.gateway], full.slice(at + 32, at + 48));
      }
      // Flag words are little-endian; bytes past the payload read as zero.
      const word = (at) => full.slice(at, Math.min(at + 4, length)).reduce((acc, b, j) => acc + b * 2 ** (8 * j), 0);
      const flagAt = 491 + 8 * i;
      const want = flags ? [word(flagAt), word(flagAt + 4)] : [0, 0];
      assert.deepEqual([entry.ipv4DHCP, entry.ipv6DHCP], want, `length ${length} flags of entry ${i}`);
    }
  }
});

test("domain names: NUL-ended UTF-8 fields of 256 bytes", () => {
  const payload = zeros(2562);
  const put = (field, bytes) => payload.splice(field * 256, bytes.length, ...bytes);
  put(0, [...new TextEncoder().encode("qj-1"), 0, 0x41, 0x42]); // bytes after the NUL are not part of the name
  put(1, new Array(256).fill(0x61)); // no NUL at all
  put(2, [...new TextEncoder().encode("Düsseldorf")]);
  put(3, [0x61, 0xff, 0x62]); // invalid UTF-8
  payload[2560] = 0x7a;
  payload[2561] = 0x7a;
  const names = parseBody(section(8, payload)).sections.dn.domainNames;
  assert.deepEqual(names, ["qj-1", "a".repeat(256), "Düsseldorf", "a\uFFFDb", "", "", "", "", "", ""]);
  const short = parseBody(section(8, [0x68, 0x69])).sections.dn.domainNames;
  assert.deepEqual(short, ["hi", "", "", "", "", "", "", "", "", ""]);
});

test("HW section", () => {
  assert.deepEqual(parseBody(section(5, [...be32(0x7800ff81), ...be32(0), ...be32(0xffffffff), 1])).sections.hw,
    { ps_id: 0x7800ff81, cpu_id: 0, base_id: 0xffffffff });
  assertFails(() => parseBody(section(5, zeros(11))), /HW section is too short for its three ids/);
});

// One module record in the layout of the given version.
function record(version, r) {
  const out = [...be32(r.id ?? 0), ...be32(r.scanRate ?? 0), ...be32(r.ioType ?? 0)];
  if (version === 1) out.push(...be32(r.pair?.[0] ?? 0), ...be32(r.pair?.[1] ?? 0));
  else out.push(...be32(r.inOff ?? 0), ...be32(r.inSize ?? 0), ...be32(r.outOff ?? 0), ...be32(r.outSize ?? 0));
  out.push(...be32(r.mstOff ?? 0), ...be32(r.mstSize ?? 0), ...(r.used ?? zeros(16)));
  if (version > 0) {
    const terms = r.terms ?? [];
    out.push(...be32(r.termByteSize ?? terms.length * 4));
    for (const t of terms) out.push(...be32(t));
    const config = r.config ?? [];
    out.push(...be32(r.configSize ?? config.length), ...config, ...(r.pad ?? zeros((4 - (config.length % 4)) % 4)));
  }
  return out;
}

function ioPayload(version, records) {
  const out = [];
  for (let i = 0; i < 5; i++) out.push(...be32(i + 1), ...be32(10 * (i + 1)));
  for (let k = 0; k < 15; k++) out.push(...record(version, records[k] ?? { id: 0, scanRate: 2000 }));
  return out;
}

test("IO section: record layout of every version", () => {
  const used = Array.from({ length: 16 }, (_, i) => i);
  const base = { id: 0x7800aa01, scanRate: 2000, mstOff: 5, mstSize: 6, used };
  const cases = [
    { version: 0, r: { ...base, ioType: 3, inOff: 1, inSize: 2, outOff: 3, outSize: 4 },
      want: { ioInOffset: 1, ioInSize: 2, ioOutOffset: 3, ioOutSize: 4, terminalValues: [], configData: null }, size: 52 },
    { version: 1, r: { ...base, ioType: 2, pair: [8, 9], terms: [1, 2] },
      want: { ioInOffset: 8, ioInSize: 9, ioOutOffset: 0, ioOutSize: 0, terminalValues: [1, 2], configData: null }, size: 60 },
    { version: 1, r: { ...base, ioType: 0, pair: [8, 9] },
      want: { ioInOffset: 8, ioInSize: 9, ioOutOffset: 0, ioOutSize: 0, terminalValues: [], configData: null }, size: 52 },
    { version: 1, r: { ...base, ioType: 1, pair: [8, 9], config: [0x40, 0x07] },
      want: { ioInOffset: 0, ioInSize: 0, ioOutOffset: 8, ioOutSize: 9, terminalValues: [], configData: [0x40, 0x07] }, size: 56 },
    { version: 2, r: { ...base, ioType: 3, inOff: 1, inSize: 2, outOff: 3, outSize: 4, terms: [0xffffffff, 5], config: [1, 2, 3] },
      want: { ioInOffset: 1, ioInSize: 2, ioOutOffset: 3, ioOutSize: 4, terminalValues: [0xffffffff, 5], configData: [1, 2, 3] }, size: 72 },
    { version: 7, r: { ...base, ioType: 3, inOff: 1, inSize: 2, outOff: 3, outSize: 4, config: [1, 2, 3, 4] },
      want: { ioInOffset: 1, ioInSize: 2, ioOutOffset: 3, ioOutSize: 4, terminalValues: [], configData: [1, 2, 3, 4] }, size: 64 },
  ];
  for (const { version, r, want, size } of cases) {
    const label = `version ${version}, ioType ${r.ioType}`;
    assert.equal(record(version, r).length, size, label);
    // The record sits in slot 1 and a marker record follows, so a wrong record size shows in slot 2.
    const payload = ioPayload(version, [r, { id: 0xabcdef01, scanRate: 77 }]);
    const io = parseBody(section(4, payload), { versionID: version }).sections.io;
    assert.deepEqual(io.buffers[4], { slot: 5, size: 50 });
    const got = io.modules[0];
    assert.deepEqual({ ...got, usedMSTs: [...got.usedMSTs], configData: got.configData && [...got.configData] },
      { id: 0x7800aa01, scanRate: 2000, ioType: r.ioType, mstOffset: 5, mstSize: 6, usedMSTs: used, ...want }, label);
    assert.deepEqual([io.modules[1].id, io.modules[1].scanRate], [0xabcdef01, 77], label);
    assert.equal(io.modules.length, 15);
  }
});

test("IO section: terminal-value sizes, pad bytes and configuration sizes", () => {
  const parseSlot1 = (r) => parseBody(section(4, ioPayload(2, [r, { id: 42 }]))).sections.io.modules;
  const odd = parseSlot1({ termByteSize: 6, terms: [7, 8] });
  assert.deepEqual([odd[0].terminalValues, odd[1].id], [[7, 8], 42], "a size of 6 reads two values");
  const padded = parseSlot1({ config: [1, 2, 3], pad: [0xee] });
  assert.deepEqual([[...padded[0].configData], padded[1].id], [[1, 2, 3], 42], "one pad byte skipped");
  const full = parseSlot1({ config: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26] });
  assert.equal(full[0].configData.length, 26);
  assert.equal(full[1].id, 42);
  const max = parseSlot1({ config: new Array(255).fill(9) });
  assert.deepEqual([max[0].configData.length, max[1].id], [255, 42]);
  const failures = [
    { name: "256 configuration bytes", r: { config: new Array(256).fill(1) }, error: /module record 1 holds 256 configuration bytes; at most 255 are supported/ },
    { name: "terminal block past payload", r: { termByteSize: 0xfffffffc }, error: /module record 1 claims 4294967292 bytes of terminal values but its payload is too short/ },
    { name: "configuration past payload", slot: 15, r: { configSize: 200 }, error: /module record 15 claims 200 configuration bytes but its payload is too short \(200 bytes needed, 0 left\)/ },
    { name: "pad byte past payload", slot: 15, r: { config: [1, 2, 3], pad: [] }, error: /module record 15 claims 3 configuration bytes but its payload is too short/ },
  ];
  for (const { name, slot = 1, r, error } of failures) {
    const records = [];
    records[slot - 1] = r;
    const payload = ioPayload(2, records);
    assertFails(() => parseBody(section(4, payload)), error, name);
  }
  const payload = ioPayload(2, []);
  assertFails(() => parseBody(section(4, payload.slice(0, 39))), /IO section is too short for its buffer entries/);
  assertFails(() => parseBody(section(4, payload.slice(0, payload.length - 1))), /IO section ends inside module record 15/);
});

test("the parsed document does not share bytes with the file", () => {
  const file = makeFile(section(1, [0, 192, 168, 1, 30]));
  const doc = parseSettingsFile(Buffer.from(file));
  file.fill(0);
  assert.deepEqual([...doc.sections.eth1.ip], [192, 168, 1, 30]);
  assert.equal(Object.getPrototypeOf(doc.sections.eth1.ip), Uint8Array.prototype);
  assert.equal(parseSettingsFile(Array.from(makeFile([]))).version, 2, "an array of numbers is read too");
});

test("formatHexID", () => {
  for (const [id, text] of [[0, "0x00000000"], [2013331329, "0x7800FF81"], [0xab, "0x000000AB"], [0xffffffff, "0xFFFFFFFF"]]) {
    assert.equal(formatHexID(id), text);
  }
});
