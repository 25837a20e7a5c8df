// Probes the page layer rules of the lint configuration. Which files are logic is the configuration's
// own answer (the rules that apply to each file of the page tree): each logic module, with one line
// that reaches the page appended, must fail the lint, and pass as it stands; page code keeps the
// page; and a new file in a folder of logic modules is logic from its first line.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";

const repository = fileURLToPath(new URL("../../../", import.meta.url));
const eslint = new ESLint({ cwd: repository });
const PAGE = "dist/QJ_Desktop/js";

const PROBES = [
  ["document.title", "export const probeTitle = () => document.title;", "no-restricted-globals"],
  ["window", "export const probeWindow = () => window.location;", "no-restricted-globals"],
  ["globalThis.document", "export const probeDoc = () => globalThis.document;", "no-restricted-properties"],
  ["a DOM folder", 'export { probeImport } from "../views/pageView.mjs";', "no-restricted-imports"],
];
// The folder the layer rule must hold for new files whatever else the configuration says.
const DESKTOP = "Desktop";

const isError = (rule) => [2, "error"].includes([rule ?? 0].flat()[0]);

// Every script of the page tree the linter sees, relative to js/, split by the configuration.
async function layers() {
  const scripts = readdirSync(path.join(repository, PAGE), { recursive: true })
    .map((file) => file.split(path.sep).join("/"))
    .filter((file) => /\.m?js$/.test(file))
    .sort();
  const logic = [];
  const pageCode = [];
  for (const file of scripts) {
    const filePath = path.join(repository, PAGE, file);
    if (await eslint.isPathIgnored(filePath)) continue;
    const config = await eslint.calculateConfigForFile(filePath);
    (isError(config.rules?.["no-restricted-globals"]) ? logic : pageCode).push(file);
  }
  return { logic, pageCode };
}

const { logic, pageCode } = await layers();

// The rule ids reported for `source` linted as the file at `file` (line 0 as key for its own lines)
// with lines appended (1 for the first).
async function lint(file, source, appended = []) {
  const text = source === "" ? "" : source.replace(/\n*$/, "\n");
  const first = text === "" ? 1 : text.split("\n").length;
  const [result] = await eslint.lintText(`${text}${appended.join("\n")}\n`, {
    filePath: path.join(repository, PAGE, file),
  });
  const byLine = new Map();
  for (const message of result.messages) {
    const line = message.line >= first ? message.line - first + 1 : 0;
    byLine.set(line, [...(byLine.get(line) ?? []), message.ruleId ?? message.message]);
  }
  return byLine;
}

const readPage = (file) => readFileSync(path.join(repository, PAGE, file), "utf8");

// Each probe line appended to `file` is refused by its rule; the message names every one let through.
function assertRefused(found, file) {
  const passed = PROBES.filter(([, , rule], index) => !(found.get(index + 1) ?? []).includes(rule));
  assert.deepEqual(
    passed.map(([name, , rule]) => `${name} (${rule})`),
    [],
    `appended to ${file}, each probe is refused`,
  );
}

for (const file of logic) {
  test(`lint: ${file} is logic and may not reach the page`, async () => {
    const found = await lint(file, readPage(file), PROBES.map(([, line]) => line));
    assert.deepEqual(found.get(0) ?? [], [], "the module as it stands passes");
    assertRefused(found, file);
  });
}

test("lint: page code may read the document", async () => {
  assert.ok(pageCode.length > 0 && logic.length > 0, "the page tree holds both layers");
  for (const file of pageCode) {
    assert.deepEqual([...(await lint(file, readPage(file), [PROBES[0][1]]))], [], `${file} may read the document`);
  }
});

// The folders that hold logic, js/ itself included, and Desktop/ in any case.
const logicFolders = [...new Set([DESKTOP, ...logic.map((file) => path.posix.dirname(file))])].sort();

for (const folder of logicFolders) {
  test(`lint: a new file in ${folder === "." ? "js" : folder}/ is logic`, async () => {
    const file = path.posix.join(folder, "newModule.mjs");
    assertRefused(await lint(file, "", PROBES.map(([, line]) => line)), file);
  });
}
