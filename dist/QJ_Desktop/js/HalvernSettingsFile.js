// Reader of .qjcfg configuration documents, and the step that puts a parsed document into the hardware model.

export const FILE_HEADER_SIZE = 32;
export const SEC_HEADER_SIZE = 8;

export const ETH1_DEFAULT = 1;
export const ETH2_DEFAULT = 2;
export const COMM_DEFAULT = 3;
export const IO_SETTINGS = 4;
export const HW_SETTINGS = 5;
export const DNS_SETTINGS = 6;
export const NIC_SETTINGS = 7;
export const DN_SETTINGS = 8;

export const HAL_IP_ADDRSIZE = 16;
export const AF_IPv4_SIZE = 4;
export const MAX_NICS = 10;
export const MAX_SLOTS = 15;
export const IO_TYPE_COUNT = 5;
export const USED_MST_BUFSIZE = 16;
export const MAX_DN_LEN = 256;
export const MIN_COMM_TIMEOUT = 100;

// IO type codes as the file stores them (not the model's codes).
export const DI = 0;
export const AI = 2;

// Configuration blocks are at most 255 bytes; the model's longest is far shorter.
const MAX_CONFIG_SIZE = 255;
const IPV6_SIZE = 16;
const IPV6_MASK_SIZE = 4;
const NIC_TYPES_OFFSET = 1;
const NIC_BLOCKS_OFFSET = NIC_TYPES_OFFSET + MAX_NICS;
const NIC_BLOCK_SIZE = 3 * AF_IPv4_SIZE + IPV6_SIZE + IPV6_MASK_SIZE + IPV6_SIZE;
const NIC_FLAGS_OFFSET = NIC_BLOCKS_OFFSET + MAX_NICS * NIC_BLOCK_SIZE;
const COMM_FIXED_SIZE = 16;
const COMM_ENTRY_SIZE = 16;
const HW_SIZE = 12;
const IO_BUFFER_ENTRY_SIZE = 8;

const TOO_SMALL = "Settings file is too small to contain a valid header.";
const CRC_FAILED = "Settings file CRC check failed. The file may be corrupted.";

// CRC-16/MCRF4XX: reflected polynomial 0x8408, one table lookup per byte.
function buildCrcTable() {
  const table = new Uint16Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let bit = 0; bit < 8; bit++) c = c & 1 ? (c >>> 1) ^ 0x8408 : c >>> 1;
    table[n] = c;
  }
  return table;
}

export const crctab16 = buildCrcTable();

function crcOf(bytes, start, end) {
  let crc = 0xffff;
  for (let i = start; i < end; i++) crc = (crc >>> 8) ^ crctab16[(crc ^ bytes[i]) & 0xff];
  return crc;
}

// Every failure of the reader is one of these, so callers can tell a bad file from a fault.
export class SettingsFileError extends Error {
  constructor(message) {
    super(message);
    this.name = "SettingsFileError";
  }
}

// A plain Uint8Array view, so that slices are copies (a node Buffer's slice is not).
function toBytes(file) {
  if (file instanceof Uint8Array && file.constructor === Uint8Array) return file;
  if (file instanceof ArrayBuffer) return new Uint8Array(file);
  if (ArrayBuffer.isView(file)) return new Uint8Array(file.buffer, file.byteOffset, file.byteLength);
  if (Array.isArray(file)) return Uint8Array.from(file);
  throw new SettingsFileError("Settings file must be a byte array.");
}

// Sequential reads inside one payload; no byte outside offset .. offset + length is ever touched.
class PayloadCursor {
  constructor(bytes, offset, length, what) {
    if (!Number.isSafeInteger(offset) || !Number.isSafeInteger(length) || offset < 0 || length < 0 ||
        offset + length > bytes.length) {
      throw new SettingsFileError(`${what} section lies outside the settings file.`);
    }
    this.bytes = bytes;
    this.pos = offset;
    this.end = offset + length;
    this.what = what;
  }

  get remaining() {
    return this.end - this.pos;
  }

  need(count, detail) {
    if (count > this.remaining) {
      throw new SettingsFileError(`${this.what} section ${detail} (${count} bytes needed, ${this.remaining} left).`);
    }
  }

  u8() {
    return this.bytes[this.pos++];
  }

  u16be() {
    const b = this.bytes, p = this.pos;
    this.pos += 2;
    return (b[p] << 8) | b[p + 1];
  }

  u32be() {
    const b = this.bytes, p = this.pos;
    this.pos += 4;
    return ((b[p] << 24) | (b[p + 1] << 16) | (b[p + 2] << 8) | b[p + 3]) >>> 0;
  }

  // Little-endian word; bytes past the end of the payload count as zero.
  u32leUpTo() {
    let value = 0;
    const n = Math.min(4, this.remaining);
    for (let i = 0; i < n; i++) value += this.bytes[this.pos + i] * 2 ** (8 * i);
    this.pos += n;
    return value;
  }

  take(count) {
    const out = this.bytes.slice(this.pos, this.pos + count);
    this.pos += count;
    return out;
  }

  // Up to `count` bytes: a short payload gives a short (or empty) array.
  takeUpTo(count) {
    return this.take(Math.min(count, Math.max(0, this.remaining)));
  }

  skip(count) {
    this.pos += count;
  }
}

function defaultLength(bytes, offset) {
  return Math.max(0, bytes.length - offset);
}

export function formatHexID(id) {
  return "0x" + (Number(id) >>> 0).toString(16).toUpperCase().padStart(8, "0");
}

export function parseFileHeader(file) {
  const bytes = toBytes(file);
  if (bytes.length < FILE_HEADER_SIZE) throw new SettingsFileError(TOO_SMALL);
  const view = new DataView(bytes.buffer, bytes.byteOffset, FILE_HEADER_SIZE);
  return {
    checksum: view.getUint32(0, true),
    length: view.getUint32(4, true),
    startingAddress: view.getUint32(8, true),
    execAddress: view.getUint32(12, true),
    imageID: view.getUint32(16, true),
    dateCode: view.getUint32(20, true),
    versionID: view.getUint32(24, true),
    extFlags: view.getUint16(28, true),
    extLen: view.getUint16(30, true),
  };
}

export function verifyCRC(file, length) {
  const bytes = toBytes(file);
  const end = FILE_HEADER_SIZE + length;
  if (!Number.isSafeInteger(end) || length < 0 || end > bytes.length) return false;
  const stored = bytes[0] | (bytes[1] << 8);
  return crcOf(bytes, FILE_HEADER_SIZE, end) === stored;
}

function checkBodyFits(bytes, length) {
  const available = bytes.length - FILE_HEADER_SIZE;
  if (length > available) {
    throw new SettingsFileError(
      `Settings file is truncated: its header declares a body of ${length} bytes but only ${Math.max(0, available)} follow.`);
  }
}

export function parseSettingsFile(file) {
  const bytes = toBytes(file);
  if (bytes.length < FILE_HEADER_SIZE) throw new SettingsFileError(TOO_SMALL);
  const header = parseFileHeader(bytes);
  checkBodyFits(bytes, header.length);
  if (!verifyCRC(bytes, header.length)) throw new SettingsFileError(CRC_FAILED);
  const version = header.versionID;
  const { sections, rawSections } = parseSections(bytes, version, header.length);
  return { header, version, sections, _rawSections: rawSections };
}

export function parseSections(file, version, length) {
  const bytes = toBytes(file);
  checkBodyFits(bytes, length);
  const sections = {};
  const rawSections = {};
  let p = 0;
  while (p < length) {
    if (length - p < SEC_HEADER_SIZE) {
      throw new SettingsFileError(`Settings file section header at body offset ${p} runs past the end of the body.`);
    }
    const at = FILE_HEADER_SIZE + p;
    const code = ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
    const size = ((bytes[at + 4] << 24) | (bytes[at + 5] << 16) | (bytes[at + 6] << 8) | bytes[at + 7]) >>> 0;
    const left = length - p - SEC_HEADER_SIZE;
    if (size > left) {
      throw new SettingsFileError(
        `Settings file section ${code} at body offset ${p} claims ${size} payload bytes but only ${left} remain in the body.`);
    }
    const offset = at + SEC_HEADER_SIZE;
    rawSections[code] = bytes.slice(offset, offset + size);
    p += SEC_HEADER_SIZE + size;
    readSection(sections, code, bytes, offset, size, version);
  }
  return { sections, rawSections };
}

function readSection(sections, code, bytes, offset, size, version) {
  switch (code) {
    case ETH1_DEFAULT: sections.eth1 = parseIPSettings(bytes, offset, size); break;
    case ETH2_DEFAULT: sections.eth2 = parseIPSettings(bytes, offset, size); break;
    case COMM_DEFAULT: sections.comm = parseCommSettings(bytes, offset, size); break;
    case IO_SETTINGS: sections.io = parseIOSettings(version, bytes, offset, size); break;
    case HW_SETTINGS: sections.hw = parseHWSettings(bytes, offset, size); break;
    case DNS_SETTINGS: sections.dns = parseDNSSettings(bytes, offset, size); break;
    case NIC_SETTINGS: sections.nic = parseNICSettings(bytes, offset, size); break;
    case DN_SETTINGS: sections.dn = parseDomainSettings(bytes, offset, size); break;
    default: break; // codes the designer does not know stay in the raw map only
  }
}

export function parseIPSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "IP");
  const section = {};
  if (cur.remaining > 0) section.useDHCP = cur.u8();
  section.ip = cur.takeUpTo(HAL_IP_ADDRSIZE);
  section.mask = cur.takeUpTo(HAL_IP_ADDRSIZE);
  section.gateway = cur.takeUpTo(HAL_IP_ADDRSIZE);
  return section;
}

export function parseDNSSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "DNS");
  const section = {};
  if (cur.remaining > 0) section.useDHCP = cur.u8();
  section.dns1 = cur.takeUpTo(HAL_IP_ADDRSIZE);
  section.dns2 = cur.takeUpTo(HAL_IP_ADDRSIZE);
  return section;
}

export function parseNICSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "NIC");
  const section = {};
  if (cur.remaining > 0) section.numNics = cur.u8();
  section.types = cur.takeUpTo(MAX_NICS);
  const nics = [];
  for (let i = 0; i < MAX_NICS; i++) {
    nics.push({ type: section.types[i] ?? 0, ipv4: null, ipv6: null, ipv4DHCP: 0, ipv6DHCP: 0 });
  }
  if (length > NIC_BLOCKS_OFFSET) {
    cur.pos = offset + NIC_BLOCKS_OFFSET;
    for (const nic of nics) {
      nic.ipv4 = { ip: cur.takeUpTo(AF_IPv4_SIZE), mask: cur.takeUpTo(AF_IPv4_SIZE), gateway: cur.takeUpTo(AF_IPv4_SIZE) };
      nic.ipv6 = { ip: cur.takeUpTo(IPV6_SIZE), mask: cur.takeUpTo(IPV6_MASK_SIZE), gateway: cur.takeUpTo(IPV6_SIZE) };
    }
  }
  if (length > NIC_FLAGS_OFFSET) {
    cur.pos = offset + NIC_FLAGS_OFFSET;
    for (const nic of nics) {
      nic.ipv4DHCP = cur.u32leUpTo();
      nic.ipv6DHCP = cur.u32leUpTo();
    }
  }
  section.nics = nics;
  return section;
}

const utf8 = new TextDecoder("utf-8", { ignoreBOM: true });

export function parseDomainSettings(file, offset, length) {
  const bytes = toBytes(file);
  new PayloadCursor(bytes, offset, length, "Domain name"); // throws when the payload lies outside the file
  const domainNames = [];
  for (let i = 0; i < 10; i++) {
    const from = offset + Math.min(i * MAX_DN_LEN, length);
    const to = offset + Math.min(i * MAX_DN_LEN + MAX_DN_LEN, length);
    let nul = from;
    while (nul < to && bytes[nul] !== 0) nul++;
    domainNames.push(utf8.decode(bytes.subarray(from, nul)));
  }
  return { domainNames };
}

export function parseCommSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "COMM");
  cur.need(COMM_FIXED_SIZE, "is too short for its settings");
  const timeout = cur.u32be();
  const section = {
    timeout: timeout < MIN_COMM_TIMEOUT ? MIN_COMM_TIMEOUT : timeout,
    shutdown: cur.u32be(),
    protocol: cur.u32be(),
    singleBuffer: cur.u32be(),
    entries: [],
  };
  if (length > COMM_FIXED_SIZE) {
    cur.need(4, "ends inside its entry count");
    const count = cur.u32be();
    cur.need(count * COMM_ENTRY_SIZE, `claims ${count} entries but its payload is too short`);
    for (let i = 0; i < count; i++) {
      section.entries.push({ majId: cur.u32be(), minId: cur.u32be(), start: cur.u16be(), bit: cur.u16be(), length: cur.u32be() });
    }
  }
  return section;
}

export function parseHWSettings(file, offset, length) {
  const bytes = toBytes(file);
  const cur = new PayloadCursor(bytes, offset, length ?? defaultLength(bytes, offset), "HW");
  cur.need(HW_SIZE, "is too short for its three ids");
  return { ps_id: cur.u32be(), cpu_id: cur.u32be(), base_id: cur.u32be() };
}

export function parseIOSettings(version, file, offset, length) {
  const bytes = toBytes(file);
  const cur = new PayloadCursor(bytes, offset, length ?? defaultLength(bytes, offset), "IO");
  cur.need(IO_TYPE_COUNT * IO_BUFFER_ENTRY_SIZE, "is too short for its buffer entries");
  const buffers = [];
  for (let i = 0; i < IO_TYPE_COUNT; i++) buffers.push({ slot: cur.u32be(), size: cur.u32be() });
  const modules = [];
  for (let k = 0; k < MAX_SLOTS; k++) modules.push(readModuleRecord(cur, Number(version), k + 1));
  return { buffers, modules };
}

function readModuleRecord(cur, version, slot) {
  const where = `ends inside module record ${slot}`;
  cur.need(12, where);
  const record = { id: cur.u32be(), scanRate: cur.u32be(), ioType: cur.u32be(),
    ioInOffset: 0, ioInSize: 0, ioOutOffset: 0, ioOutSize: 0 };
  if (version === 1) {
    cur.need(8, where);
    const pairOffset = cur.u32be();
    const pairSize = cur.u32be();
    if (record.ioType === DI || record.ioType === AI) {
      record.ioInOffset = pairOffset;
      record.ioInSize = pairSize;
    } else {
      record.ioOutOffset = pairOffset;
      record.ioOutSize = pairSize;
    }
  } else {
    cur.need(16, where);
    record.ioInOffset = cur.u32be();
    record.ioInSize = cur.u32be();
    record.ioOutOffset = cur.u32be();
    record.ioOutSize = cur.u32be();
  }
  cur.need(8 + USED_MST_BUFSIZE, where);
  record.mstOffset = cur.u32be();
  record.mstSize = cur.u32be();
  record.usedMSTs = cur.take(USED_MST_BUFSIZE);
  record.terminalValues = [];
  record.configData = null;
  if (version > 0) {
    cur.need(4, where);
    const termByteSize = cur.u32be();
    const count = Math.ceil(termByteSize / 4);
    cur.need(count * 4, `module record ${slot} claims ${termByteSize} bytes of terminal values but its payload is too short`);
    for (let i = 0; i < count; i++) record.terminalValues.push(cur.u32be());
    cur.need(4, where);
    const configSize = cur.u32be();
    if (configSize > MAX_CONFIG_SIZE) {
      throw new SettingsFileError(
        `IO section module record ${slot} holds ${configSize} configuration bytes; at most ${MAX_CONFIG_SIZE} are supported.`);
    }
    if (configSize > 0) {
      const pad = (4 - (configSize % 4)) % 4;
      cur.need(configSize + pad, `module record ${slot} claims ${configSize} configuration bytes but its payload is too short`);
      record.configData = cur.take(configSize);
      cur.skip(pad);
    }
  }
  return record;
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
