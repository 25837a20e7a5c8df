// The eight-module lineup every test level shares (lineup.json; the end-to-end tests read it too),
// the page's model as bring-up makes it, and the full document the mapping test, the fuzz test and
// tools/bench_qjcfg.mjs share: the empty template with a supply, a base, settings and the lineup
// carrying option bytes and presets as the model keeps them, so that apply, extract and write give
// the same bytes back.
import { readFileSync } from "node:fs";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { HardwareHandler, HW_COMM_INTERFACE } from "../../../dist/QJ_Desktop/js/hwInterface.js";
import { getMSTList, getModuleId, getModulePoints, getModuleType, getProductLine, moduleHasConfig } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";
import { IO_TYPE_ACOMBO, IO_TYPE_AO } from "../../../dist/QJ_Desktop/js/hw/constants.mjs";
import { TEMPLATE_PATH } from "../../../tools/make_empty_template.mjs";

export const TEMPLATE = new Uint8Array(readFileSync(TEMPLATE_PATH));

// Digital input, configurable analog input, digital output, analog output with four presets, digital
// combo, thermocouple input, wide digital input, and an analog combo with both presets and option bytes.
export const FULL_LINEUP = Object.freeze(JSON.parse(readFileSync(new URL("./lineup.json", import.meta.url), "utf8")));
export const ADAPTER_ID = "0x7800FF81";
export const FULL_LINEUP_IDS = Object.freeze({ ps_id: Number(getModuleId("power", "HV1-MAINS48")), cpu_id: Number(ADAPTER_ID), base_id: 0x7800fc08 });
// Stored presets are unsigned words, as the reader gives them.
export const FULL_LINEUP_PRESETS = Object.freeze([0xffffffff, 5, 0x80000001, 2147483647, 0, 1, 2, 3]);

export const idOf = (code) => Number(getModuleId("modules", code));
export const keepsPresets = (code) => getModuleType(code) === IO_TYPE_AO || getModuleType(code) === IO_TYPE_ACOMBO;

// The page's own model as bring-up leaves it, with its interface, and the given codes placed from slot 1.
export function liveModel(codes = []) {
  const handler = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  const face = new HW_COMM_INTERFACE();
  face.setBackend(handler);
  handler.loadCPU(ADAPTER_ID, ADAPTER_ID, true);
  codes.forEach((code, i) => code && handler.setModule(i + 1, code));
  return { handler, face };
}

// Default option bytes of a module, as the model places it.
export function defaultConfig(code) {
  const scratch = liveModel().handler;
  scratch.setModule(1, code);
  return scratch.getModuleCfgBytes(1);
}

// The parsed form: every configurable module carries option bytes one bit off the catalog default,
// every analog output and combo presets, the rest neither; protocol 1, timeout 2500, stop mode 2, contiguous.
export function fullLineupDocument() {
  const doc = parseSettingsFile(TEMPLATE);
  doc.sections.hw = { ...FULL_LINEUP_IDS };
  doc.sections.comm = { ...doc.sections.comm, protocol: 1, timeout: 2500, shutdown: 2, singleBuffer: 1 };
  doc.sections.io.modules = doc.sections.io.modules.map((rec, k) => {
    const code = FULL_LINEUP[k];
    if (!code) return rec;
    const outputs = getModulePoints(code)[1];
    const config = moduleHasConfig(code) ? defaultConfig(code) : null;
    if (config) config[config.length - 1] ^= 1;
    return {
      ...rec,
      id: idOf(code),
      ioType: k,
      terminalValues: keepsPresets(code) ? FULL_LINEUP_PRESETS.slice(0, outputs) : [],
      configData: config ? Uint8Array.from(config) : null,
    };
  });
  return doc;
}

export const fullLineupFile = () => serialize(fullLineupDocument());
