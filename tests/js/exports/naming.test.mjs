// Proposed export file names: base from the domain name, tag, local time stamp, extension.
import { test } from "node:test";
import assert from "node:assert/strict";
import { generateDownloadName } from "../../../dist/QJ_Desktop/js/exports/naming.mjs";

// 21 August 2026, 09:05:03 local time.
const CLOCK = new Date(2026, 7, 21, 9, 5, 3);

test("no domain name gives the base qj and the local time stamp", () => {
  for (const [extension, expected] of [
    [".csv", "qj_IO_Map_20260821090503.csv"],
    [".pdf", "qj_IO_Map_20260821090503.pdf"],
    [".md", "qj_IO_Map_20260821090503.md"],
    [".txt", "qj_IO_Map_20260821090503.txt"],
  ]) {
    assert.equal(generateDownloadName("", "IO_Map", extension, CLOCK), expected);
  }
  assert.equal(generateDownloadName(null, "IO_Map", ".csv", CLOCK), "qj_IO_Map_20260821090503.csv");
  assert.equal(generateDownloadName("undefined.local", "IO_Map", ".csv", CLOCK), "qj_IO_Map_20260821090503.csv");
});

test("every field of the stamp is two digits, hours 0 to 23", () => {
  assert.equal(generateDownloadName("", "IO_Map", ".txt", new Date(2027, 0, 2, 23, 59, 7)), "qj_IO_Map_20270102235907.txt");
  assert.equal(generateDownloadName("", "IO_Map", ".txt", new Date(2026, 11, 31, 0, 0, 0)), "qj_IO_Map_20261231000000.txt");
});

test("the first .local is removed wherever it stands; no tag leaves the tag out", () => {
  const cases = [
    ["plant.local", "plant"],
    ["a.local.b", "a.b"],
    ["line.local.local", "line.local"],
    ["cell-3_west.example", "cell-3_west.example"],
  ];
  for (const [domain, base] of cases) {
    assert.equal(generateDownloadName(domain, "IO_Map", ".csv", CLOCK), `${base}_IO_Map_20260821090503.csv`, domain);
  }
  assert.equal(generateDownloadName("plant.local", null, ".pdf", CLOCK), "plant_20260821090503.pdf");
});

test("an unsafe base cannot become a path or a hidden file", () => {
  const cases = [
    ["../../etc/passwd", "_.._etc_passwd"],
    ["..\\windows\\system32", "_windows_system32"],
    ["C:\\temp\\x", "C__temp_x"],
    [".hidden", "hidden"],
    ["a b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"],
    ["werk\u00E9.local", "werk_"],
    ["\u0000nul", "_nul"],
    [".local", "qj"],
    ["...", "qj"],
  ];
  for (const [domain, base] of cases) {
    const name = generateDownloadName(domain, "IO_Map", ".csv", CLOCK);
    assert.equal(name, `${base}_IO_Map_20260821090503.csv`, JSON.stringify(domain));
    assert.match(name, /^[A-Za-z0-9_-][A-Za-z0-9._-]*$/);
  }
});
