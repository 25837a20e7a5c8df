// Name server section (code 6): DHCP flag, then two server address fields of 16 bytes.
import { HAL_IP_ADDRSIZE } from "./format.mjs";
import { PayloadCursor, toBytes } from "./cursor.mjs";
import { ByteWriter } from "./byteWriter.mjs";

export function parseDNSSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "DNS");
  const section = {};
  if (cur.remaining > 0) section.useDHCP = cur.u8();
  section.dns1 = cur.takeUpTo(HAL_IP_ADDRSIZE);
  section.dns2 = cur.takeUpTo(HAL_IP_ADDRSIZE);
  return section;
}

export function encodeDNSSettings(section) {
  const w = new ByteWriter(1 + 2 * HAL_IP_ADDRSIZE);
  w.u8(section.useDHCP);
  w.field(section.dns1, HAL_IP_ADDRSIZE);
  w.field(section.dns2, HAL_IP_ADDRSIZE);
  return w.toBytes();
}
