// Checks that no test level and no test folder goes quiet: every host level holds tests in the
// build's ctest listing, and every folder of a node level ran tests, so that a level or a folder
// whose sources or registration went missing fails the test command instead of passing unseen.
// Usage: node tools/test_levels.mjs <build-dir>
//        node tools/test_levels.mjs --node <counts.json> <root>   (counts from test_count_reporter.mjs)
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

// Each host level by the program that runs its tests, or by its ctest label.
const LEVELS = [
  { name: "host unit (GoogleTest)", matches: (t) => program(t) === "qj_unit_tests" },
  { name: "Qt unit", matches: (t) => program(t) === "qj_qt_unit_tests" },
  { name: "end-to-end", matches: (t) => labels(t).includes("e2e") },
  { name: "reliability", matches: (t) => labels(t).includes("reliability") },
  { name: "package", matches: (t) => labels(t).includes("package") },
];

// The folders each node level must run tests from; "." is the root itself. A folder that holds
// test files but is missing here is counted as well.
export const NODE_FOLDERS = {
  "tests/js": ["Desktop", "exports", "hw", "qjcfg", "tools"],
  "tests/ui": ["."],
};

const program = (test) => path.basename(test.command?.[0] ?? "");
const labels = (test) => test.properties?.find((p) => p.name === "LABELS")?.value ?? [];

export function levelCounts(listing) {
  return LEVELS.map(({ name, matches }) => ({ name, count: listing.tests.filter(matches).length }));
}

// Tests run per folder of `root` (its first path part below root), from counts per test file.
export function folderCounts(fileCounts, root, expected = NODE_FOLDERS[root] ?? []) {
  const counts = new Map(expected.map((folder) => [folder, 0]));
  const base = path.resolve(root);
  for (const [file, count] of Object.entries(fileCounts)) {
    const relative = path.relative(base, path.resolve(file));
    if (relative.startsWith("..") || path.isAbsolute(relative)) continue;
    const parts = relative.split(path.sep);
    const folder = parts.length > 1 ? parts[0] : ".";
    counts.set(folder, (counts.get(folder) ?? 0) + count);
  }
  return [...counts].map(([name, count]) => ({ name: path.join(root, name), count }));
}

// The folders below root that hold test files, so that one missing from NODE_FOLDERS is still checked.
function foldersWithTests(root) {
  const files = readdirSync(root, { recursive: true }).filter((file) => file.endsWith(".test.mjs"));
  return files.map((file) => (file.includes(path.sep) ? file.split(path.sep)[0] : "."));
}

function report(counts) {
  for (const { name, count } of counts) console.log(`${name}: ${count} test(s)`);
  const empty = counts.filter(({ count }) => count === 0);
  if (empty.length > 0) {
    console.error(`no tests found for: ${empty.map(({ name }) => name).join(", ")}`);
    process.exit(1);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  if (process.argv[2] === "--node") {
    const [countsFile, root] = process.argv.slice(3);
    const text = readFileSync(countsFile, "utf8").trim();
    const rootName = path.relative(process.cwd(), path.resolve(root));
    const expected = [...new Set([...(NODE_FOLDERS[rootName] ?? []), ...foldersWithTests(rootName)])];
    report(folderCounts(text === "" ? {} : JSON.parse(text), rootName, expected));
  } else {
    const buildDir = process.argv[2] ?? "build";
    const listing = JSON.parse(execFileSync("ctest", ["--test-dir", buildDir, "--show-only=json-v1"], { encoding: "utf8" }));
    report(levelCounts(listing));
  }
}
