// Benchmark: parse and serialize of a full 8-module .qjcfg document; prints the time per round trip.
import { parseSettingsFile } from "../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { fullLineupFile } from "../tests/js/support/lineup.mjs";

const ROUNDS = Number(process.argv[2] ?? 20000);

// The eight-module lineup the document tests use (tests/js/support/lineup.mjs).
const bytes = fullLineupFile();
const roundTrip = () => serialize(parseSettingsFile(bytes));
for (let i = 0; i < 2000; i++) roundTrip(); // warm-up
const start = process.hrtime.bigint();
for (let i = 0; i < ROUNDS; i++) roundTrip();
const micros = Number(process.hrtime.bigint() - start) / 1000 / ROUNDS;
if (Buffer.compare(roundTrip(), bytes) !== 0) throw new Error("round trip changed the document");
console.log(`qjcfg parse + serialize, 8-module document of ${bytes.length} bytes: ${micros.toFixed(1)} µs per round trip (${ROUNDS} rounds)`);
