// Checks of tools/kill_editor.sh after each kill of the scripted editor.
//   node tools/kill_editor_check.mjs doc HISTORY DOCUMENT   the saved file is the old or the new save
//   node tools/kill_editor_check.mjs restore HISTORY ROUND  the restore offer holds the last autosave
// HISTORY is the output of every earlier round in order; ROUND is the output of the round just started.
import { existsSync, readFileSync } from "node:fs";
import { parseSettingsFile, formatHexID } from "../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { getNameById } from "../dist/QJ_Desktop/js/hw/catalog.mjs";

const [mode, historyPath, target] = process.argv.slice(2);
const events = (text) =>
  text.split("\n").map((line) => /^(EDITED|AUTOSAVED|SAVING|SAVED|RESTORED|NO-PROMPT) ?(.*)$/.exec(line)).filter(Boolean).map((m) => ({ kind: m[1], lineup: m[2] }));
const history = existsSync(historyPath) ? events(readFileSync(historyPath, "utf8")) : [];
const lastIndex = (kinds, from = 0) => {
  for (let i = history.length - 1; i >= from; i--) if (kinds.includes(history[i].kind)) return i;
  return -1;
};

function fail(text) {
  console.error(`kill-editor: ${text}`);
  process.exit(1);
}

if (mode === "doc") {
  const saved = lastIndex(["SAVED"]);
  const allowed = new Set();
  if (saved >= 0) allowed.add(history[saved].lineup);
  for (let i = saved + 1; i < history.length; i++) if (history[i].kind === "SAVING") allowed.add(history[i].lineup);
  if (!existsSync(target)) {
    if (saved >= 0) fail(`${target} is gone although it was saved`);
    process.exit(0);
  }
  let doc;
  try {
    doc = parseSettingsFile(new Uint8Array(readFileSync(target)));
  } catch (error) {
    fail(`${target} is not a valid document: ${error.message}`);
  }
  const names = doc.sections.io.modules.slice(0, 8).map((m) => (m.id === 0 ? null : getNameById("modules", formatHexID(m.id), "HV1")));
  const lineup = JSON.stringify(names);
  if (!allowed.has(lineup)) fail(`${target} holds ${lineup}, neither the last save nor the one under way (${[...allowed].join(" or ")})`);
  console.log(`doc ${allowed.size > 1 && lineup !== history[saved]?.lineup ? "new" : "old"}`);
} else if (mode === "restore") {
  const offered = events(readFileSync(target, "utf8")).find((e) => e.kind === "RESTORED" || e.kind === "NO-PROMPT");
  if (!offered) fail("the round did not say whether a restore was offered");
  const saved = lastIndex(["SAVED"]);
  const stored = lastIndex(["AUTOSAVED", "RESTORED"], saved + 1);
  const allowed = new Set();
  // No offer is right when nothing was autosaved since the last save, when a save was under way,
  // when an earlier start already found the store empty, or when the kill fell between an edit and
  // its announced autosave: replacing the pair removes the old one first.
  let none =
    stored < 0 ||
    lastIndex(["SAVING"], stored + 1) >= 0 ||
    lastIndex(["NO-PROMPT"], stored + 1) >= 0 ||
    history.at(-1)?.kind === "EDITED";
  if (stored >= 0) allowed.add(history[stored].lineup);
  // An autosave can land in the moment before the kill without being announced.
  for (let i = Math.max(stored, saved) + 1; i < history.length; i++) if (history[i].kind === "EDITED") allowed.add(history[i].lineup);
  // A save sends its clear of the store after the write and the recent list, without waiting for
  // it; until an autosave lands after the save, the store may still hold what it held when the
  // save began: a lineup stored or edited since the save before, whose own clear came first.
  if (saved >= 0 && stored < 0) {
    const before = history.slice(0, saved).findLastIndex((e) => e.kind === "SAVED");
    for (let i = before + 1; i < saved; i++) if (["AUTOSAVED", "RESTORED", "EDITED"].includes(history[i].kind)) allowed.add(history[i].lineup);
  }
  if (history.length === 0) none = true;
  if (offered.kind === "NO-PROMPT") {
    if (!none) fail(`no restore was offered although ${history[stored].lineup} was autosaved`);
    console.log("restore none");
  } else {
    if (!allowed.has(offered.lineup)) fail(`restored ${offered.lineup}, expected ${[...allowed].join(" or ") || "no offer"}`);
    console.log("restore offered");
  }
} else {
  fail(`unknown mode ${mode}`);
}
