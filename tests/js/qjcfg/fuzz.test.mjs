// Fuzz test of the .qjcfg reader: mutated and truncated documents fail with the reader's own errors, fast and small.
// Replay a failure with QJCFG_FUZZ_SEED=<seed> (and QJCFG_FUZZ_CASES=<n> to stop early).
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile, SettingsFileError } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize, crc16 } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { TEMPLATE as template, fullLineupFile } from "../support/lineup.mjs";

const SEED = Number(process.env.QJCFG_FUZZ_SEED ?? 0x5eed0001) >>> 0;
const CASES = Number(process.env.QJCFG_FUZZ_CASES ?? 100000);
const PARSE_LIMIT_MS = 1000;

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// File offsets of the length and count fields of a document in the layout the two bases use.
function structuralOffsets(file) {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const offsets = [4, 24];
  for (let p = 32; p + 8 <= file.length;) {
    const code = view.getUint32(p);
    const size = view.getUint32(p + 4);
    offsets.push(p, p + 4);
    if (code === 3) offsets.push(p + 8, p + 24);
    if (code === 4) {
      let at = p + 8 + 40;
      for (let k = 0; k < 15; k++) {
        const terms = at + 52;
        const config = terms + 4 + view.getUint32(terms);
        offsets.push(at, terms, config);
        const configSize = view.getUint32(config);
        at = config + 4 + configSize + ((4 - (configSize % 4)) % 4);
      }
    }
    p += 8 + size;
  }
  return offsets;
}

const INTERESTING = [0, 1, 3, 4, 15, 16, 99, 255, 256, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xfffffff8, 0xfffffffc, 0xffffffff];

function mutate(base, offsets, rnd) {
  const int = (n) => Math.floor(rnd() * n);
  let file = base.slice();
  const ops = [];
  const steps = 1 + int(3);
  for (let s = 0; s < steps; s++) {
    const op = int(6);
    if (op === 0) {
      const n = 1 + int(8);
      for (let i = 0; i < n && file.length > 0; i++) file[int(file.length)] = int(256);
      ops.push(`bytes*${n}`);
    } else if (op === 1 || op === 2) {
      const at = op === 1 ? offsets[int(offsets.length)] : int(Math.max(1, file.length - 3));
      const value = rnd() < 0.8 ? INTERESTING[int(INTERESTING.length)] : int(2 ** 32);
      if (at + 4 <= file.length) new DataView(file.buffer).setUint32(at, value, at === 4 || at === 24);
      ops.push(`u32@${at}=${value}`);
    } else if (op === 3) {
      const length = int(file.length + 1);
      file = file.slice(0, length);
      ops.push(`cut@${length}`);
    } else if (op === 4) {
      const at = Math.min(file.length, 32 + int(Math.max(1, file.length - 32)));
      const n = 1 + int(16);
      const grown = new Uint8Array(file.length + n);
      grown.set(file.subarray(0, at));
      for (let i = 0; i < n; i++) grown[at + i] = int(256);
      grown.set(file.subarray(at), at + n);
      file = grown;
      ops.push(`insert@${at}+${n}`);
    } else {
      const at = Math.min(file.length, 32 + int(Math.max(1, file.length - 32)));
      const n = 1 + int(16);
      const shrunk = new Uint8Array(Math.max(at, file.length - n));
      shrunk.set(file.subarray(0, at));
      shrunk.set(file.subarray(at + n), at);
      file = shrunk;
      ops.push(`delete@${at}-${n}`);
    }
  }
  if (file.length >= 32) {
    const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
    // Mostly keep the body inside the file and the CRC right, so the parse goes on to the sections.
    if (rnd() < 0.7) view.setUint32(4, file.length - 32, true);
    const length = view.getUint32(4, true);
    if (rnd() < 0.95 && 32 + length <= file.length) view.setUint16(0, crc16(file, 32, 32 + length), true);
  }
  return { file, ops };
}

test("fuzz: mutated and truncated copies of the empty template and of the eight-module lineup (DI8, AI4-VI, DO8, AO4-VI, DC8-7, AI4-TC, DI16, AC4-2)", () => {
  const bases = [template, fullLineupFile()].map((file) => ({ file, offsets: structuralOffsets(file) }));
  const rnd = mulberry32(SEED);
  const outcomes = { parsed: 0, failed: 0 };
  const messages = new Set();
  let slowest = 0;
  const rssBefore = process.memoryUsage().rss;
  let rssPeak = rssBefore;
  for (let index = 0; index < CASES; index++) {
    const base = bases[index % bases.length];
    const { file, ops } = mutate(base.file, base.offsets, rnd);
    const where = `seed ${SEED} case ${index} (${ops.join(", ")})`;
    const start = performance.now();
    let doc = null;
    try {
      doc = parseSettingsFile(file);
    } catch (err) {
      if (!(err instanceof SettingsFileError)) assert.fail(`${where}: unexpected ${err?.name}: ${err?.message}`);
      messages.add(err.message.replace(/\d+/g, "N"));
    }
    const elapsed = performance.now() - start;
    slowest = Math.max(slowest, elapsed);
    if (elapsed > PARSE_LIMIT_MS) assert.fail(`${where}: parse took ${elapsed.toFixed(1)} ms`);
    if (doc) {
      outcomes.parsed++;
      // Whatever the reader accepts, the writer writes, and the reader takes back unchanged.
      try {
        const written = serialize(doc);
        if (Buffer.compare(serialize(parseSettingsFile(written)), written) !== 0) throw new Error("second write differs");
      } catch (err) {
        assert.fail(`${where}: accepted document does not survive a write and read: ${err?.message}`);
      }
    } else {
      outcomes.failed++;
    }
    if (index % 5000 === 0) rssPeak = Math.max(rssPeak, process.memoryUsage().rss);
  }
  rssPeak = Math.max(rssPeak, process.memoryUsage().rss);
  const growthMb = (rssPeak - rssBefore) / 2 ** 20;
  assert.ok(growthMb < 256, `seed ${SEED}: memory grew by ${growthMb.toFixed(0)} MB`);
  // Both outcomes must occur in numbers, or the mutations are not reaching the section readers.
  if (CASES >= 10000) {
    assert.ok(outcomes.parsed > CASES / 20 && outcomes.failed > CASES / 20, JSON.stringify(outcomes));
    assert.ok(messages.size >= 10, `only ${messages.size} distinct failures: ${[...messages].join(" | ")}`);
  }
  console.log(`fuzz seed ${SEED}: ${CASES} cases, ${outcomes.parsed} parsed, ${outcomes.failed} refused, ` +
    `${messages.size} distinct failures, slowest parse ${slowest.toFixed(2)} ms, memory growth ${growthMb.toFixed(0)} MB`);
});

// The template with one field replaced, and the CRC made right again.
function hostile(offset, value) {
  const file = template.slice();
  const view = new DataView(file.buffer);
  view.setUint32(offset, value);
  view.setUint16(0, crc16(file, 32, file.length), true);
  return file;
}

test("files that claim more than they hold fail fast", () => {
  const cases = [
    { name: "COMM entry count 0xFFFFFFFF", file: hostile(3344 + 16, 0xffffffff), error: /^COMM section claims 4294967295 entries but its payload is too short/ },
    { name: "terminal-value size 0xFFFFFFFC", file: hostile(3536 + 40 + 52, 0xfffffffc), error: /^IO section module record 1 claims 4294967292 bytes of terminal values/ },
    { name: "configuration size 0xFFFFFFFF", file: hostile(3536 + 40 + 56, 0xffffffff), error: /^IO section module record 1 holds 4294967295 configuration bytes; at most 255/ },
    { name: "section length 0xFFFFFFF8", file: hostile(32 + 4, 0xfffffff8), error: /^Settings file section 1 at body offset 0 claims 4294967288 payload bytes but only 4436 remain/ },
    { name: "last section length 0xFFFFFFF8", file: hostile(3528 + 4, 0xfffffff8), error: /^Settings file section 4 at body offset 3496 claims 4294967288 payload bytes/ },
  ];
  for (const { name, file, error } of cases) {
    const start = performance.now();
    assert.throws(() => parseSettingsFile(file), (err) => err instanceof SettingsFileError && error.test(err.message), name);
    assert.ok(performance.now() - start < 50, `${name} took too long`);
  }
});
