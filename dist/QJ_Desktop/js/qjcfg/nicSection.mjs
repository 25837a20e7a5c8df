// Network interface section (code 7): count and types, ten address blocks, then ten pairs of
// little-endian DHCP flag words (the one little-endian field inside a payload).
import { AF_IPv4_SIZE, IPV6_MASK_SIZE, IPV6_SIZE, MAX_NICS } from "./format.mjs";
import { PayloadCursor, toBytes } from "./cursor.mjs";
import { ByteWriter, asList } from "./byteWriter.mjs";

const NIC_TYPES_OFFSET = 1;
const NIC_BLOCKS_OFFSET = NIC_TYPES_OFFSET + MAX_NICS;
const NIC_BLOCK_SIZE = 3 * AF_IPv4_SIZE + IPV6_SIZE + IPV6_MASK_SIZE + IPV6_SIZE;
const NIC_FLAGS_OFFSET = NIC_BLOCKS_OFFSET + MAX_NICS * NIC_BLOCK_SIZE;
const NIC_SIZE = NIC_FLAGS_OFFSET + MAX_NICS * 8;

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

export function encodeNICSettings(section) {
  const w = new ByteWriter(NIC_SIZE);
  w.u8(section.numNics);
  w.field(section.types, MAX_NICS);
  const nics = asList(section.nics);
  for (let i = 0; i < MAX_NICS; i++) {
    const ipv4 = nics[i]?.ipv4;
    const ipv6 = nics[i]?.ipv6;
    w.field(ipv4?.ip, AF_IPv4_SIZE);
    w.field(ipv4?.mask, AF_IPv4_SIZE);
    w.field(ipv4?.gateway, AF_IPv4_SIZE);
    w.field(ipv6?.ip, IPV6_SIZE);
    w.field(ipv6?.mask, IPV6_MASK_SIZE);
    w.field(ipv6?.gateway, IPV6_SIZE);
  }
  for (let i = 0; i < MAX_NICS; i++) {
    w.u32le(nics[i]?.ipv4DHCP);
    w.u32le(nics[i]?.ipv6DHCP);
  }
  return w.toBytes();
}
