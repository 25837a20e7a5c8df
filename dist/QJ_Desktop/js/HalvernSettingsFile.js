// Served path of the document reader and of the step that puts a parsed document into the model; the code lives in qjcfg/.
export {
  FILE_HEADER_SIZE, SEC_HEADER_SIZE,
  ETH1_DEFAULT, ETH2_DEFAULT, COMM_DEFAULT, IO_SETTINGS, HW_SETTINGS, DNS_SETTINGS, NIC_SETTINGS, DN_SETTINGS,
  HAL_IP_ADDRSIZE, AF_IPv4_SIZE, MAX_NICS, MAX_SLOTS, IO_TYPE_COUNT, USED_MST_BUFSIZE, MAX_DN_LEN, MIN_COMM_TIMEOUT,
  DI, AI,
} from "./qjcfg/format.mjs";
export { crctab16 } from "./qjcfg/crc.mjs";
export { SettingsFileError } from "./qjcfg/cursor.mjs";
export { parseFileHeader, verifyCRC } from "./qjcfg/header.mjs";
export { parseSettingsFile, parseSections } from "./qjcfg/document.mjs";
export { parseIPSettings } from "./qjcfg/ipSection.mjs";
export { parseDNSSettings } from "./qjcfg/dnsSection.mjs";
export { parseNICSettings } from "./qjcfg/nicSection.mjs";
export { parseDomainSettings } from "./qjcfg/domainSection.mjs";
export { parseCommSettings } from "./qjcfg/commSection.mjs";
export { parseHWSettings } from "./qjcfg/hwSection.mjs";
export { parseIOSettings } from "./qjcfg/ioSection.mjs";
export { formatHexID, applySettingsToHardware } from "./qjcfg/mapping.mjs";
