// The adapter's network holder stays empty: nothing in the program fills it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { VXT_IP, ipHandler } from "../../../dist/QJ_Desktop/js/hw/network.mjs";

test("the page's holder answers the empty text for every entry", () => {
  assert.ok(ipHandler instanceof VXT_IP);
  const texts = [ipHandler.getIPString(), ipHandler.getMaskString(), ipHandler.getGatewayString(), ipHandler.getDNString()];
  assert.deepEqual(texts, ["", "", "", ""]);
  assert.deepEqual([ipHandler.ip.octets, ipHandler.mask.octets, ipHandler.gate.octets], [["0", "0", "0", "0"], ["0", "0", "0", "0"], ["0", "0", "0", "0"]]);
});

test("a holder's setters keep the text and split dotted ones into four octets", () => {
  const holder = new VXT_IP();
  const cases = [
    ["setIPString", "getIPString", "ip", "192.168.1.20", ["192", "168", "1", "20"]],
    ["setMaskString", "getMaskString", "mask", "255.255", ["255", "255", "0", "0"]],
    ["setGatewayString", "getGatewayString", "gate", "", ["0", "0", "0", "0"]],
  ];
  for (const [set, get, entry, text, octets] of cases) {
    holder[set](text);
    assert.equal(holder[get](), text);
    assert.deepEqual(holder[entry].octets, octets, text);
  }
  holder.setDomainNameString("plant-a");
  assert.equal(holder.getDNString(), "plant-a");
  assert.equal(ipHandler.getIPString(), "", "another holder leaves the page's one alone");
});
