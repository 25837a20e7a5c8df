// Served path of the document writer; the code lives in qjcfg/.
export {
  FILE_HEADER_SIZE, SEC_HEADER_SIZE,
  ETH1_DEFAULT, ETH2_DEFAULT, COMM_DEFAULT, IO_SETTINGS, HW_SETTINGS, DNS_SETTINGS, NIC_SETTINGS, DN_SETTINGS,
  SECTION_ORDER,
} from "../qjcfg/format.mjs";
export { crctab16, crc16 } from "../qjcfg/crc.mjs";
export { numberValue, toU32 } from "../qjcfg/byteWriter.mjs";
export { encodeIPSettings } from "../qjcfg/ipSection.mjs";
export { encodeDNSSettings } from "../qjcfg/dnsSection.mjs";
export { encodeNICSettings } from "../qjcfg/nicSection.mjs";
export { encodeCommSettings } from "../qjcfg/commSection.mjs";
export { encodeHWSettings } from "../qjcfg/hwSection.mjs";
export { encodeIOSettings } from "../qjcfg/ioSection.mjs";
export { buildFileHeader } from "../qjcfg/header.mjs";
export { buildSectionPayload, frameSection, serialize } from "../qjcfg/document.mjs";
