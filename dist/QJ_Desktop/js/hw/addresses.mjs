// Address computation of a slot row under the three addressing modes, and the address texts built from it.
import {
  ANALOG_SIZE,
  DIGITAL_SIZE,
  IO_TYPE_AI,
  IO_TYPE_AO,
  IO_TYPE_DI,
  IO_TYPE_DO,
  isContiguousAddressing,
  isEipProtocol,
} from "./constants.mjs";

export const STD_DI = 100001;
export const STD_DO = 1;
export const STD_AI = 300001;
export const STD_AO = 400001;
export const CONT_ADDR = 400001;
export const EIP_IN = 101;
export const EIP_OUT = 102;

export const STD_SBR_SIZE = 32;
export const STD_MST_SIZE = 800;
export const STD_SBRW_SIZE = 32;
export const STD_SWR_SIZE = 16;
export const STD_SWRW_SIZE = 8;
export const CONT_SYS_SIZE = 48;
export const IN_SYS_SIZE = 32;
export const OUT_SYS_SIZE = 16;

export const EIP_CONNECTION_POINTS = Object.freeze([
  Object.freeze({ type: "Input", point: EIP_IN }),
  Object.freeze({ type: "Output", point: EIP_OUT }),
  Object.freeze({ type: "Config", point: 100 }),
  Object.freeze({ type: "Input-Only", point: 254 }),
  Object.freeze({ type: "Listen-Only", point: 255 }),
]);

const functionCode = (code, desc, ioSize, contig, inputs, outputs, mst) =>
  Object.freeze({ code, desc, ioSize, contig, inputs, outputs, mst });

export const MOD_FUNCTION_CODES = Object.freeze([
  functionCode("01", "Read Coils", 1, false, false, true, false),
  functionCode("02", "Read Discrete Inputs", 1, false, true, false, true),
  functionCode("03", "Read Holding Registers", 4, true, false, true, false),
  functionCode("04", "Read Input Registers", 4, false, true, false, false),
  functionCode("05", "Write Single Coil", 1, false, false, true, false),
  functionCode("06", "Write Single Register", 4, true, false, true, false),
  functionCode("15", "Write Multiple Coils", 1, false, false, true, false),
  functionCode("16", "Write Multiple Registers", 4, true, false, true, false),
]);

const MODES = Object.freeze({ STANDARD: "standard", CONTIGUOUS: "contiguous", EIP: "eip" });

export function addressingMode(protocol, addrtype) {
  if (isEipProtocol(protocol)) return MODES.EIP;
  return isContiguousAddressing(addrtype) ? MODES.CONTIGUOUS : MODES.STANDARD;
}

const roundEven = (n) => n + (n % 2);

export function zeroPad(value, digits) {
  return String(value).padStart(digits, "0");
}

const pad6 = (value) => zeroPad(value, 6);

// Blanks that bring a label to the given width: none when it fills the width exactly, one when it is longer.
export function fillTo(text, width) {
  if (text.length < width) return " ".repeat(width - text.length);
  return text.length > width ? " " : "";
}

function setBlock(block, start, offset) {
  block.start = start;
  block.offset = offset;
}

function visitedModules(base) {
  const last = Math.min(base.maxSlotWithModule, base.modules.length);
  return base.modules.slice(0, Math.max(0, last));
}

function computeStandard(base) {
  let mstCursor = base.msts.start;
  let diCursor = base.di.start;
  let doCursor = base.do.start;
  let aiCursor = base.ai.start;
  let aoCursor = base.ao.start;
  for (const module of visitedModules(base)) {
    const bits = module.mstEntries.length;
    if (bits) {
      setBlock(module.msts, STD_DI, mstCursor);
      mstCursor += bits;
    } else {
      setBlock(module.msts, 0, 0);
    }
    const digital = module.entrySize === DIGITAL_SIZE;
    const inSize = roundEven(module.inputCount * module.entrySize);
    if (inSize === 0) setBlock(module.inputs, 0, 0);
    else if (digital) {
      setBlock(module.inputs, STD_DI, diCursor);
      diCursor += inSize;
    } else {
      setBlock(module.inputs, STD_AI, aiCursor);
      aiCursor += inSize;
    }
    const outSize = roundEven(module.outputCount * module.entrySize);
    if (outSize === 0) setBlock(module.outputs, 0, 0);
    else if (digital) {
      setBlock(module.outputs, STD_DO, doCursor);
      doCursor += outSize;
    } else {
      setBlock(module.outputs, STD_AO, aoCursor);
      aoCursor += outSize;
    }
  }
}

function computeContiguous(base) {
  let cursor = base.contig.start;
  const place = (block, size) => {
    setBlock(block, CONT_ADDR, size ? cursor : 0);
    cursor += roundEven(size);
  };
  for (const module of visitedModules(base)) {
    place(module.msts, module.getMSTLen());
    place(module.inputs, module.getBitPackedSize(true));
    place(module.outputs, module.getBitPackedSize(false));
  }
}

function computeEip(base) {
  let inCursor = IN_SYS_SIZE;
  let outCursor = OUT_SYS_SIZE;
  for (const module of visitedModules(base)) {
    const mstSize = module.getMSTLen();
    setBlock(module.msts, 0, mstSize ? inCursor : 0);
    inCursor += mstSize;
    const inSize = module.getBitPackedSize(true);
    setBlock(module.inputs, 0, inSize ? inCursor : 0);
    inCursor += inSize;
    const outSize = module.getBitPackedSize(false);
    setBlock(module.outputs, 0, outSize ? outCursor : 0);
    outCursor += outSize;
  }
  base.inputBuffer.size = inCursor;
  base.outputBuffer.size = outCursor;
}

// Rewrites the address fields of every module from slot 1 to the high-water mark.
export function computeAddresses(base, protocol, addrtype) {
  const mode = addressingMode(protocol, addrtype);
  if (mode === MODES.EIP) computeEip(base);
  else if (mode === MODES.CONTIGUOUS) computeContiguous(base);
  else computeStandard(base);
}

// The EtherNet/IP assembly sizes the lineup would have, without touching the model.
export function eipAssemblySizes(base) {
  let input = IN_SYS_SIZE;
  let output = OUT_SYS_SIZE;
  for (const module of visitedModules(base)) {
    input += module.getMSTLen() + module.getBitPackedSize(true);
    output += module.getBitPackedSize(false);
  }
  return [input, output];
}

function blockAddress(module, block, mode) {
  const divisor = mode === MODES.CONTIGUOUS || (mode === MODES.STANDARD && module.entrySize === ANALOG_SIZE) ? 2 : 1;
  return block.start + block.offset / divisor;
}

function pointText(mode, digital, address, k) {
  if (mode === MODES.EIP) {
    return digital ? `${address + Math.floor(k / 8)}.${k % 8}` : `${address + 4 * k}-${address + 4 * k + 3}`;
  }
  if (digital) {
    return mode === MODES.CONTIGUOUS ? `${pad6(address + Math.floor(k / 16))}.${k % 16}` : pad6(address + k);
  }
  return `${pad6(address + 2 * k)}/${pad6(address + 2 * k + 1)}`;
}

function directionTexts(module, mode, isInput) {
  const count = isInput ? module.inputCount : module.outputCount;
  const address = blockAddress(module, isInput ? module.inputs : module.outputs, mode);
  const digital = module.entrySize === DIGITAL_SIZE;
  const texts = [];
  for (let k = 0; k < count; k++) texts.push(pointText(mode, digital, address, k));
  return texts;
}

export function moduleIOEntry(module, protocol, addrtype) {
  const mode = addressingMode(protocol, addrtype);
  return [directionTexts(module, mode, true), directionTexts(module, mode, false)];
}

export function moduleIOText(module, protocol, addrtype, isInput, width) {
  const mode = addressingMode(protocol, addrtype);
  const prefix = mode === MODES.EIP ? (isInput ? "IN - " : "OUT - ") : "";
  return directionTexts(module, mode, isInput)
    .map((text, k) => {
      const label = `\t${module.ioLabel} ${k + 1}:`;
      return label + fillTo(label, width) + prefix + text + "\n";
    })
    .join("");
}

export function moduleAddressRows(module, protocol, addrtype) {
  const [inputs, outputs] = moduleIOEntry(module, protocol, addrtype);
  const rows = [];
  if (inputs.length) rows.push(["INPUTS", ""], ...inputs.map((text, k) => [k + 1, text]));
  if (outputs.length) rows.push(["OUTPUTS", ""], ...outputs.map((text, k) => [k + 1, text]));
  return rows;
}

export function formatMSTLine(label, addr, width, csv = false) {
  const head = label + (csv ? ":," : ":");
  return head + fillTo(head, width) + addr;
}

function mstRow(entry, addr, width, csv) {
  return { point: entry.point, bit: entry.bit, label: entry.name, addr, text: formatMSTLine(entry.name, addr, width, csv) };
}

function reservedRow(addr, width, csv) {
  return { point: 0, label: "Reserved", addr, text: formatMSTLine("Reserved", addr, width, csv) };
}

export function formatModuleMSTStandardMod(module, width, csv = false) {
  const first = STD_DI + module.msts.offset;
  return module.mstEntries.map((entry, i) => mstRow(entry, String(first + i), width, csv));
}

// Status bits that share a unit (register or byte) with a reserved row covering every unused unit
// between one bit's unit and the next, starting from the block's first unit.
function unitRows(module, width, csv, firstUnit, unitBits, firstBit, prefix) {
  const rows = [];
  let previous = firstUnit - 1;
  for (const entry of module.mstEntries) {
    const unit = firstUnit + Math.floor((entry.bit - 1) / unitBits);
    if (unit - previous > 1) {
      const gap = unit - previous === 2 ? `${previous + 1}` : `${previous + 1} - ${unit - 1}`;
      rows.push(reservedRow(prefix + gap, width, csv));
    }
    rows.push(mstRow(entry, `${prefix}${unit}.${((entry.bit - 1) % unitBits) + firstBit}`, width, csv));
    previous = unit;
  }
  return rows;
}

export function formatModuleMSTContigMod(module, width, csv = false) {
  return unitRows(module, width, csv, CONT_ADDR + module.msts.offset / 2, 16, 0, "");
}

export function formatModuleMSTEIP(module, width, csv = false) {
  return unitRows(module, width, csv, module.msts.offset, 8, 1, " IN - ");
}

export function moduleMSTRows(module, protocol, addrtype, width, csv = false) {
  const mode = addressingMode(protocol, addrtype);
  if (mode === MODES.EIP) return formatModuleMSTEIP(module, width, csv);
  if (mode === MODES.CONTIGUOUS) return formatModuleMSTContigMod(module, width, csv);
  return formatModuleMSTStandardMod(module, width, csv);
}

export function sysDataAddress(entry, protocol, addrtype) {
  const mode = addressingMode(protocol, addrtype);
  if (mode === MODES.EIP) return entry.eip;
  return mode === MODES.CONTIGUOUS ? CONT_ADDR + entry.cont : entry.head + entry.mod;
}

export function sysDataAddressText(entry, protocol, addrtype) {
  const address = sysDataAddress(entry, protocol, addrtype);
  if (!isEipProtocol(protocol)) return pad6(address);
  return `${entry.type}: ${address}` + (entry.size > 1 ? `-${address + entry.size - 1}` : "");
}

export function sysDataBlock(sysdata, protocol, addrtype, width, pad) {
  const eip = isEipProtocol(protocol);
  let text = "System Data:\n";
  for (const entry of sysdata) {
    const address = sysDataAddress(entry, protocol, addrtype);
    text += `\t${entry.disp}:` + " ".repeat(Math.max(0, width - entry.disp.length));
    if (eip) text += `${entry.type} - `;
    text += zeroPad(address, pad);
    if (eip && entry.size > 1) text += "-" + zeroPad(address + entry.size - 1, pad);
    text += "\n";
  }
  return text;
}

const STANDARD_HEADS = new Map([
  [IO_TYPE_DI, STD_DI],
  [IO_TYPE_AI, STD_AI],
  [IO_TYPE_DO, STD_DO],
  [IO_TYPE_AO, STD_AO],
]);

export function headByType(ioType, protocol, addrtype) {
  const type = Number(ioType);
  const mode = addressingMode(protocol, addrtype);
  if (mode === MODES.EIP) return type === IO_TYPE_DI || type === IO_TYPE_AI ? EIP_IN : EIP_OUT;
  if (mode === MODES.CONTIGUOUS) return CONT_ADDR;
  return STANDARD_HEADS.get(type) ?? 0;
}

export function supportedCodes(protocol, addrtype, entrySize, hasInputs, hasOutputs, hasMSTs) {
  const mode = addressingMode(protocol, addrtype);
  if (mode === MODES.EIP) return null;
  let rows;
  if (mode === MODES.CONTIGUOUS) {
    if (hasOutputs) rows = MOD_FUNCTION_CODES.filter((row) => row.contig);
    else rows = hasInputs ? MOD_FUNCTION_CODES.filter((row) => row.code === "03") : [];
  } else {
    rows = MOD_FUNCTION_CODES.filter(
      (row) =>
        (row.ioSize === entrySize && ((row.outputs && hasOutputs) || (row.inputs && hasInputs))) ||
        (row.mst && hasMSTs),
    );
  }
  return rows.map(({ code, desc }) => ({ code, desc }));
}
