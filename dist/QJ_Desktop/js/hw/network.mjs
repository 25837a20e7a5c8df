// Network holder of the adapter: IP address, subnet mask, gateway and domain name as texts for the
// IO maps, the report and the export file names. Nothing in this program fills it, so every getter
// answers the empty text; the setters and field declarations are kept for a later editing block.

function dottedEntry() {
  return { string: "", octets: ["0", "0", "0", "0"], field: null };
}

// The four parts of a dotted text; missing parts read "0".
function splitOctets(text) {
  const parts = String(text ?? "").split(".");
  return [0, 1, 2, 3].map((i) => (parts[i] != null && parts[i] !== "" ? parts[i] : "0"));
}

export class VXT_IP {
  constructor() {
    this.ip = dottedEntry();
    this.mask = dottedEntry();
    this.gate = dottedEntry();
    this.dn = { string: "", field: null };
  }

  getIPString() {
    return this.ip.string;
  }

  getMaskString() {
    return this.mask.string;
  }

  getGatewayString() {
    return this.gate.string;
  }

  getDNString() {
    return this.dn.string;
  }

  #setDotted(entry, text) {
    entry.string = String(text ?? "");
    entry.octets = splitOctets(text);
  }

  setIPString(text) {
    this.#setDotted(this.ip, text);
  }

  setMaskString(text) {
    this.#setDotted(this.mask, text);
  }

  setGatewayString(text) {
    this.#setDotted(this.gate, text);
  }

  setDomainNameString(text) {
    this.dn.string = String(text ?? "");
  }

  // Field declarations of an editing block: element id, label and tooltip of each entry.
  addIP(id, label, tooltip = null) {
    this.ip.field = { id, label, tooltip };
  }

  addMask(id, label, tooltip = null) {
    this.mask.field = { id, label, tooltip };
  }

  addGate(id, label, tooltip = null) {
    this.gate.field = { id, label, tooltip };
  }

  addDomainName(id, label, tooltip = null) {
    this.dn.field = { id, label, tooltip };
  }
}

// The page's one holder.
export const ipHandler = new VXT_IP();
