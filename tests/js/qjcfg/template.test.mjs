// Tests of the built-in empty document, its loader and the reader/writer guards.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize, crc16 } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { loadDefaultDoc } from "../../../dist/QJ_Desktop/js/Desktop/defaultDocument.mjs";
import { parseBytes, serializeDocument } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgIO.mjs";
import { buildEmptyTemplate } from "../../../tools/make_empty_template.mjs";
import { TEMPLATE as template } from "../support/lineup.mjs";
const view = new DataView(template.buffer, template.byteOffset, template.byteLength);
const hex = (from, to) => Buffer.from(template.subarray(from, to)).toString("hex");

test("the committed template is what the generator writes", () => {
  assert.equal(template.length, 4476);
  assert.deepEqual(buildEmptyTemplate(), template);
});

test("template header", () => {
  assert.equal(view.getUint32(0, true), crc16(template, 32, template.length), "CRC of the body");
  assert.equal(hex(2, 4), "0000");
  assert.equal(view.getUint32(4, true), 4444);
  assert.equal(hex(8, 20), "00".repeat(12), "starting address, exec address, image id");
  assert.equal(hex(20, 24), "010007e5", "date code in file order");
  assert.equal(view.getUint32(24, true), 2);
  assert.equal(hex(28, 32), "00000000");
});

test("template sections at their offsets", () => {
  const layout = [[32, 1, 49], [89, 2, 49], [146, 6, 33], [187, 7, 571], [766, 8, 2562], [3336, 3, 164], [3508, 5, 12], [3528, 4, 940]];
  for (const [offset, code, size] of layout) {
    assert.deepEqual([view.getUint32(offset), view.getUint32(offset + 4)], [code, size], `section at ${offset}`);
  }
  const eth = (at) => [view.getUint8(at + 8), hex(at + 9, at + 25), hex(at + 25, at + 41), hex(at + 41, at + 57)];
  const block = (ip) => ip + "00".repeat(12);
  assert.deepEqual(eth(32), [0, block("c0a8011e"), block("ffff0000"), block("00000000")]);
  assert.deepEqual(eth(89), [0, block("0a1400fa"), block("ffff0000"), block("00000000")]);
  assert.equal(hex(154, 187), "00".repeat(33), "DNS all zero");
  const nic = 195;
  assert.equal(hex(nic, nic + 11), "03" + "0303" + "00".repeat(8));
  const nicBlock = (i) => hex(nic + 11 + 48 * i, nic + 11 + 48 * (i + 1));
  assert.equal(nicBlock(0), "00".repeat(48));
  assert.equal(nicBlock(1), "c0a8011e" + "ffff0000" + "00000000" + "00".repeat(36));
  assert.equal(nicBlock(2), "0a1400fa" + "ffff0000" + "00000000" + "00".repeat(36));
  for (let i = 3; i < 10; i++) assert.equal(nicBlock(i), "00".repeat(48), `interface ${i}`);
  assert.equal(hex(nic + 491, nic + 571), "00".repeat(80), "DHCP flags");
  const dn = 774;
  assert.match(Buffer.from(template.subarray(dn, dn + 4)).toString("latin1"), /^[A-Za-z]{4}$/, "four-letter host name");
  assert.equal(hex(dn + 4, dn + 2562), "00".repeat(2558), "NUL, empty fields and the two extra bytes");
  const comm = 3344;
  assert.equal(hex(comm, comm + 20), "000003e8" + "00000000" + "00000000" + "00000000" + "00000009");
  const entries = [
    [0x5ff2e, 0, 2], [0x6002e, 2, 2], [0x3e90e, 0, 1], [0x3f40e, 2, 1], [0x44c2e, 4, 2],
    [0x44d2e, 6, 1], [0x44e2e, 8, 1], [0x44f2e, 10, 2], [0x3ef0f, 0, 1],
  ];
  entries.forEach(([majId, start, length], i) => {
    const at = comm + 20 + 16 * i;
    assert.deepEqual([view.getUint32(at), view.getUint32(at + 4), view.getUint16(at + 8), view.getUint16(at + 10), view.getUint32(at + 12)],
      [majId, 0, start, 0, length], `entry ${i}`);
  });
  assert.equal(hex(3516, 3528), "00000000" + "7800ff81" + "00000000", "HW ids");
  const io = 3536;
  assert.equal(hex(io, io + 40), "00".repeat(40), "buffer entries");
  for (let k = 0; k < 15; k++) {
    const at = io + 40 + 60 * k;
    assert.equal(hex(at, at + 60), "00000000" + "000007d0" + "00".repeat(52), `record ${k}`);
  }
});

test("template parses to body length 4444, version 2, adapter 0x7800FF81 alone, timeout 1000, 9 EtherNet/IP entries, one domain name, 3 NICs and 15 empty records at scan rate 2000", () => {
  const doc = parseSettingsFile(template);
  assert.equal(doc.header.length, 4444);
  assert.equal(doc.version, 2);
  assert.deepEqual(Object.keys(doc.sections).sort(), ["comm", "dn", "dns", "eth1", "eth2", "hw", "io", "nic"]);
  assert.deepEqual(doc.sections.hw, { ps_id: 0, cpu_id: 0x7800ff81, base_id: 0 });
  const { entries, ...settings } = doc.sections.comm;
  assert.deepEqual(settings, { timeout: 1000, shutdown: 0, protocol: 0, singleBuffer: 0 });
  assert.equal(entries.length, 9);
  assert.equal(doc.sections.dn.domainNames.filter((name) => name !== "").length, 1);
  assert.equal(doc.sections.nic.numNics, 3);
  assert.ok(doc.sections.io.modules.every((r) => r.id === 0 && r.scanRate === 2000 && r.configData === null && r.terminalValues.length === 0));
});

test("template: parse then serialize gives the same bytes", () => {
  assert.deepEqual(serialize(parseSettingsFile(template)), template);
});

function fakeFetch(response) {
  const calls = [];
  const fetcher = async (url) => {
    calls.push(url);
    return response;
  };
  return { calls, fetcher };
}

test("loadDefaultDoc fetches and parses the template", async () => {
  const { calls, fetcher } = fakeFetch({ ok: true, status: 200, arrayBuffer: async () => template.slice().buffer });
  const doc = await loadDefaultDoc(parseSettingsFile, fetcher);
  assert.deepEqual(calls, ["./empty-template.qjcfg"]);
  assert.equal(doc.header.length, 4444);
});

test("loadDefaultDoc failures", async () => {
  const missing = fakeFetch({ ok: false, status: 404 });
  await assert.rejects(loadDefaultDoc(parseSettingsFile, missing.fetcher), { message: "Could not load empty-template.qjcfg: HTTP 404" });
  const corrupt = template.slice();
  corrupt[100] ^= 1;
  const bad = fakeFetch({ ok: true, status: 200, arrayBuffer: async () => corrupt.buffer });
  await assert.rejects(loadDefaultDoc(parseSettingsFile, bad.fetcher), { message: "Settings file CRC check failed. The file may be corrupted." });
  const offline = async () => {
    throw new TypeError("Failed to fetch");
  };
  await assert.rejects(loadDefaultDoc(parseSettingsFile, offline), { name: "TypeError", message: "Failed to fetch" });
});

test("reader and writer guards", () => {
  const cases = [
    { call: () => parseBytes(template), error: "parser not configured" },
    { call: () => serializeDocument({}), error: "NOT IMPLEMENTED" },
    { call: () => parseBytes(new Uint8Array(3), parseSettingsFile), error: "Settings file is too small to contain a valid header." },
    { call: () => serializeDocument(null, serialize), error: "qjcfgSerializer: doc must be an object" },
  ];
  for (const { call, error } of cases) assert.throws(call, { message: error });
  assert.equal(parseBytes(template, parseSettingsFile).version, 2);
  assert.deepEqual(serializeDocument(parseSettingsFile(template), serialize), template);
});
