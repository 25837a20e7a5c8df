// Layout constants of .qjcfg documents: header and section sizes, section codes, record sizes and the
// rules that reader and writer share (record layout by version, option-block limit and padding).

export const FILE_HEADER_SIZE = 32;
export const SEC_HEADER_SIZE = 8;

// Section codes.
export const ETH1_DEFAULT = 1;
export const ETH2_DEFAULT = 2;
export const COMM_DEFAULT = 3;
export const IO_SETTINGS = 4;
export const HW_SETTINGS = 5;
export const DNS_SETTINGS = 6;
export const NIC_SETTINGS = 7;
export const DN_SETTINGS = 8;

// The order in which the device writes its own documents.
export const SECTION_ORDER = Object.freeze([
  ETH1_DEFAULT, ETH2_DEFAULT, DNS_SETTINGS, NIC_SETTINGS, DN_SETTINGS, COMM_DEFAULT, HW_SETTINGS, IO_SETTINGS,
]);

export const HAL_IP_ADDRSIZE = 16;
export const AF_IPv4_SIZE = 4;
export const IPV6_SIZE = 16;
export const IPV6_MASK_SIZE = 4;
export const MAX_NICS = 10;
export const MAX_SLOTS = 15;
export const IO_TYPE_COUNT = 5;
export const IO_BUFFER_ENTRY_SIZE = 8;
export const USED_MST_BUFSIZE = 16;
export const MAX_DN_LEN = 256;
export const DOMAIN_NAME_COUNT = 10;
export const MIN_COMM_TIMEOUT = 100;
export const COMM_FIXED_SIZE = 16;
export const COMM_ENTRY_SIZE = 16;
export const HW_SIZE = 12;

// IO type codes as the file stores them (not the model's codes).
export const DI = 0;
export const AI = 2;

// A module's option block holds at most 255 bytes (the model's longest is far shorter). The reader
// refuses a larger block and the writer will not write one, so every written file opens again.
export const MAX_CONFIG_SIZE = 255;

// Module record layout by document version: version 0 records end after the status-bit field;
// version 1 records hold one offset/size pair, which is the input pair for the file types DI and AI
// and the output pair for every other type; later versions hold both pairs. From version 1 on a
// record ends with its presets and its option block.
export const recordHasOnePair = (version) => version === 1;
export const recordHasBlocks = (version) => version > 0;
export const onePairIsInput = (ioType) => ioType === DI || ioType === AI;

// Option blocks are padded with up to three bytes to a multiple of four.
export const padTo4 = (size) => (4 - (size % 4)) % 4;
