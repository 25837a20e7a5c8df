// Writer of .qjcfg configuration documents: encodes a parsed document back into file bytes.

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

// The order in which the device writes its own documents.
export const SECTION_ORDER = Object.freeze([
  ETH1_DEFAULT, ETH2_DEFAULT, DNS_SETTINGS, NIC_SETTINGS, DN_SETTINGS, COMM_DEFAULT, HW_SETTINGS, IO_SETTINGS,
]);

const ADDR_SIZE = 16;
const IPV4_SIZE = 4;
const MAX_NICS = 10;
const MAX_SLOTS = 15;
const IO_TYPE_COUNT = 5;
const USED_MST_BUFSIZE = 16;
const MAX_CONFIG_SIZE = 255;
const DI = 0;
const AI = 2;

// CRC-16/MCRF4XX table of the reflected polynomial 0x8408.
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

export function crc16(data, start, end) {
  let crc = 0xffff;
  for (let i = start; i < end; i++) crc = (crc >>> 8) ^ crctab16[(crc ^ data[i]) & 0xff];
  return crc;
}

// A value as a number: decimal or "0x" hexadecimal text is read, anything else not a number gives 0.
export function numberValue(value) {
  if (value == null) return 0;
  const n = typeof value === "string" ? Number(value.trim()) : Number(value);
  return Number.isFinite(n) ? Math.trunc(n) : 0;
}

export function toU32(value) {
  if (typeof value === "number" && value >>> 0 === value) return value;
  const n = numberValue(value) % 2 ** 32;
  return n < 0 ? n + 2 ** 32 : n;
}

function toU16(value) {
  return toU32(value) & 0xffff;
}

function toU8(value) {
  return toU32(value) & 0xff;
}

function isRecord(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function present(value) {
  return value !== undefined && value !== null;
}

function asList(value) {
  return value != null && typeof value !== "string" && typeof value.length === "number" ? value : [];
}

// A growing buffer with big-endian writes unless the name says otherwise.
class ByteWriter {
  constructor(capacity = 256) {
    this.buf = new Uint8Array(capacity);
    this.length = 0;
  }

  reserve(count) {
    if (this.length + count <= this.buf.length) return;
    let size = this.buf.length * 2;
    while (size < this.length + count) size *= 2;
    const grown = new Uint8Array(size);
    grown.set(this.buf.subarray(0, this.length));
    this.buf = grown;
  }

  u8(value) {
    this.reserve(1);
    this.buf[this.length++] = toU8(value);
  }

  u16(value) {
    const v = toU16(value);
    this.reserve(2);
    this.buf[this.length++] = v >>> 8;
    this.buf[this.length++] = v & 0xff;
  }

  u32(value) {
    const v = toU32(value);
    this.reserve(4);
    this.buf[this.length++] = v >>> 24;
    this.buf[this.length++] = (v >>> 16) & 0xff;
    this.buf[this.length++] = (v >>> 8) & 0xff;
    this.buf[this.length++] = v & 0xff;
  }

  u32le(value) {
    const v = toU32(value);
    this.reserve(4);
    this.buf[this.length++] = v & 0xff;
    this.buf[this.length++] = (v >>> 8) & 0xff;
    this.buf[this.length++] = (v >>> 16) & 0xff;
    this.buf[this.length++] = v >>> 24;
  }

  // Exactly `size` bytes: a short source is filled out with zeros, a long one cut to the field.
  field(source, size) {
    const bytes = asList(source);
    this.reserve(size);
    const n = Math.min(size, bytes.length);
    if (bytes instanceof Uint8Array) this.buf.set(bytes.subarray(0, n), this.length);
    else for (let i = 0; i < n; i++) this.buf[this.length + i] = toU8(bytes[i]);
    this.buf.fill(0, this.length + n, this.length + size);
    this.length += size;
  }

  bytes(source) {
    this.field(source, asList(source).length);
  }

  toBytes() {
    return this.buf.slice(0, this.length);
  }
}

function toByteArray(source) {
  const w = new ByteWriter(Math.max(1, asList(source).length));
  w.bytes(source);
  return w.toBytes();
}

export function encodeIPSettings(section) {
  const w = new ByteWriter(49);
  w.u8(section.useDHCP);
  w.field(section.ip, ADDR_SIZE);
  w.field(section.mask, ADDR_SIZE);
  w.field(section.gateway, ADDR_SIZE);
  return w.toBytes();
}

export function encodeDNSSettings(section) {
  const w = new ByteWriter(33);
  w.u8(section.useDHCP);
  w.field(section.dns1, ADDR_SIZE);
  w.field(section.dns2, ADDR_SIZE);
  return w.toBytes();
}

export function encodeNICSettings(section) {
  const w = new ByteWriter(571);
  w.u8(section.numNics);
  w.field(section.types, MAX_NICS);
  const nics = asList(section.nics);
  for (let i = 0; i < MAX_NICS; i++) {
    const ipv4 = nics[i]?.ipv4;
    const ipv6 = nics[i]?.ipv6;
    w.field(ipv4?.ip, IPV4_SIZE);
    w.field(ipv4?.mask, IPV4_SIZE);
    w.field(ipv4?.gateway, IPV4_SIZE);
    w.field(ipv6?.ip, ADDR_SIZE);
    w.field(ipv6?.mask, IPV4_SIZE);
    w.field(ipv6?.gateway, ADDR_SIZE);
  }
  for (let i = 0; i < MAX_NICS; i++) {
    w.u32le(nics[i]?.ipv4DHCP);
    w.u32le(nics[i]?.ipv6DHCP);
  }
  return w.toBytes();
}

export function encodeCommSettings(section) {
  const entries = asList(section.entries);
  const w = new ByteWriter(20 + 16 * entries.length);
  w.u32(section.timeout);
  w.u32(section.shutdown);
  w.u32(section.protocol);
  w.u32(section.singleBuffer);
  w.u32(entries.length);
  for (const entry of entries) {
    w.u32(entry?.majId);
    w.u32(entry?.minId);
    w.u16(entry?.start);
    w.u16(entry?.bit);
    w.u32(entry?.length);
  }
  return w.toBytes();
}

export function encodeHWSettings(section) {
  const w = new ByteWriter(12);
  w.u32(section.ps_id);
  w.u32(section.cpu_id);
  w.u32(section.base_id);
  return w.toBytes();
}

export function encodeIOSettings(version, section, raw) {
  const v = toU32(version);
  const recorded = present(raw) ? asList(raw) : null;
  const buffers = asList(section?.buffers);
  const modules = asList(section?.modules);
  const w = new ByteWriter(1024);
  for (let i = 0; i < IO_TYPE_COUNT; i++) {
    w.u32(buffers[i]?.slot);
    w.u32(buffers[i]?.size);
  }
  for (let k = 0; k < MAX_SLOTS; k++) {
    const record = modules[k] ?? {};
    w.u32(record.id);
    w.u32(record.scanRate);
    w.u32(record.ioType);
    if (v === 1) {
      const type = toU32(record.ioType);
      const input = type === DI || type === AI;
      w.u32(input ? record.ioInOffset : record.ioOutOffset);
      w.u32(input ? record.ioInSize : record.ioOutSize);
    } else {
      w.u32(record.ioInOffset);
      w.u32(record.ioInSize);
      w.u32(record.ioOutOffset);
      w.u32(record.ioOutSize);
    }
    w.u32(record.mstOffset);
    w.u32(record.mstSize);
    const used = asList(record.usedMSTs);
    w.field(used.length === USED_MST_BUFSIZE ? used : null, USED_MST_BUFSIZE);
    if (v > 0) writeRecordBlocks(w, record, recorded, k + 1);
  }
  return w.toBytes();
}

function writeRecordBlocks(w, record, recorded, slot) {
  const values = asList(record.terminalValues);
  w.u32(4 * values.length);
  for (const value of values) w.u32(value);
  const config = asList(record.configData);
  // The reader refuses larger blocks, so writing one would make a file that cannot be opened again.
  if (config.length > MAX_CONFIG_SIZE) {
    throw new Error(`qjcfgSerializer: module record ${slot} has ${config.length} configuration bytes; at most ${MAX_CONFIG_SIZE} are supported`);
  }
  w.u32(config.length);
  w.bytes(config);
  const pad = (4 - (config.length % 4)) % 4;
  const at = w.length;
  const fromRecorded = recorded && at + pad <= recorded.length;
  for (let i = 0; i < pad; i++) w.u8(fromRecorded ? recorded[at + i] : 0);
}

export function buildSectionPayload(code, doc) {
  const sections = isRecord(doc?.sections) ? doc.sections : {};
  const rawSections = isRecord(doc?._rawSections) ? doc._rawSections : {};
  const raw = rawSections[code];
  const rawPayload = () => (present(raw) ? toByteArray(raw) : null);
  const encodeOr = (member, encoder) => (present(member) ? encoder(member) : rawPayload());
  switch (code) {
    case ETH1_DEFAULT: return encodeOr(sections.eth1, encodeIPSettings);
    case ETH2_DEFAULT: return encodeOr(sections.eth2, encodeIPSettings);
    case DNS_SETTINGS: return encodeOr(sections.dns, encodeDNSSettings);
    case NIC_SETTINGS: return encodeOr(sections.nic, encodeNICSettings);
    case COMM_DEFAULT: return encodeOr(sections.comm, encodeCommSettings);
    case HW_SETTINGS: return encodeOr(sections.hw, encodeHWSettings);
    case DN_SETTINGS: return rawPayload();
    case IO_SETTINGS: {
      const version = present(doc?.version) ? doc.version : doc?.header?.versionID;
      return encodeOr(sections.io, (io) => encodeIOSettings(version, io, raw));
    }
    default: return null;
  }
}

export function frameSection(code, payload) {
  const framed = new Uint8Array(SEC_HEADER_SIZE + payload.length);
  const view = new DataView(framed.buffer);
  view.setUint32(0, toU32(code), false);
  view.setUint32(4, payload.length, false);
  framed.set(payload, SEC_HEADER_SIZE);
  return framed;
}

export function buildFileHeader(doc, length, checksum) {
  const header = isRecord(doc?.header) ? doc.header : {};
  const out = new Uint8Array(FILE_HEADER_SIZE);
  const view = new DataView(out.buffer);
  view.setUint32(0, toU16(checksum), true);
  view.setUint32(4, toU32(length), true);
  view.setUint32(8, toU32(header.startingAddress), true);
  view.setUint32(12, toU32(header.execAddress), true);
  view.setUint32(16, toU32(header.imageID), true);
  view.setUint32(20, toU32(header.dateCode), true);
  view.setUint32(24, toU32(header.versionID), true);
  view.setUint16(28, toU16(header.extFlags), true);
  view.setUint16(30, toU16(header.extLen), true);
  return out;
}

export function serialize(doc) {
  if (!isRecord(doc)) throw new Error("qjcfgSerializer: doc must be an object");
  const framed = [];
  let bodyLength = 0;
  for (const code of SECTION_ORDER) {
    const payload = buildSectionPayload(code, doc);
    if (!payload) continue;
    const section = frameSection(code, payload);
    framed.push(section);
    bodyLength += section.length;
  }
  const file = new Uint8Array(FILE_HEADER_SIZE + bodyLength);
  let at = FILE_HEADER_SIZE;
  for (const section of framed) {
    file.set(section, at);
    at += section.length;
  }
  const crc = crc16(file, FILE_HEADER_SIZE, file.length);
  file.set(buildFileHeader(doc, bodyLength, crc), 0);
  return file;
}
