// The mapping between a parsed document and the hardware model: apply puts a document into the model,
// extract builds the document to save from the model and the document it was opened from.
import { MAX_SLOTS, USED_MST_BUFSIZE } from "./format.mjs";
import { toU32 } from "./byteWriter.mjs";

// The model's id text of a numeric catalog id: "0x" and eight upper-case hexadecimal digits.
export function formatHexID(id) {
  return "0x" + (Number(id) >>> 0).toString(16).toUpperCase().padStart(8, "0");
}

// Presets are signed 32-bit values stored as unsigned words; the bytes are the same either way.
function toSigned32(value) {
  return Number(value) | 0;
}

export function applySettingsToHardware(doc, hardwareHandler) {
  const sections = doc?.sections ?? {};
  const records = sections.io ? (sections.io.modules ?? []) : null;
  hardwareHandler.cleanAllUserModules();
  if (sections.hw) {
    const { ps_id: ps, cpu_id: cpu, base_id: base } = sections.hw;
    hardwareHandler.loadBase(formatHexID(base), true);
    hardwareHandler.loadPS(formatHexID(ps), formatHexID(ps), true);
    hardwareHandler.loadCPU(formatHexID(cpu), formatHexID(cpu), true);
  }
  if (records) {
    for (let k = 0; k < MAX_SLOTS; k++) {
      const id = formatHexID(records[k]?.id ?? 0);
      hardwareHandler.loadModule(k + 1, id, id, true);
    }
  }
  if (sections.comm) {
    const { protocol, timeout, shutdown, singleBuffer } = sections.comm;
    hardwareHandler.loadCommSettings(protocol, timeout, shutdown, singleBuffer, true);
  }
  if (records) {
    for (let k = 0; k < MAX_SLOTS; k++) {
      const values = records[k]?.terminalValues;
      if (values && values.length > 0) hardwareHandler.setModuleTerminalValues(k, true, Array.from(values, toSigned32));
    }
    for (let k = 0; k < MAX_SLOTS; k++) {
      const config = records[k]?.configData;
      if (config && config.length > 0) hardwareHandler.setModuleCfgBytes(k + 1, true, Array.from(config));
    }
  }
  hardwareHandler.displayModules();
}

function workingBase(hardwareHandler) {
  try {
    return hardwareHandler?.user?.getBaseByIndex?.(0) ?? null;
  } catch {
    return null;
  }
}

export function extractHWSection(hardwareHandler) {
  const base = workingBase(hardwareHandler);
  return {
    ps_id: toU32(base?.ps?.id),
    cpu_id: toU32(base?.cpu?.id),
    base_id: toU32(base?.id),
  };
}

export function extractCommSection(hardwareHandler, baseComm) {
  const comms = hardwareHandler?.user?.comms;
  return {
    timeout: toU32(comms?.timeout),
    shutdown: toU32(comms?.shutdown),
    protocol: toU32(comms?.protocol),
    singleBuffer: toU32(comms?.addrtype),
    entries: Array.isArray(baseComm?.entries) ? baseComm.entries : [],
  };
}

function isList(value) {
  return value != null && typeof value !== "string" && typeof value.length === "number";
}

export function extractModule(hardwareHandler, index, baseRecord) {
  const slot = index + 1;
  const presets = hardwareHandler?.getModuleTerminalValues?.(index);
  const config = hardwareHandler?.getModuleCfgBytes?.(slot);
  const used = baseRecord?.usedMSTs;
  return {
    id: toU32(hardwareHandler?.getModuleIdAtSlot?.(slot, false)),
    scanRate: toU32(baseRecord?.scanRate),
    ioType: toU32(baseRecord?.ioType),
    ioInOffset: toU32(baseRecord?.ioInOffset),
    ioInSize: toU32(baseRecord?.ioInSize),
    ioOutOffset: toU32(baseRecord?.ioOutOffset),
    ioOutSize: toU32(baseRecord?.ioOutSize),
    mstOffset: toU32(baseRecord?.mstOffset),
    mstSize: toU32(baseRecord?.mstSize),
    usedMSTs: used != null ? used : new Uint8Array(USED_MST_BUFSIZE),
    terminalValues: isList(presets) ? Array.from(presets) : [],
    configData: isList(config) && config.length > 0 ? Uint8Array.from(config) : null,
  };
}

export function extractIOSection(hardwareHandler, baseIo) {
  const baseRecords = Array.isArray(baseIo?.modules) ? baseIo.modules : [];
  const modules = [];
  for (let k = 0; k < MAX_SLOTS; k++) modules.push(extractModule(hardwareHandler, k, baseRecords[k]));
  return {
    buffers: Array.isArray(baseIo?.buffers) ? baseIo.buffers : [],
    modules,
  };
}

// Everything the designer does not edit comes from the base document unchanged (shared, not copied).
export function extractSettingsFromHardware(hardwareHandler, baseDoc) {
  const base = baseDoc ?? {};
  const baseSections = base.sections ?? {};
  const doc = {};
  if ("header" in base) doc.header = base.header;
  if ("version" in base) doc.version = base.version;
  const sections = {};
  for (const name of ["eth1", "eth2", "dns", "nic", "dn"]) {
    if (baseSections[name] != null) sections[name] = baseSections[name];
  }
  sections.hw = extractHWSection(hardwareHandler);
  sections.comm = extractCommSection(hardwareHandler, baseSections.comm);
  sections.io = extractIOSection(hardwareHandler, baseSections.io);
  doc.sections = sections;
  if ("_rawSections" in base) doc._rawSections = base._rawSections;
  return doc;
}
