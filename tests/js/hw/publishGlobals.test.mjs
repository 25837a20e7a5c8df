// The page globals of the catalog, model and hardware interface, as the publishing module sets them on window.
import { test } from "node:test";
import assert from "node:assert/strict";

globalThis.window = {};
const { PAGE_GLOBALS } = await import("../../../dist/QJ_Desktop/js/hw/publishGlobals.mjs");
const catalog = await import("../../../dist/QJ_Desktop/js/hw/catalog.mjs");
const device = await import("../../../dist/QJ_Desktop/js/hwInterface.js");

const NAMES = [
  "modules", "msts", "config", "setProductLine", "getProductLine", "getMSTList", "getPowerSupply", "getModule",
  "getNameById", "getModuleById", "getModuleId", "getModuleDesc", "getModuleType", "getModulePoints",
  "getModuleMSTSize", "getModuleUsedMSTLen", "getModuleMSTEntry", "getConfigByType", "getConfigByBaseValue",
  "moduleHasConfig", "getModuleCfg", "getModuleCfgField", "getModuleCfgPadding", "buildModuleConfigBytes",
  "parseModuleConfiguration", "parseModuleConfigurationBytes", "getModuleList", "getModuleURL",
  "IO_TYPE_UNKNOWN", "IO_TYPE_DI", "IO_TYPE_AI", "IO_TYPE_DO", "IO_TYPE_AO", "IO_TYPE_IMI", "IO_TYPE_IMO",
  "IO_TYPE_DCOMBO", "IO_TYPE_ACOMBO", "IO_TYPE_COMM", "MOD_PROTO", "EIP_PROTO", "STD_ADDRESSING",
  "CONTIG_ADDRESSING", "PS_SLOT", "CPU_SLOT", "DIGITAL_SIZE", "ANALOG_SIZE", "CommSettings", "IOBuffer", "MST",
  "Module", "Powersupply", "CPU", "IOModule", "Base", "QJBase", "Group", "QJ", "qj_sysdata",
  "STD_DI", "STD_DO", "STD_AI", "STD_AO", "CONT_ADDR", "EIP_IN", "EIP_OUT", "STD_SBR_SIZE", "STD_MST_SIZE",
  "STD_SBRW_SIZE", "STD_SWR_SIZE", "STD_SWRW_SIZE", "CONT_SYS_SIZE", "IN_SYS_SIZE", "OUT_SYS_SIZE",
  "MOD_FUNCTION_CODES", "HardwareHandler", "HW_COMM_INTERFACE", "hw",
];

test("every page global is published under its name, in order, as the module's own value", () => {
  assert.deepEqual(Object.keys(PAGE_GLOBALS), NAMES);
  for (const name of NAMES) assert.equal(window[name], PAGE_GLOBALS[name], name);
  assert.equal(window.getNameById("cpus", 2013331329), "HV1-QJ");
  assert.equal(window.IO_TYPE_ACOMBO, 7);
  assert.equal(window.hw, device.hw);
  assert.equal(window.hw.hw, null);
  assert.equal(window.HardwareHandler, device.HardwareHandler);
});

test("curProdLine reads and sets the lookups' default line", () => {
  assert.equal(window.curProdLine, "HV1");
  window.curProdLine = "HV2";
  try {
    assert.equal(catalog.getCurProdLine(), "HV2");
    assert.equal(window.getModuleId("cpus", "HV1-QJ"), 0);
  } finally {
    window.setProductLine("HV1");
  }
  assert.equal(window.curProdLine, "HV1");
});

test("a hardware handler stores itself as hwInstance when made", () => {
  const handler = new window.HardwareHandler("HV1", 8, window.getProductLine("HV1"), window.getMSTList());
  assert.equal(window.hwInstance, handler);
});
