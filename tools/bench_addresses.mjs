// Times the address recomputation of a full 8-module lineup in each addressing mode.
import { performance } from "node:perf_hooks";
import { HardwareHandler } from "../dist/QJ_Desktop/js/hwInterface.js";
import { getMSTList, getProductLine } from "../dist/QJ_Desktop/js/hw/catalog.mjs";
import { FULL_LINEUP as LINEUP } from "../tests/js/support/lineup.mjs";

const MODES = [
  ["Modbus TCP non-contiguous", 0, 0],
  ["Modbus TCP contiguous", 0, 1],
  ["EtherNet/IP", 1, 0],
];
const ROUNDS = 200_000;

const handler = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
LINEUP.forEach((code, i) => handler.setModule(i + 1, code));
const base = handler.user.getBaseByIndex(0);

for (const [name, protocol, addrtype] of MODES) {
  for (let i = 0; i < ROUNDS / 10; i++) base.calculateAddresses(protocol, addrtype);
  const start = performance.now();
  for (let i = 0; i < ROUNDS; i++) base.calculateAddresses(protocol, addrtype);
  const perRecompute = ((performance.now() - start) * 1000) / ROUNDS;
  console.log(`${name}: ${perRecompute.toFixed(3)} µs per recompute of 8 modules (${ROUNDS} rounds)`);
}

// A settings change as the page makes it: recompute, then every slot's address texts and status rows.
const start = performance.now();
const rounds = 20_000;
for (let i = 0; i < rounds; i++) {
  handler.loadCommSettings(i % 2, 1000, 0, 0);
  for (let slot = 1; slot <= 8; slot++) {
    handler.getModuleAddresses(slot);
    handler.getModuleMSTs(slot, 40);
  }
}
console.log(`settings change with all address texts: ${(((performance.now() - start) * 1000) / rounds).toFixed(3)} µs (${rounds} rounds)`);
