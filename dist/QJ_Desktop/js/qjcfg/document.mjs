// Whole documents: the section walk of the reader and the framing of the writer, over one table of sections.
import {
  COMM_DEFAULT,
  DN_SETTINGS,
  DNS_SETTINGS,
  ETH1_DEFAULT,
  ETH2_DEFAULT,
  FILE_HEADER_SIZE,
  HW_SETTINGS,
  IO_SETTINGS,
  NIC_SETTINGS,
  SECTION_ORDER,
  SEC_HEADER_SIZE,
} from "./format.mjs";
import { crc16 } from "./crc.mjs";
import { SettingsFileError, toBytes } from "./cursor.mjs";
import { isRecord, present, toByteArray, toU32 } from "./byteWriter.mjs";
import { TOO_SMALL, buildFileHeader, parseFileHeader, verifyCRC } from "./header.mjs";
import { encodeIPSettings, parseIPSettings } from "./ipSection.mjs";
import { encodeDNSSettings, parseDNSSettings } from "./dnsSection.mjs";
import { encodeNICSettings, parseNICSettings } from "./nicSection.mjs";
import { parseDomainSettings } from "./domainSection.mjs";
import { encodeCommSettings, parseCommSettings } from "./commSection.mjs";
import { encodeHWSettings, parseHWSettings } from "./hwSection.mjs";
import { encodeIOSettings, parseIOSettings } from "./ioSection.mjs";

const CRC_FAILED = "Settings file CRC check failed. The file may be corrupted.";

// Per code: the key of the parsed section, its reader and its encoder (none: the recorded payload is written).
const SECTIONS = new Map([
  [ETH1_DEFAULT, { key: "eth1", parse: (b, o, n) => parseIPSettings(b, o, n), encode: encodeIPSettings }],
  [ETH2_DEFAULT, { key: "eth2", parse: (b, o, n) => parseIPSettings(b, o, n), encode: encodeIPSettings }],
  [COMM_DEFAULT, { key: "comm", parse: (b, o, n) => parseCommSettings(b, o, n), encode: encodeCommSettings }],
  [IO_SETTINGS, {
    key: "io",
    parse: (b, o, n, version) => parseIOSettings(version, b, o, n),
    encode: (io, doc, raw) => encodeIOSettings(recordLayoutVersion(doc), io, raw),
  }],
  [HW_SETTINGS, { key: "hw", parse: (b, o, n) => parseHWSettings(b, o, n), encode: encodeHWSettings }],
  [DNS_SETTINGS, { key: "dns", parse: (b, o, n) => parseDNSSettings(b, o, n), encode: encodeDNSSettings }],
  [NIC_SETTINGS, { key: "nic", parse: (b, o, n) => parseNICSettings(b, o, n), encode: encodeNICSettings }],
  [DN_SETTINGS, { key: "dn", parse: (b, o, n) => parseDomainSettings(b, o, n), encode: null }],
]);

// The version the writer lays the module records out for: the document's own, else its header's.
export function recordLayoutVersion(doc) {
  return toU32(present(doc?.version) ? doc.version : doc?.header?.versionID);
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

// Codes the designer does not know stay in the raw map only.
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
    const known = SECTIONS.get(code);
    if (known) sections[known.key] = known.parse(bytes, offset, size, version);
  }
  return { sections, rawSections };
}

// A parsed section is encoded; without one, the payload the reader recorded is written as it was.
export function buildSectionPayload(code, doc) {
  const known = SECTIONS.get(code);
  if (!known) return null;
  const sections = isRecord(doc?.sections) ? doc.sections : {};
  const rawSections = isRecord(doc?._rawSections) ? doc._rawSections : {};
  const raw = rawSections[code];
  const member = sections[known.key];
  if (known.encode && present(member)) return known.encode(member, doc, raw);
  return present(raw) ? toByteArray(raw) : null;
}

export function frameSection(code, payload) {
  const framed = new Uint8Array(SEC_HEADER_SIZE + payload.length);
  const view = new DataView(framed.buffer);
  view.setUint32(0, toU32(code), false);
  view.setUint32(4, payload.length, false);
  framed.set(payload, SEC_HEADER_SIZE);
  return framed;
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
