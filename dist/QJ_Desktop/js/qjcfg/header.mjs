// File header (32 bytes, little-endian): CRC in the low 16 bits of the first word, body length, then
// fields the designer passes through untouched; and the CRC check of the body.
import { FILE_HEADER_SIZE } from "./format.mjs";
import { crc16 } from "./crc.mjs";
import { SettingsFileError, toBytes } from "./cursor.mjs";
import { isRecord, toU16, toU32 } from "./byteWriter.mjs";

export const TOO_SMALL = "Settings file is too small to contain a valid header.";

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

// Bytes 2 and 3 of the header take no part in the comparison.
export function verifyCRC(file, length) {
  const bytes = toBytes(file);
  const end = FILE_HEADER_SIZE + length;
  if (!Number.isSafeInteger(end) || length < 0 || end > bytes.length) return false;
  const stored = bytes[0] | (bytes[1] << 8);
  return crc16(bytes, FILE_HEADER_SIZE, end) === stored;
}
