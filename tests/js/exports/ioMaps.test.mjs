// The three IO map forms compared whole with the hand-written fixtures of each lineup.
import { test } from "node:test";
import assert from "node:assert/strict";
import { genIOCSVMap, genIOMarkdownMap, genIOTxtMap } from "../../../dist/QJ_Desktop/js/exports/ioMaps.mjs";
import { LINEUPS, fixture, gapHandler, handlerWith, WORKED } from "./support.mjs";

const FORMS = [
  ["txt", genIOTxtMap],
  ["csv", genIOCSVMap],
  ["md", genIOMarkdownMap],
];

for (const [lineup, make] of Object.entries(LINEUPS)) {
  for (const [ext, generate] of FORMS) {
    test(`${ext} map of the ${lineup} lineup`, () => {
      assert.equal(generate(make()), fixture(`${lineup}.${ext}`));
    });
  }
}

test("the handler's three map methods, called without arguments, give the same texts", () => {
  const methods = { txt: "genIOTxtMap", csv: "genIOCSVMap", md: "genIOMarkdownMap" };
  for (const [lineup, make] of Object.entries(LINEUPS)) {
    for (const [ext, method] of Object.entries(methods)) {
      assert.equal(make()[method](), fixture(`${lineup}.${ext}`), `${method} of the ${lineup} lineup`);
    }
  }
});

test("the gap lineup really holds an unknown module in slot 4, which raises the mark", () => {
  const handler = gapHandler();
  assert.equal(handler.getMaxSlotWithModule(), 4);
  assert.equal(handler.getModuleName(2), null);
  assert.equal(handler.getModuleName(4), null);
  assert.notEqual(Number(handler.getModuleIdAtSlot(4)), 0);
});

test("the maps read the network holder's four values", () => {
  const network = {
    getIPString: () => "192.168.1.20",
    getMaskString: () => "255.255.255.0",
    getGatewayString: () => "192.168.1.1",
    getDNString: () => "plant.local",
  };
  const handler = handlerWith();
  assert.match(genIOTxtMap(handler, network), /\nIP Address: 192\.168\.1\.20\nSubnet Mask: 255\.255\.255\.0\nGateway: 192\.168\.1\.1\nDomain Name: plant\.local\n\n/);
  assert.match(genIOCSVMap(handler, network), /\nIP Address,192\.168\.1\.20\nSubnet Mask,255\.255\.255\.0\n/);
  assert.match(genIOMarkdownMap(handler, network), /\n\| Gateway \| 192\.168\.1\.1 \|\n\| Domain Name \| plant\.local \|\n/);
});

test("every call builds the map anew from the current model", () => {
  const handler = handlerWith(WORKED);
  const before = genIOCSVMap(handler);
  handler.loadCommSettings(1, 1000, 0, 0, true);
  assert.notEqual(genIOCSVMap(handler), before);
  handler.loadCommSettings(0, 1000, 0, 0, true);
  assert.equal(genIOCSVMap(handler), before);
});
