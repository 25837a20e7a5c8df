// Ethernet port sections (codes 1 and 2): DHCP flag, then address, mask and gateway fields of 16 bytes.
import { HAL_IP_ADDRSIZE } from "./format.mjs";
import { PayloadCursor, toBytes } from "./cursor.mjs";
import { ByteWriter } from "./byteWriter.mjs";

export function parseIPSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "IP");
  const section = {};
  if (cur.remaining > 0) section.useDHCP = cur.u8();
  section.ip = cur.takeUpTo(HAL_IP_ADDRSIZE);
  section.mask = cur.takeUpTo(HAL_IP_ADDRSIZE);
  section.gateway = cur.takeUpTo(HAL_IP_ADDRSIZE);
  return section;
}

export function encodeIPSettings(section) {
  const w = new ByteWriter(1 + 3 * HAL_IP_ADDRSIZE);
  w.u8(section.useDHCP);
  w.field(section.ip, HAL_IP_ADDRSIZE);
  w.field(section.mask, HAL_IP_ADDRSIZE);
  w.field(section.gateway, HAL_IP_ADDRSIZE);
  return w.toBytes();
}
