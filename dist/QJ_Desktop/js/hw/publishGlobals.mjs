// Publishes the catalog, the hardware model, the address constants and the hardware interface as page globals.
import * as catalog from "./catalog.mjs";
import * as codec from "./codec.mjs";
import * as model from "./model.mjs";
import * as addresses from "./addresses.mjs";
import { HardwareHandler, HW_COMM_INTERFACE, currentHandler, hw, setCurrentHandler } from "../hwInterface.js";

const CATALOG_GLOBALS = {
  modules: catalog.modules,
  msts: catalog.msts,
  config: catalog.config,
  setProductLine: catalog.setProductLine,
  getProductLine: catalog.getProductLine,
  getMSTList: catalog.getMSTList,
  getPowerSupply: catalog.getPowerSupply,
  getModule: catalog.getModule,
  getNameById: catalog.getNameById,
  getModuleById: catalog.getModuleById,
  getModuleId: catalog.getModuleId,
  getModuleDesc: catalog.getModuleDesc,
  getModuleType: catalog.getModuleType,
  getModulePoints: catalog.getModulePoints,
  getModuleMSTSize: catalog.getModuleMSTSize,
  getModuleUsedMSTLen: catalog.getModuleUsedMSTLen,
  getModuleMSTEntry: catalog.getModuleMSTEntry,
  getConfigByType: catalog.getConfigByType,
  getConfigByBaseValue: catalog.getConfigByBaseValue,
  moduleHasConfig: catalog.moduleHasConfig,
  getModuleCfg: catalog.getModuleCfg,
  getModuleCfgField: catalog.getModuleCfgField,
  getModuleCfgPadding: catalog.getModuleCfgPadding,
  buildModuleConfigBytes: codec.buildModuleConfigBytes,
  parseModuleConfiguration: codec.parseModuleConfiguration,
  parseModuleConfigurationBytes: codec.parseModuleConfigurationBytes,
  getModuleList: catalog.getModuleList,
  getModuleURL: catalog.getModuleURL,
};

const MODEL_GLOBALS = {
  IO_TYPE_UNKNOWN: model.IO_TYPE_UNKNOWN,
  IO_TYPE_DI: model.IO_TYPE_DI,
  IO_TYPE_AI: model.IO_TYPE_AI,
  IO_TYPE_DO: model.IO_TYPE_DO,
  IO_TYPE_AO: model.IO_TYPE_AO,
  IO_TYPE_IMI: model.IO_TYPE_IMI,
  IO_TYPE_IMO: model.IO_TYPE_IMO,
  IO_TYPE_DCOMBO: model.IO_TYPE_DCOMBO,
  IO_TYPE_ACOMBO: model.IO_TYPE_ACOMBO,
  IO_TYPE_COMM: model.IO_TYPE_COMM,
  MOD_PROTO: model.MOD_PROTO,
  EIP_PROTO: model.EIP_PROTO,
  STD_ADDRESSING: model.STD_ADDRESSING,
  CONTIG_ADDRESSING: model.CONTIG_ADDRESSING,
  PS_SLOT: model.PS_SLOT,
  CPU_SLOT: model.CPU_SLOT,
  DIGITAL_SIZE: model.DIGITAL_SIZE,
  ANALOG_SIZE: model.ANALOG_SIZE,
  CommSettings: model.CommSettings,
  IOBuffer: model.IOBuffer,
  MST: model.MST,
  Module: model.Module,
  Powersupply: model.Powersupply,
  CPU: model.CPU,
  IOModule: model.IOModule,
  Base: model.Base,
  QJBase: model.QJBase,
  Group: model.Group,
  QJ: model.QJ,
  qj_sysdata: model.qj_sysdata,
};

const ADDRESS_GLOBALS = {
  STD_DI: addresses.STD_DI,
  STD_DO: addresses.STD_DO,
  STD_AI: addresses.STD_AI,
  STD_AO: addresses.STD_AO,
  CONT_ADDR: addresses.CONT_ADDR,
  EIP_IN: addresses.EIP_IN,
  EIP_OUT: addresses.EIP_OUT,
  STD_SBR_SIZE: addresses.STD_SBR_SIZE,
  STD_MST_SIZE: addresses.STD_MST_SIZE,
  STD_SBRW_SIZE: addresses.STD_SBRW_SIZE,
  STD_SWR_SIZE: addresses.STD_SWR_SIZE,
  STD_SWRW_SIZE: addresses.STD_SWRW_SIZE,
  CONT_SYS_SIZE: addresses.CONT_SYS_SIZE,
  IN_SYS_SIZE: addresses.IN_SYS_SIZE,
  OUT_SYS_SIZE: addresses.OUT_SYS_SIZE,
  MOD_FUNCTION_CODES: addresses.MOD_FUNCTION_CODES,
};

const DEVICE_GLOBALS = { HardwareHandler, HW_COMM_INTERFACE, hw };

export const PAGE_GLOBALS = Object.freeze({ ...CATALOG_GLOBALS, ...MODEL_GLOBALS, ...ADDRESS_GLOBALS, ...DEVICE_GLOBALS });

if (typeof window !== "undefined") {
  // The default product line stays one value shared by the page globals and the lookups.
  Object.defineProperty(window, "curProdLine", {
    configurable: true,
    enumerable: true,
    get: catalog.getCurProdLine,
    set: catalog.setProductLine,
  });
  // The page's hardware handler: every HardwareHandler becomes hwInstance when made.
  Object.defineProperty(window, "hwInstance", {
    configurable: true,
    enumerable: true,
    get: currentHandler,
    set: setCurrentHandler,
  });
  Object.assign(window, PAGE_GLOBALS);
}
