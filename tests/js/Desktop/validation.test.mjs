// Lineup check: each rule's trigger, text and order, the thresholds, and the live model passing clean.
import { test } from "node:test";
import assert from "node:assert/strict";
import { validate, DEFAULT_THRESHOLDS } from "../../../dist/QJ_Desktop/js/Desktop/validation.mjs";
import { catalogAdapter } from "../../../dist/QJ_Desktop/js/Desktop/bootstrap.mjs";
import { EIGHT, liveModel } from "./support.mjs";

// A lineup stand-in: names by slot (0 is the power supply) and the extra members given.
function lineup(names, extra = {}) {
  return {
    getMaxSlotWithModule: () => extra.mark ?? Math.max(0, ...Object.keys(names).map(Number).filter((n) => n > 0)),
    getModuleName: (slot) => names[slot] ?? null,
    ...extra,
  };
}

// The live model with catalog codes placed by the page's edit and ids loaded as a document loads them.
function modelWithIds(slots) {
  const { handler } = liveModel();
  for (const [slot, value] of Object.entries(slots)) {
    if (value.startsWith("0x")) handler.loadModule(Number(slot), value, value, true);
    else handler.setModule(Number(slot), value);
  }
  return handler;
}

const catalog = (entries) => ({ getModule: (_line, name) => entries[name] ?? null });
const known = { A: { currentDrawMa: 300 }, B: { currentDrawMa: 250 }, C: {}, PS: { psRatingMa: 500 } };
const codes = (result) => [result.hardErrors.map((i) => i.code), result.softWarnings.map((i) => i.code)];

const CASES = [
  { name: "no document", doc: undefined, expect: [[], []] },
  { name: "no lineup before bring-up", doc: { hw: null }, expect: [[], []] },
  {
    name: "ten slots on an eight-slot row",
    doc: { hw: lineup({ 9: "A", 10: "A" }, { mark: 10 }) },
    opts: { moduleCatalog: catalog(known) },
    expect: [["slot-count-exceeded", "slot-out-of-range", "slot-out-of-range"], []],
    messages: ["Hardware lineup has 10 populated slots; max is 8.", "Slot 9 is out of range (1-8).", "Slot 10 is out of range (1-8)."],
    locations: [undefined, { slot: 9 }, { slot: 10 }],
  },
  {
    name: "a module the catalog does not know",
    doc: { hw: lineup({ 1: "A", 3: "HV1-NOPE" }) },
    opts: { moduleCatalog: catalog(known) },
    expect: [["unknown-module"], []],
    messages: ['Unknown module "HV1-NOPE" in slot 3.'],
    locations: [{ slot: 3, field: "name" }],
  },
  {
    name: "module ids the catalog does not know, as the live model holds them",
    doc: { hw: modelWithIds({ 1: "0x781F00EE", 2: "HV1-DI8-24N", 3: "0x781F00EF" }) },
    opts: { moduleCatalog: catalogAdapter },
    expect: [["unknown-module", "unknown-module"], []],
    messages: ['Unknown module "0x781F00EE" in slot 1.', 'Unknown module "0x781F00EF" in slot 3.'],
    locations: [{ slot: 1, field: "name" }, { slot: 3, field: "name" }],
  },
  {
    name: "current above the supply's rating",
    doc: { hw: lineup({ 0: "PS", 1: "A", 2: "B" }) },
    opts: { moduleCatalog: catalog(known) },
    expect: [[], ["power-budget-exceeded"]],
    messages: ["Total module current draw (550 mA) exceeds power supply rating (500 mA)."],
  },
  {
    name: "a given budget above the total",
    doc: { hw: lineup({ 0: "PS", 1: "A", 2: "B" }) },
    opts: { moduleCatalog: catalog(known), thresholds: { ...DEFAULT_THRESHOLDS, psCurrentBudget: 600 } },
    expect: [[], []],
  },
  {
    name: "no module with a current draw",
    doc: { hw: lineup({ 0: "PS", 1: "C" }) },
    opts: { moduleCatalog: catalog(known), thresholds: { ...DEFAULT_THRESHOLDS, psCurrentBudget: 0 } },
    expect: [[], []],
  },
  { name: "scan rate 5 passes", doc: { hw: lineup({}, { getScanRate: () => 5 }) }, expect: [[], []] },
  { name: "scan rate 500 passes", doc: { hw: lineup({}, { scanRate: 500 }) }, expect: [[], []] },
  {
    name: "scan rate 4 warns",
    doc: { hw: lineup({}, { getScanRate: () => 4 }) },
    expect: [[], ["scan-rate-out-of-range"]],
    messages: ["Scan rate 4 ms is outside the recommended 5-500 ms range."],
  },
  { name: "scan rate 501 warns", doc: { hw: lineup({}, { scanRate: 501 }) }, expect: [[], ["scan-rate-out-of-range"]] },
  { name: "buffer at the maximum passes", doc: { hw: lineup({}, { user: { comms: { bufferSize: 1000 } } }) }, expect: [[], []] },
  {
    name: "buffer above the maximum warns",
    doc: { hw: lineup({}, { user: { comms: { bufferSize: 1001.5 } } }) },
    expect: [[], ["io-buffer-over-guidance"]],
    messages: ["IO buffer size 1001.5 exceeds the recommended maximum of 1000."],
  },
  {
    name: "a thresholds record without the scan limits keeps that rule silent",
    doc: { hw: lineup({}, { scanRate: 1 }) },
    opts: { thresholds: { ioBufferMax: 1 } },
    expect: [[], []],
  },
  {
    name: "a lineup without members and options that are not usable",
    doc: { hw: {} },
    opts: { maxSlots: "8", productLine: "" },
    expect: [[], []],
  },
  {
    name: "maxSlots given as a number",
    doc: { hw: lineup({ 1: "C", 2: "C", 3: "C" }) },
    opts: { moduleCatalog: catalog(known), maxSlots: 2 },
    expect: [["slot-count-exceeded", "slot-out-of-range"], []],
    messages: ["Hardware lineup has 3 populated slots; max is 2.", "Slot 3 is out of range (1-2)."],
  },
];

for (const c of CASES) {
  test(`validate: ${c.name}`, () => {
    const result = validate(c.doc, c.opts);
    assert.deepEqual(codes(result), c.expect);
    const all = [...result.hardErrors, ...result.softWarnings];
    if (c.messages) assert.deepEqual(all.map((i) => i.message), c.messages);
    if (c.locations) assert.deepEqual(all.map((i) => i.location), c.locations);
    for (const found of result.hardErrors) assert.equal(found.severity, "error");
    for (const found of result.softWarnings) assert.equal(found.severity, "warning");
  });
}

test("validate: the product line reaches the catalog; an empty one counts as absent", () => {
  const asked = [];
  const moduleCatalog = { getModule: (line, name) => (asked.push([line, name]), {}) };
  validate({ hw: lineup({ 1: "A" }) }, { moduleCatalog, productLine: "XX" });
  validate({ hw: lineup({ 1: "A" }) }, { moduleCatalog, productLine: "" });
  assert.deepEqual(asked, [["XX", "A"], ["HV1", "A"]]);
});

test("validate: every lineup the model builds passes with the page's options", () => {
  const opts = { moduleCatalog: catalogAdapter, productLine: "HV1", maxSlots: 8 };
  for (const codes of [[], EIGHT, ["HV1-DI8-24N", null, "HV1-AO4-VI"]]) {
    const { handler } = liveModel(codes);
    assert.deepEqual(validate({ hw: handler }, opts), { hardErrors: [], softWarnings: [] });
  }
});

test("validate: DEFAULT_THRESHOLDS", () => {
  assert.deepEqual({ ...DEFAULT_THRESHOLDS }, { scanRateMin: 5, scanRateMax: 500, ioBufferMax: 1000, psCurrentBudget: null });
});
