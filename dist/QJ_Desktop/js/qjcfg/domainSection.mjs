// Domain name section (code 8): ten NUL-terminated UTF-8 names in fields of 256 bytes. The writer
// does not encode it: it writes back the payload the reader recorded, byte for byte.
import { DOMAIN_NAME_COUNT, MAX_DN_LEN } from "./format.mjs";
import { PayloadCursor, toBytes } from "./cursor.mjs";

const utf8 = new TextDecoder("utf-8", { ignoreBOM: true });

export function parseDomainSettings(file, offset, length) {
  const bytes = toBytes(file);
  new PayloadCursor(bytes, offset, length, "Domain name"); // throws when the payload lies outside the file
  const domainNames = [];
  for (let i = 0; i < DOMAIN_NAME_COUNT; i++) {
    const from = offset + Math.min(i * MAX_DN_LEN, length);
    const to = offset + Math.min(i * MAX_DN_LEN + MAX_DN_LEN, length);
    let nul = from;
    while (nul < to && bytes[nul] !== 0) nul++;
    domainNames.push(utf8.decode(bytes.subarray(from, nul)));
  }
  return { domainNames };
}
