// Code tables shared by the catalog, the hardware model and the address computation.

export const IO_TYPE_UNKNOWN = -1;
export const IO_TYPE_DI = 0;
export const IO_TYPE_AI = 1;
export const IO_TYPE_DO = 2;
export const IO_TYPE_AO = 3;
export const IO_TYPE_IMI = 4;
export const IO_TYPE_IMO = 5;
export const IO_TYPE_DCOMBO = 6;
export const IO_TYPE_ACOMBO = 7;
export const IO_TYPE_COMM = 8;

export const MOD_PROTO = 0;
export const EIP_PROTO = 1;
export const STD_ADDRESSING = 0;
export const CONTIG_ADDRESSING = 1;

export const PS_SLOT = -1;
export const CPU_SLOT = 0;

export const DIGITAL_SIZE = 1;
export const ANALOG_SIZE = 4;

export const PROTOCOL_TEXTS = Object.freeze(["ModbusTCP", "EtherNet/IP"]);
export const ADDRESSING_TEXTS = Object.freeze(["Non-Contiguous", "Contiguous"]);
export const STOP_STATE_TEXTS = Object.freeze(["All Disabled", "Analog Hold Current", "Analog Presets"]);

export function isDigitalType(type) {
  return type === IO_TYPE_DI || type === IO_TYPE_DO || type === IO_TYPE_DCOMBO;
}

// A document may carry any 32-bit code: every non-zero protocol reads as EtherNet/IP and
// every non-zero addressing code as contiguous, the same way in every computation and text.
export function isEipProtocol(protocol) {
  return Boolean(Number(protocol));
}

export function isContiguousAddressing(addrtype) {
  return Boolean(Number(addrtype));
}
