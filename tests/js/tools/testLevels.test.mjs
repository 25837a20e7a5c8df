// The check that no host level and no node test folder goes quiet.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { folderCounts, levelCounts } from "../../../tools/test_levels.mjs";

const ctestEntry = (program, labels = []) => ({
  command: [`/build/tests/${program}`],
  properties: labels.length > 0 ? [{ name: "LABELS", value: labels }] : [],
});

test("every host level is counted, the package level included", () => {
  const full = [
    ctestEntry("qj_unit_tests"), ctestEntry("qj_qt_unit_tests"), ctestEntry("qj_e2e_tests", ["e2e"]),
    ctestEntry("crash_writer", ["reliability"]), { command: ["bash", "check_package.sh"], properties: [{ name: "LABELS", value: ["package"] }] },
  ];
  const counts = levelCounts({ tests: full });
  assert.deepEqual(counts.map(({ name }) => name), ["host unit (GoogleTest)", "Qt unit", "end-to-end", "reliability", "package"]);
  assert.ok(counts.every(({ count }) => count === 1));
  const withoutPackage = levelCounts({ tests: full.slice(0, 4) });
  assert.deepEqual(withoutPackage.filter(({ count }) => count === 0).map(({ name }) => name), ["package"]);
});

test("tests are counted per folder, and an expected folder that ran none counts 0", () => {
  const root = path.join("tests", "js");
  const files = {
    [path.resolve(root, "hw", "a.test.mjs")]: 3,
    [path.resolve(root, "hw", "b.test.mjs")]: 2,
    [path.resolve(root, "Desktop", "c.test.mjs")]: 1,
    [path.resolve(root, "top.test.mjs")]: 4,
    [path.resolve("elsewhere", "d.test.mjs")]: 9,
  };
  assert.deepEqual(folderCounts(files, root, ["Desktop", "hw", "qjcfg"]), [
    { name: path.join(root, "Desktop"), count: 1 },
    { name: path.join(root, "hw"), count: 5 },
    { name: path.join(root, "qjcfg"), count: 0 },
    { name: root, count: 4 },
  ]);
});

test("the command fails for a folder whose test files ran no test, and passes when each ran some", () => {
  const work = mkdtempSync(path.join(tmpdir(), "levels-"));
  const root = path.join(work, "tests", "js");
  for (const folder of ["Desktop", "exports", "hw", "qjcfg", "tools", "extra"]) {
    mkdirSync(path.join(root, folder), { recursive: true });
    writeFileSync(path.join(root, folder, "x.test.mjs"), "");
  }
  const run = (counts) => {
    const file = path.join(work, "counts.json");
    writeFileSync(file, JSON.stringify(counts));
    try {
      execFileSync(process.execPath, [path.resolve("tools/test_levels.mjs"), "--node", file, "tests/js"], { cwd: work, stdio: "pipe" });
      return { status: 0 };
    } catch (error) {
      return { status: error.status, stderr: String(error.stderr) };
    }
  };
  const ran = (folders) => Object.fromEntries(folders.map((folder) => [path.join(root, folder, "x.test.mjs"), 2]));
  assert.equal(run(ran(["Desktop", "exports", "hw", "qjcfg", "tools", "extra"])).status, 0);
  const quiet = run(ran(["Desktop", "exports", "hw", "tools", "extra"]));
  assert.equal(quiet.status, 1);
  assert.match(quiet.stderr, /no tests found for: tests\/js\/qjcfg$/m);
  assert.match(run(ran(["Desktop", "exports", "hw", "qjcfg", "tools"])).stderr, /no tests found for: tests\/js\/extra$/m);
});
