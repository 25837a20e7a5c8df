// The JSON autosave form of a document: {"filePath", "parsedDoc"} with byte arrays as arrays of numbers.
// Reading rebuilds a fresh document from the known fields only, so nothing in the text can reach
// an object's prototype or add members the document never has.

const SECTION_CODE = /^(0|[1-9][0-9]{0,9})$/;
const MAX_CODE = 2 ** 32 - 1;

function isRecord(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function own(record, key) {
  return isRecord(record) && Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}

// Encoding

function toJsonValue(_key, value) {
  if (ArrayBuffer.isView(value) && !(value instanceof DataView)) return Array.from(value);
  if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
  return value;
}

export function encodeSnapshot(filePath, parsedDoc) {
  const text = JSON.stringify({ filePath: filePath ?? null, parsedDoc: parsedDoc ?? null }, toJsonValue);
  return new TextEncoder().encode(text);
}

// Decoding: each reader takes a JSON value and answers the field's value, or undefined to leave it out.

function number(value) {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function text(value) {
  return typeof value === "string" ? value : undefined;
}

function bytes(value) {
  if (!Array.isArray(value)) return undefined;
  const out = new Uint8Array(value.length);
  for (let i = 0; i < value.length; i++) {
    const n = value[i];
    if (!Number.isInteger(n) || n < 0 || n > 255) throw new Error("snapshot holds a byte outside 0 to 255");
    out[i] = n;
  }
  return out;
}

function bytesOrNull(value) {
  return value === null ? null : bytes(value);
}

function listOf(read) {
  return (value) => (Array.isArray(value) ? value.map((item) => read(item) ?? null) : undefined);
}

function numbers(value) {
  return Array.isArray(value) ? value.map((item) => number(item) ?? 0) : undefined;
}

function recordOf(fields) {
  return (value) => {
    if (!isRecord(value)) return undefined;
    const out = {};
    for (const [key, read] of Object.entries(fields)) {
      const field = read(own(value, key));
      if (field !== undefined) out[key] = field;
    }
    return out;
  };
}

function recordOrNull(fields) {
  const read = recordOf(fields);
  return (value) => (value === null ? null : read(value));
}

const header = recordOf({
  checksum: number, length: number, startingAddress: number, execAddress: number, imageID: number,
  dateCode: number, versionID: number, extFlags: number, extLen: number,
});
const ipSection = recordOf({ useDHCP: number, ip: bytes, mask: bytes, gateway: bytes });
const dnsSection = recordOf({ useDHCP: number, dns1: bytes, dns2: bytes });
const addressTriple = recordOrNull({ ip: bytes, mask: bytes, gateway: bytes });
const nicSection = recordOf({
  numNics: number,
  types: bytes,
  nics: listOf(recordOf({ type: number, ipv4: addressTriple, ipv6: addressTriple, ipv4DHCP: number, ipv6DHCP: number })),
});
const domainSection = recordOf({ domainNames: listOf(text) });
const commSection = recordOf({
  timeout: number, shutdown: number, protocol: number, singleBuffer: number,
  entries: listOf(recordOf({ majId: number, minId: number, start: number, bit: number, length: number })),
});
const hwSection = recordOf({ ps_id: number, cpu_id: number, base_id: number });
const moduleRecord = recordOf({
  id: number, scanRate: number, ioType: number, ioInOffset: number, ioInSize: number, ioOutOffset: number,
  ioOutSize: number, mstOffset: number, mstSize: number, usedMSTs: bytes, terminalValues: numbers,
  configData: bytesOrNull,
});
const ioSection = recordOf({
  buffers: listOf(recordOf({ slot: number, size: number })),
  modules: listOf(moduleRecord),
});
const sectionsRecord = recordOf({
  eth1: ipSection, eth2: ipSection, dns: dnsSection, nic: nicSection, dn: domainSection,
  comm: commSection, hw: hwSection, io: ioSection,
});

function rawSections(value) {
  if (!isRecord(value)) return undefined;
  const out = {};
  for (const key of Object.keys(value)) {
    if (!SECTION_CODE.test(key) || Number(key) > MAX_CODE) continue;
    const payload = bytes(value[key]);
    if (payload !== undefined) out[Number(key)] = payload;
  }
  return out;
}

const settingsDocument = recordOf({ header, version: number, sections: sectionsRecord, _rawSections: rawSections });

// Bytes (UTF-8 JSON) to {filePath, parsedDoc}; throws on text that is not such a snapshot.
export function decodeSnapshot(data) {
  const view = data instanceof Uint8Array ? data : Uint8Array.from(data ?? []);
  const value = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(view));
  if (!isRecord(value)) throw new Error("snapshot is not a JSON object");
  const path = own(value, "filePath");
  const doc = own(value, "parsedDoc");
  if (doc != null && !isRecord(doc)) throw new Error("snapshot document is not a JSON object");
  return {
    filePath: typeof path === "string" ? path : null,
    parsedDoc: doc == null ? null : settingsDocument(doc),
  };
}
