// Checks that every host test level holds tests in the build's ctest listing, so that a level
// whose sources or registration went missing fails the test command instead of passing unseen.
// Usage: node tools/test_levels.mjs <build-dir>
import { execFileSync } from "node:child_process";
import path from "node:path";
import { pathToFileURL } from "node:url";

// Each level by the program that runs its tests, or by its ctest label.
const LEVELS = [
  { name: "host unit (GoogleTest)", matches: (t) => program(t) === "qj_unit_tests" },
  { name: "Qt unit", matches: (t) => program(t) === "qj_qt_unit_tests" },
  { name: "end-to-end", matches: (t) => labels(t).includes("e2e") },
  { name: "reliability", matches: (t) => labels(t).includes("reliability") },
];

const program = (test) => path.basename(test.command?.[0] ?? "");
const labels = (test) => test.properties?.find((p) => p.name === "LABELS")?.value ?? [];

export function levelCounts(listing) {
  return LEVELS.map(({ name, matches }) => ({ name, count: listing.tests.filter(matches).length }));
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const buildDir = process.argv[2] ?? "build";
  const listing = JSON.parse(execFileSync("ctest", ["--test-dir", buildDir, "--show-only=json-v1"], { encoding: "utf8" }));
  const counts = levelCounts(listing);
  for (const { name, count } of counts) console.log(`${name}: ${count} test(s)`);
  const empty = counts.filter(({ count }) => count === 0);
  if (empty.length > 0) {
    console.error(`no tests found for: ${empty.map(({ name }) => name).join(", ")}`);
    process.exit(1);
  }
}
