// Hardware model of one adapter lineup: communication settings, modules, the slot row and the device copy.
import { getModuleCfg, getModule, getCurProdLine, getNameById, getMSTList } from "./catalog.mjs";
import { getModuleDefaultCfgBytes } from "./codec.mjs";
import {
  ANALOG_SIZE,
  DIGITAL_SIZE,
  IO_TYPE_ACOMBO,
  IO_TYPE_AO,
  IO_TYPE_DI,
  IO_TYPE_DO,
  IO_TYPE_UNKNOWN,
  isDigitalType,
  isEipProtocol,
} from "./constants.mjs";
import { idValue, normalizeId, sameId } from "./ids.mjs";
import {
  CONT_SYS_SIZE,
  STD_MST_SIZE,
  STD_SBR_SIZE,
  STD_SBRW_SIZE,
  STD_SWR_SIZE,
  STD_SWRW_SIZE,
  computeAddresses,
  eipAssemblySizes,
  headByType,
  moduleIOEntry,
  moduleIOText,
  supportedCodes,
  sysDataAddress,
  sysDataAddressText,
  sysDataBlock,
} from "./addresses.mjs";

export * from "./constants.mjs";

const sysValue = (disp, id, size, type, head, mod, cont, eip) => Object.freeze({ disp, id, size, type, head, mod, cont, eip });

export const qj_sysdata = Object.freeze([
  sysValue("Library Version (Major)", "SWR-1535", 2, "IN", 300001, 0, 0, 0),
  sysValue("Library Version (Minor)", "SWR-1536", 2, "IN", 300001, 1, 1, 2),
  sysValue("Run Switch State", "SBR-1010", 1, "IN", 100001, 0, 2, 4),
  sysValue("Active Error", "SBR-1012", 1, "IN", 100001, 1, 3, 5),
  sysValue("Current Error Code", "SSTR-1", 2, "IN", 300001, 2, 4, 6),
  sysValue("Current Error Count", "SWR-1101", 1, "IN", 300001, 3, 5, 8),
  sysValue("Current Connection Count", "SWR-1102", 1, "IN", 300001, 4, 6, 9),
  sysValue("Total Connection History", "SWR-1103", 2, "IN", 300001, 5, 7, 10),
  sysValue("Allow Outputs", "SBRW-1007", 1, "OUT", 1, 0, 8, 0),
]);

// Slot arguments may arrive as numbers or as the decimal text of a data-slot attribute.
export function slotNumber(slot) {
  const value = typeof slot === "string" && slot.trim() !== "" ? Number(slot) : slot;
  return Number.isInteger(value) ? value : NaN;
}

export class CommSettings {
  constructor(protocol = 0, timeout = 0, shutdown = 0, addrtype = 0) {
    this.setAllSettings(protocol, timeout, shutdown, addrtype);
  }

  setAllSettings(protocol, timeout, shutdown, addrtype) {
    this.protocol = protocol;
    this.timeout = timeout;
    this.shutdown = shutdown;
    this.addrtype = addrtype;
  }
}

export class IOBuffer {
  constructor(start = 0, offset = 0, size = 0, tag = "") {
    this.start = start;
    this.offset = offset;
    this.size = size;
    this.tag = tag;
  }
}

export class MST {
  constructor(name, bit, point) {
    this.name = name;
    this.bit = bit;
    this.point = point;
  }
}

function statusLabel(tag, type, point) {
  if (point === 0) return tag;
  if (type === IO_TYPE_DI || type === IO_TYPE_DO) return `${tag} Pt.${point}`;
  if (tag === "Under Range" || tag === "Over Range") return `${tag} Ch.${point}`;
  return `${tag} Channel ${point}`;
}

// Each status run of the catalog record gives its points consecutive bits from its kind's first bit.
function buildStatusList(code) {
  const record = code == null ? null : getModule(getCurProdLine(), code);
  const kinds = getMSTList();
  const entries = [];
  for (const run of record?.mst.active ?? []) {
    const kind = Object.hasOwn(kinds, run.type) ? kinds[run.type] : null;
    if (!kind) continue;
    for (let point = run.start, bit = kind.base; point <= run.end; point++, bit++) {
      entries.push(new MST(statusLabel(kind.tag, record.type, point), bit, point));
    }
  }
  return entries;
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (Number(a[i]) !== Number(b[i])) return false;
  return true;
}

export class Module {
  constructor(id, name = null, mstBits = 0) {
    this.id = normalizeId(id);
    this.discId = this.id;
    this.cfgData = null;
    this.name = name ?? null;
    this.msts = new IOBuffer(0, 0, mstBits / 8);
    this.mstEntries = buildStatusList(this.name);
  }

  setID(id, discId = null) {
    this.id = normalizeId(id);
    if (discId != null) this.discId = normalizeId(discId);
  }

  setIDAndName(id, name, discId = null) {
    this.setID(id, discId);
    this.name = name ?? null;
  }

  getMSTLen() {
    return this.msts.size;
  }

  setMSTStart(offset) {
    this.msts.offset = offset;
  }

  getMSTStart() {
    return this.msts.offset;
  }

  setMSTAddress(start) {
    this.msts.start = start;
  }

  getMSTAddress(divisor = 1) {
    return this.msts.start + this.msts.offset / divisor;
  }

  getActiveMSTs() {
    return this.mstEntries;
  }

  // A module without configuration bytes accepts any bytes; one with bytes needs an identical copy.
  compareCfgBytes(bytes) {
    if (this.cfgData == null) return true;
    return bytes != null && sameBytes(this.cfgData, bytes);
  }

  equals(module) {
    return module != null && sameId(this.id, module.id) && this.compareCfgBytes(module.cfgData);
  }
}

export class Powersupply extends Module {
  constructor(id = 0, name = null) {
    super(id, name, 0);
  }
}

export class CPU extends Module {
  constructor(id = 0, name = null) {
    super(id, name, 0);
  }
}

export class IOModule extends Module {
  constructor(id, type, slot, name = null, inputCount = 0, outputCount = 0, mstBits = 0) {
    super(id, name, mstBits);
    this.slot = slot;
    this.inputCount = inputCount;
    this.outputCount = outputCount;
    this.inputs = new IOBuffer();
    this.outputs = new IOBuffer();
    this.setType(type);
    this.terms = type === IO_TYPE_AO || type === IO_TYPE_ACOMBO ? new Array(outputCount).fill(0) : [];
  }

  setType(type) {
    this.type = type;
    const digital = isDigitalType(type);
    this.entrySize = digital ? DIGITAL_SIZE : ANALOG_SIZE;
    this.ioLabel = digital ? "Point" : "Channel";
    this.inputs.size = this.inputCount * this.entrySize;
    this.outputs.size = this.outputCount * this.entrySize;
  }

  getType() {
    return this.type;
  }

  setSlot(slot) {
    this.slot = slot;
  }

  #block(isInput) {
    return isInput ? this.inputs : this.outputs;
  }

  setStartAddress(isInput, start) {
    this.#block(isInput).start = start;
  }

  setStartByte(isInput, offset) {
    this.#block(isInput).offset = offset;
  }

  getStartByte(isInput) {
    return this.#block(isInput).offset;
  }

  getIOAddress(isInput, divisor = 1) {
    const block = this.#block(isInput);
    return block.start + block.offset / divisor;
  }

  getByteSize(isInput) {
    return this.#block(isInput).size;
  }

  getBitPackedSize(isInput) {
    const size = this.#block(isInput).size;
    return this.entrySize === DIGITAL_SIZE && size !== 0 ? Math.ceil(size / 8) : size;
  }

  getIOCount(isInput) {
    return isInput ? this.inputCount : this.outputCount;
  }

  hasOutputs() {
    return this.outputCount !== 0;
  }

  getEntrySize() {
    return this.entrySize;
  }

  isEqual(module) {
    if (!this.equals(module)) return false;
    if (this.terms == null) return module.terms == null;
    if (module.terms == null) return false;
    return sameBytes(this.terms, module.terms);
  }

  getModuleIOTags() {
    const digital = this.entrySize === DIGITAL_SIZE;
    const tags = (prefix, count) => Array.from({ length: count }, (_, k) => `${prefix}${this.slot}.${k + 1}`);
    return [tags(digital ? "DI-0.1." : "AI-0.1.", this.inputCount), tags(digital ? "DO-0.1." : "AO-0.1.", this.outputCount)];
  }

  createModuleIOEntry(protocol, addrtype) {
    return moduleIOEntry(this, protocol, addrtype);
  }

  createModuleIOText(protocol, addrtype, isInput, width) {
    return moduleIOText(this, protocol, addrtype, isInput, width);
  }
}

export function emptyIOModule(slot) {
  return new IOModule(0, IO_TYPE_UNKNOWN, slot);
}

// The module a slot gets for an id: the catalog's I/O module with its default configuration bytes
// and zero presets, or, for an id the catalog does not know, a module with that id and nothing else.
export function catalogIOModule(slot, id) {
  if (idValue(id) === 0) return emptyIOModule(slot);
  const line = getCurProdLine();
  const code = getNameById("modules", id, line);
  const record = code == null ? null : getModule(line, code);
  if (!record) return new IOModule(id, IO_TYPE_UNKNOWN, slot);
  const module = new IOModule(id, record.type, slot, code, record.points[0], record.points[1], record.mst.size);
  if (getModuleCfg(code, line)) module.cfgData = getModuleDefaultCfgBytes(code, line);
  return module;
}

export class Base {
  constructor(id = 0, slotCount = 8) {
    this.id = normalizeId(id);
    this.discID = 0;
    this.maxSlots = slotCount;
    this.maxSlotWithModule = 0;
    this.ps = new Powersupply(0, null);
    this.cpu = new CPU(0, null);
    this.modules = Array.from({ length: slotCount }, (_, i) => emptyIOModule(i + 1));
    this.discovery = Array.from({ length: slotCount }, (_, i) => emptyIOModule(i + 1));
  }

  // The slot number when it lies in 1..maxSlots, else NaN.
  slotIndex(slot) {
    const n = slotNumber(slot);
    return n >= 1 && n <= this.maxSlots ? n : NaN;
  }

  setID(id, discId = null) {
    this.id = normalizeId(id);
    if (discId != null) this.discID = normalizeId(discId);
  }

  addModuleToBase(slot, id) {
    const n = this.slotIndex(slot);
    if (Number.isNaN(n)) return;
    const module = catalogIOModule(n, id);
    this.modules[n - 1] = module;
    if (module.id !== 0 && n > this.maxSlotWithModule) this.maxSlotWithModule = n;
  }

  addDiscoveredModuleToBase(slot, id) {
    const n = this.slotIndex(slot);
    if (Number.isNaN(n)) return;
    const module = catalogIOModule(n, id);
    module.cfgData = null;
    this.discovery[n - 1] = module;
  }

  getModuleName(slot) {
    const n = this.slotIndex(slot);
    return Number.isNaN(n) ? null : this.modules[n - 1].name;
  }

  resetModule(slot) {
    const n = this.slotIndex(slot);
    if (Number.isNaN(n)) return false;
    this.modules[n - 1] = emptyIOModule(n);
    if (n !== this.maxSlotWithModule) return false;
    this.maxSlotWithModule -= 1;
    return true;
  }
}

export class QJBase extends Base {
  constructor(id = 0, slotCount = 8) {
    super(id, slotCount);
    this.msts = new IOBuffer(STD_SBR_SIZE);
    this.di = new IOBuffer(STD_MST_SIZE);
    this.do = new IOBuffer(STD_SBRW_SIZE);
    this.ai = new IOBuffer(STD_SWR_SIZE);
    this.ao = new IOBuffer(STD_SWRW_SIZE);
    this.contig = new IOBuffer(CONT_SYS_SIZE);
    this.inputBuffer = new IOBuffer();
    this.outputBuffer = new IOBuffer();
  }

  calculateAddresses(protocol, addrtype) {
    computeAddresses(this, protocol, addrtype);
  }

  // [input, output] assembly sizes the lineup has under EtherNet/IP, whatever the protocol now is.
  getEipAssemblySizes() {
    return eipAssemblySizes(this);
  }
}

export class Group {
  constructor(baseCount = 1, slotCount = 8) {
    const count = baseCount > 0 ? baseCount : 1;
    this.bases = Array.from({ length: count }, () => new QJBase(0, slotCount));
  }

  getBaseByIndex(i) {
    return this.bases[i] ?? null;
  }
}

export class QJ extends Group {
  constructor(_baseCount = 1, slotCount = 8, pl = "HV1") {
    // A device always has exactly one slot row.
    super(1, slotCount);
    this.pl = pl;
    this.sysdata = qj_sysdata;
    this.comms = new CommSettings(0, 0, 0, 0);
    const [inSize, outSize] = this.getSysDataSizes();
    for (const base of this.bases) {
      base.inputBuffer.size = inSize;
      base.outputBuffer.size = outSize;
    }
  }

  recalculate() {
    for (const base of this.bases) base.calculateAddresses(this.comms.protocol, this.comms.addrtype);
  }

  setModule(baseIndex, slot, id) {
    const base = this.getBaseByIndex(baseIndex);
    if (!base) return;
    base.addModuleToBase(slot, id);
    base.calculateAddresses(this.comms.protocol, this.comms.addrtype);
  }

  setDiscoveredModule(baseIndex, slot, id) {
    this.getBaseByIndex(baseIndex)?.addDiscoveredModuleToBase(slot, id);
  }

  setCommSettings(protocol, timeout, shutdown, addrtype) {
    this.comms.setAllSettings(protocol, timeout, shutdown, addrtype);
    this.recalculate();
  }

  getCommProtocol() {
    return isEipProtocol(this.comms.protocol) ? "EtherNet/IP" : "ModbusTCP";
  }

  getSysDataSizes() {
    let inputs = 0;
    let outputs = 0;
    for (const entry of this.sysdata) {
      if (entry.type === "IN") inputs += entry.size;
      else outputs += entry.size;
    }
    return [inputs, outputs];
  }

  equals(device) {
    const a = this.comms;
    const b = device?.comms;
    return (
      b != null &&
      Number(a.protocol) === Number(b.protocol) &&
      Number(a.timeout) === Number(b.timeout) &&
      Number(a.shutdown) === Number(b.shutdown) &&
      Number(a.addrtype) === Number(b.addrtype)
    );
  }

  #sysEntry(i) {
    return Number.isInteger(i) && i >= 0 && i < this.sysdata.length ? this.sysdata[i] : null;
  }

  getSysDataAddress(i) {
    const entry = this.#sysEntry(i);
    return entry ? sysDataAddress(entry, this.comms.protocol, this.comms.addrtype) : null;
  }

  getSysData(i) {
    const entry = this.#sysEntry(i);
    if (!entry) return ["", ""];
    return [entry.disp, sysDataAddressText(entry, this.comms.protocol, this.comms.addrtype), entry.id];
  }

  getSysDataText(width, pad) {
    return sysDataBlock(this.sysdata, this.comms.protocol, this.comms.addrtype, width, pad);
  }

  getHeadByType(ioType) {
    return headByType(ioType, this.comms.protocol, this.comms.addrtype);
  }

  getSupportedCodes(entrySize, hasInputs, hasOutputs, hasMSTs) {
    return supportedCodes(this.comms.protocol, this.comms.addrtype, entrySize, hasInputs, hasOutputs, hasMSTs);
  }
}
