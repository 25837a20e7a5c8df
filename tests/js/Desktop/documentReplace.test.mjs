// Replacing the open document (New, Open, a restore) closes the page's dialogs, once the replacement
// goes ahead and before the model takes the other document; a refused or failed one closes none.
import { test } from "node:test";
import assert from "node:assert/strict";
import { documentBytes, lineupOf, makeManager, stubHost } from "./support.mjs";

const PATH = "/home/u/plant.qjcfg";
const OPEN = ["HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N"];
const OTHER = ["HV1-AO4-VI", "HV1-AI4-TC"];
const lineup = (codes) => [...codes, ...Array(8 - codes.length).fill(null)];

const CASES = [
  { name: "New, clean", run: (dm) => dm.newDocument(), closes: true },
  { name: "New, dirty, answered OK", dirty: true, confirm: true, run: (dm) => dm.newDocument(), closes: true },
  { name: "New, dirty, answered Cancel", dirty: true, confirm: false, run: (dm) => dm.newDocument(), closes: false },
  { name: "Open, clean", run: (dm) => dm.openDocument(PATH), closes: true },
  { name: "Open, dirty, answered OK", dirty: true, confirm: true, run: (dm) => dm.openDocument(PATH), closes: true },
  { name: "Open, dirty, answered Cancel", dirty: true, confirm: false, run: (dm) => dm.openDocument(PATH), closes: false },
  {
    name: "Open of a file the host cannot read",
    read: () => {
      throw "No such file";
    },
    run: (dm) => dm.openDocument(PATH),
    closes: false,
  },
  { name: "Open of bytes the reader refuses", read: [1, 2, 3], run: (dm) => dm.openDocument(PATH), closes: false },
  { name: "restore", run: (dm) => dm.restore({ kind: "qjcfg", bytes: Array.from(documentBytes(OTHER)) }), closes: true },
];

for (const c of CASES) {
  test(`${c.name}: ${c.closes ? "closes the page's dialogs first" : "closes none"}`, async (t) => {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const host = stubHost({ read_qjcfg: c.read ?? Array.from(documentBytes(OTHER)) });
    let handler = null;
    // The close as the document's steps see it: in their order, with the lineup the model holds.
    const closeDialogs = () => host.calls.push(["closeDialogs", lineupOf(handler)]);
    const setup = makeManager({ host, codes: OPEN, closeDialogs });
    handler = setup.handler;
    const { dm } = setup;
    if (c.dirty) dm.markDirty();
    if (c.confirm !== undefined) host.answer("confirm", c.confirm);
    host.clear();
    await c.run(dm);
    const closes = host.calls.filter((call) => call[0] === "closeDialogs");
    assert.deepEqual(closes, c.closes ? [["closeDialogs", lineup(OPEN)]] : []);
    const kinds = host.kinds();
    if (c.closes && c.confirm) assert.ok(kinds.indexOf("confirm") < kinds.indexOf("closeDialogs"), kinds.join());
    if (c.closes) assert.notDeepEqual(lineupOf(handler), lineup(OPEN), "the other document is in the model");
  });
}
