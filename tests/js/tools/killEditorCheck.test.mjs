// The kill test's judge of each start (tools/kill_editor_check.mjs restore): given the lines the
// scripted user said in earlier rounds and the new round's answer, which restore offers are right.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const checker = fileURLToPath(new URL("../../../tools/kill_editor_check.mjs", import.meta.url));

const A = '["HV1-DO8-24N",null,null,null,null,null,null,null]';
const B = '["HV1-AI4-VI","HV1-DC8-7",null,null,null,null,null,null]';
const C = '["HV1-DC8-7",null,null,null,null,null,null,null]';

function judge(history, round) {
  const folder = mkdtempSync(join(tmpdir(), "kill-check-"));
  try {
    writeFileSync(join(folder, "history.txt"), history.map((line) => `${line}\n`).join(""));
    writeFileSync(join(folder, "round.out"), `${round}\nREADY\n`);
    const run = spawnSync(process.execPath, [checker, "restore", join(folder, "history.txt"), join(folder, "round.out")], {
      encoding: "utf8",
    });
    return { ok: run.status === 0, said: `${run.stdout}${run.stderr}`.trim() };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const saveOfA = [`EDITED ${A}`, `AUTOSAVED ${A}`, `SAVING ${A}`, `SAVED ${A}`];

// [what happened before the kill, what the next start said, whether that is right]
const CASES = [
  ["autosaved, then killed: the autosave is offered", [`EDITED ${A}`, `AUTOSAVED ${A}`], `RESTORED ${A}`, true],
  ["autosaved, then killed: no offer is wrong", [`EDITED ${A}`, `AUTOSAVED ${A}`], "NO-PROMPT", false],
  ["a lineup never edited is never offered", [`EDITED ${A}`, `AUTOSAVED ${A}`], `RESTORED ${C}`, false],
  // The save sends its clear of the store only after the write and the recent list, unawaited.
  ["killed just after a save: the store may still hold the save's own lineup", saveOfA, `RESTORED ${A}`, true],
  ["killed just after a save: or nothing", saveOfA, "NO-PROMPT", true],
  ["killed at the edit after a save: the save's lineup or the edit", [...saveOfA, `EDITED ${B}`], `RESTORED ${A}`, true],
  ["killed at the edit after a save: the edit itself", [...saveOfA, `EDITED ${B}`], `RESTORED ${B}`, true],
  ["an autosave after the save follows its clear", [...saveOfA, `EDITED ${B}`, `AUTOSAVED ${B}`], `RESTORED ${A}`, false],
  ["a lineup cleared by an earlier save is not offered", [`EDITED ${C}`, `AUTOSAVED ${C}`, `SAVING ${C}`, `SAVED ${C}`, `EDITED ${A}`, `SAVING ${A}`, `SAVED ${A}`], `RESTORED ${C}`, false],
];

for (const [name, history, round, right] of CASES) {
  test(`kill check: ${name}`, () => {
    const { ok, said } = judge(history, round);
    assert.equal(ok, right, said);
  });
}
