// Probes the page layer rules of the lint configuration: each logic module, with one line that
// reaches the page appended, must fail the lint, and pass as it stands. Page code keeps the page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";

const repository = fileURLToPath(new URL("../../../", import.meta.url));
const eslint = new ESLint({ cwd: repository });
const PAGE = "dist/QJ_Desktop/js";

const LOGIC = [
  "Desktop/documentManager.mjs",
  "Desktop/snapshotCodec.mjs",
  "Desktop/validation.mjs",
  "Desktop/modelRollback.mjs",
  "Desktop/qjcfgIO.mjs",
  "Desktop/defaultDocument.mjs",
  "hw/model.mjs",
  "qjcfg/document.mjs",
  "exports/ioMaps.mjs",
  "hwInterface.js",
];
const PAGE_CODE = ["Desktop/bootstrap.mjs", "Desktop/hostAdapters.mjs", "Desktop/menuBindings.mjs"];
const PROBES = [
  ["document.title", "export const probeTitle = () => document.title;", "no-restricted-globals"],
  ["window", "export const probeWindow = () => window.location;", "no-restricted-globals"],
  ["globalThis.document", "export const probeDoc = () => globalThis.document;", "no-restricted-properties"],
  ["a DOM folder", 'export { probeImport } from "../views/pageView.mjs";', "no-restricted-imports"],
];

// The rule ids reported for the file as it stands (line 0 as key for all) or, with lines appended,
// per appended line (1 for the first).
async function lint(file, appended = []) {
  const filePath = `${repository}${PAGE}/${file}`;
  const source = readFileSync(filePath, "utf8").replace(/\n*$/, "\n");
  const first = source.split("\n").length;
  const [result] = await eslint.lintText(`${source}${appended.join("\n")}\n`, { filePath });
  const byLine = new Map();
  for (const message of result.messages) {
    const line = message.line >= first ? message.line - first + 1 : 0;
    byLine.set(line, [...(byLine.get(line) ?? []), message.ruleId ?? message.message]);
  }
  return byLine;
}

for (const file of LOGIC) {
  test(`lint: ${file} is logic and may not reach the page`, async () => {
    assert.deepEqual([...(await lint(file))], [], "the module as it stands passes");
    const found = await lint(file, PROBES.map(([, line]) => line));
    PROBES.forEach(([name, , rule], index) => {
      assert.ok((found.get(index + 1) ?? []).includes(rule), `${name} appended is refused by ${rule}`);
    });
  });
}

test("lint: the bootstrap, host adapters and menu bindings stay page code", async () => {
  for (const file of PAGE_CODE) {
    assert.deepEqual([...(await lint(file, [PROBES[0][1]]))], [], `${file} may read the document`);
  }
});
