// Shared pieces of the export tests: the hand-written fixtures and the lineups they describe.
import { readFileSync } from "node:fs";
import { HardwareHandler } from "../../../dist/QJ_Desktop/js/hwInterface.js";
import { getMSTList, getProductLine } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";

export const WORKED = ["HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N", "HV1-AO4-VI", "HV1-DC8-7"];
// An id of the HV1 module range that the catalog does not know.
export const UNKNOWN_ID = "0x781F00EE";

// Expands the notation of fixtures/README.md into the exact text.
export function decodeFixture(text) {
  return text
    .replaceAll("→", "\t")
    .replace(/\{nbsp(\d+)\}/g, (_, n) => "\u00A0".repeat(Number(n)))
    .replace(/\{([=-])(\d+)\}/g, (_, char, n) => char.repeat(Number(n)))
    .replace(/\{(\d+)\}/g, (_, n) => " ".repeat(Number(n)));
}

export function fixture(name) {
  return decodeFixture(readFileSync(new URL(`fixtures/${name}`, import.meta.url), "utf8"));
}

export function handlerWith(codes = [], { protocol = 0, timeout = 1000, shutdown = 0, addrtype = 0 } = {}) {
  const handler = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  codes.forEach((code, i) => code && handler.setModule(i + 1, code));
  handler.loadCommSettings(protocol, timeout, shutdown, addrtype);
  return handler;
}

// Slot 1 a digital input, slot 2 empty, slot 3 an analog output, slot 4 a module the catalog does not know.
export function gapHandler() {
  const handler = handlerWith(["HV1-DI8-24N", null, "HV1-AO4-VI"]);
  handler.loadModule(4, UNKNOWN_ID, UNKNOWN_ID, true);
  return handler;
}

export const LINEUPS = {
  empty: () => handlerWith(),
  "worked-modbus": () => handlerWith(WORKED),
  "worked-contiguous": () => handlerWith(WORKED, { timeout: 2500, shutdown: 2, addrtype: 1 }),
  "worked-eip": () => handlerWith(WORKED, { protocol: 1, shutdown: 1 }),
  gap: gapHandler,
};
