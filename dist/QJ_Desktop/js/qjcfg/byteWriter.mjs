// Writing side of the format: number conversion of every written field and a growing big-endian byte buffer.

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

export function toU16(value) {
  return toU32(value) & 0xffff;
}

export function toU8(value) {
  return toU32(value) & 0xff;
}

export function isRecord(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export function present(value) {
  return value !== undefined && value !== null;
}

// A byte or number list as it is (array, typed array), anything else as an empty list.
export function asList(value) {
  return value != null && typeof value !== "string" && typeof value.length === "number" ? value : [];
}

// A growing buffer with big-endian writes unless the name says otherwise.
export class ByteWriter {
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

// A recorded payload (any byte or number list) as a new byte array.
export function toByteArray(source) {
  const w = new ByteWriter(Math.max(1, asList(source).length));
  w.bytes(source);
  return w.toBytes();
}
