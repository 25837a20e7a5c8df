// The full eight-module document the mapping test, the fuzz test and tools/bench_qjcfg.mjs share:
// the empty template with a supply, a base, settings and eight catalog modules carrying option bytes
// and presets as the model keeps them, so that apply, extract and write give the same bytes back.
import { readFileSync } from "node:fs";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { HardwareHandler } from "../../../dist/QJ_Desktop/js/hwInterface.js";
import { getMSTList, getModuleId, getModulePoints, getModuleType, getProductLine, moduleHasConfig } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";
import { IO_TYPE_ACOMBO, IO_TYPE_AO } from "../../../dist/QJ_Desktop/js/hw/constants.mjs";
import { TEMPLATE_PATH } from "../../../tools/make_empty_template.mjs";

export const TEMPLATE = new Uint8Array(readFileSync(TEMPLATE_PATH));

// Analog output with options, two configurable analog inputs, plain digital input, analog combo,
// two more configurable inputs, and the analog output and digital input again.
export const FULL_LINEUP = Object.freeze([
  "HV1-AO4-C", "HV1-AI4-VI", "HV1-DI8-24N", "HV1-AC4-2", "HV1-AI8-V", "HV1-AI8-C", "HV1-AO4-C", "HV1-DI8-24N",
]);
export const FULL_LINEUP_IDS = Object.freeze({ ps_id: Number(getModuleId("power", "HV1-MAINS48")), cpu_id: 0x7800ff81, base_id: 0x7800fc08 });
// Stored presets are unsigned words, as the reader gives them.
export const FULL_LINEUP_PRESETS = Object.freeze([0xffffffff, 5, 0x80000001, 2147483647, 0, 1, 2, 3]);

export const idOf = (code) => Number(getModuleId("modules", code));
export const keepsPresets = (code) => getModuleType(code) === IO_TYPE_AO || getModuleType(code) === IO_TYPE_ACOMBO;

// The page's own model, as bring-up makes it.
export function liveModel() {
  const handler = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  handler.loadCPU("0x7800FF81", "0x7800FF81", true);
  return handler;
}

// Default option bytes of a module, as the model places it.
export function defaultConfig(code) {
  const scratch = liveModel();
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
