// Reading side of the format: the reader's one error type, the input as bytes and a cursor bounded to one payload.

// Every failure of the reader is one of these, so callers can tell a bad file from a fault.
export class SettingsFileError extends Error {
  constructor(message) {
    super(message);
    this.name = "SettingsFileError";
  }
}

// A plain Uint8Array view, so that slices are copies (a node Buffer's slice is not).
export function toBytes(file) {
  if (file instanceof Uint8Array && file.constructor === Uint8Array) return file;
  if (file instanceof ArrayBuffer) return new Uint8Array(file);
  if (ArrayBuffer.isView(file)) return new Uint8Array(file.buffer, file.byteOffset, file.byteLength);
  if (Array.isArray(file)) return Uint8Array.from(file);
  throw new SettingsFileError("Settings file must be a byte array.");
}

// Bytes from offset to the end of the file, for readers called without a payload length.
export function defaultLength(bytes, offset) {
  return Math.max(0, bytes.length - offset);
}

// Sequential big-endian reads inside one payload; no byte outside offset .. offset + length is ever touched.
export class PayloadCursor {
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
