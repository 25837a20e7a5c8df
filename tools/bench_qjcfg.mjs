// Benchmark: parse and serialize of a full 8-module .qjcfg document; prints the time per round trip.
import { readFileSync } from "node:fs";
import { parseSettingsFile } from "../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { TEMPLATE_PATH } from "./make_empty_template.mjs";

const ROUNDS = Number(process.argv[2] ?? 20000);

// The empty template with a power supply, a base and eight modules with presets and option bytes.
function fullDocument() {
  const doc = parseSettingsFile(readFileSync(TEMPLATE_PATH));
  doc.sections.hw = { ps_id: 0x7800a001, cpu_id: 0x7800ff81, base_id: 0x7800b001 };
  const configSizes = [2, 26, 20, 2, 20, 2, 26, 2];
  doc.sections.io.modules = doc.sections.io.modules.map((record, k) => k >= 8 ? record : {
    ...record,
    id: 0x7800c000 + k,
    terminalValues: k % 4 === 3 ? [0, -1, 2147483647, -2147483647] : [],
    configData: Uint8Array.from({ length: configSizes[k] }, (_, i) => 0x40 + i),
  });
  return serialize(doc);
}

const bytes = fullDocument();
const roundTrip = () => serialize(parseSettingsFile(bytes));
for (let i = 0; i < 2000; i++) roundTrip(); // warm-up
const start = process.hrtime.bigint();
for (let i = 0; i < ROUNDS; i++) roundTrip();
const micros = Number(process.hrtime.bigint() - start) / 1000 / ROUNDS;
if (Buffer.compare(roundTrip(), bytes) !== 0) throw new Error("round trip changed the document");
console.log(`qjcfg parse + serialize, 8-module document of ${bytes.length} bytes: ${micros.toFixed(1)} µs per round trip (${ROUNDS} rounds)`);
