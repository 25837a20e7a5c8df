// Generates dist/QJ_Desktop/empty-template.qjcfg, the built-in empty document, with the project's own writer.
import { writeFileSync } from "node:fs";
import { fileURLToPath, pathToFileURL } from "node:url";
import { serialize } from "../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";

export const TEMPLATE_PATH = fileURLToPath(new URL("../dist/QJ_Desktop/empty-template.qjcfg", import.meta.url));
export const TEMPLATE_HOST_NAME = "hvqj";

const DN_PAYLOAD_SIZE = 2562;
const SLOTS = 15;

function address(...octets) {
  const block = new Uint8Array(16);
  block.set(octets);
  return block;
}

function ipv4(...octets) {
  return Uint8Array.from(octets);
}

function nic(type, ip, mask, gateway) {
  return {
    type,
    ipv4: { ip, mask, gateway },
    ipv6: { ip: new Uint8Array(16), mask: new Uint8Array(4), gateway: new Uint8Array(16) },
    ipv4DHCP: 0,
    ipv6DHCP: 0,
  };
}

function domainPayload(hostName) {
  const payload = new Uint8Array(DN_PAYLOAD_SIZE);
  payload.set(new TextEncoder().encode(hostName), 0); // the rest, NUL terminator included, stays zero
  return payload;
}

// The device's own EtherNet/IP table for the adapter's system values.
const COMM_ENTRIES = [
  [0x5ff2e, 0, 0, 0, 2],
  [0x6002e, 0, 2, 0, 2],
  [0x3e90e, 0, 0, 0, 1],
  [0x3f40e, 0, 2, 0, 1],
  [0x44c2e, 0, 4, 0, 2],
  [0x44d2e, 0, 6, 0, 1],
  [0x44e2e, 0, 8, 0, 1],
  [0x44f2e, 0, 10, 0, 2],
  [0x3ef0f, 0, 0, 0, 1],
].map(([majId, minId, start, bit, length]) => ({ majId, minId, start, bit, length }));

export function buildEmptyTemplateDocument() {
  const zero4 = ipv4(0, 0, 0, 0);
  const nics = [
    nic(3, zero4, zero4, zero4),
    nic(3, ipv4(192, 168, 1, 30), ipv4(255, 255, 0, 0), zero4),
    nic(0, ipv4(10, 20, 0, 250), ipv4(255, 255, 0, 0), zero4),
  ];
  while (nics.length < 10) nics.push(nic(0, zero4, zero4, zero4));
  const modules = [];
  for (let k = 0; k < SLOTS; k++) {
    modules.push({
      id: 0, scanRate: 2000, ioType: 0, ioInOffset: 0, ioInSize: 0, ioOutOffset: 0, ioOutSize: 0,
      mstOffset: 0, mstSize: 0, usedMSTs: new Uint8Array(16), terminalValues: [], configData: null,
    });
  }
  return {
    header: {
      startingAddress: 0, execAddress: 0, imageID: 0,
      dateCode: 0xe5070001, // the bytes 01 00 07 E5 in file order
      versionID: 2, extFlags: 0, extLen: 0,
    },
    version: 2,
    sections: {
      eth1: { useDHCP: 0, ip: address(192, 168, 1, 30), mask: address(255, 255, 0, 0), gateway: address() },
      eth2: { useDHCP: 0, ip: address(10, 20, 0, 250), mask: address(255, 255, 0, 0), gateway: address() },
      dns: { useDHCP: 0, dns1: address(), dns2: address() },
      nic: { numNics: 3, types: Uint8Array.of(3, 3, 0, 0, 0, 0, 0, 0, 0, 0), nics },
      comm: { timeout: 1000, shutdown: 0, protocol: 0, singleBuffer: 0, entries: COMM_ENTRIES },
      hw: { ps_id: 0, cpu_id: 0x7800ff81, base_id: 0 },
      io: { buffers: Array.from({ length: 5 }, () => ({ slot: 0, size: 0 })), modules },
    },
    // The writer takes the domain names from the recorded payload only.
    _rawSections: { 8: domainPayload(TEMPLATE_HOST_NAME) },
  };
}

export function buildEmptyTemplate() {
  return serialize(buildEmptyTemplateDocument());
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const bytes = buildEmptyTemplate();
  writeFileSync(TEMPLATE_PATH, bytes);
  console.log(`wrote ${TEMPLATE_PATH} (${bytes.length} bytes)`);
}
