// The IO map of the working lineup as plain text, CSV and Markdown, built anew from the handler at each call.
import { IO_TYPE_DI, IO_TYPE_DO, isEipProtocol } from "../hw/constants.mjs";
import { ipHandler } from "../hw/network.mjs";

export const MAP_TITLE = "HV1-QJ IO Map";

export const NOTE_LISTEN_ONLY =
  "NOTE: the Listen-Only connection is dependent upon a non-Listen-Only connection to the same T -> O connection point.";
export const NOTE_RUN_IDLE =
  "NOTE: HV1-QJ EtherNet/IP Adapter O -> T always requires the Run/Idle header, and this is not included in the " +
  "message size calculation. If your scanner doesn't include a Run/Idle header option, you must add an additional " +
  "4 bytes to its O -> T setup";
export const EIP_NOTES = Object.freeze([NOTE_LISTEN_ONLY, NOTE_RUN_IDLE]);

// Column head over the byte offsets of the plain-text map: no-break spaces, so that it survives trimming.
export const BYTE_OFFSET_HEAD = "\u00A0".repeat(40) + "BYTE OFFSET\n";

const TEXT_WIDTH = 40;

const rule = (char) => char.repeat(70) + "\n";

// A holder with nothing in it, for callers that want the maps without the page's network values.
export const EMPTY_NETWORK = Object.freeze({
  getIPString: () => "",
  getMaskString: () => "",
  getGatewayString: () => "",
  getDNString: () => "",
});

const text = (value) => (value == null ? "" : String(value));

// Every value the three maps read besides the per-slot rows.
export function mapSettings(handler, network = ipHandler) {
  const user = handler.user;
  const { protocol, addrtype } = user.comms;
  const eip = isEipProtocol(protocol);
  return {
    network: [
      ["IP Address", text(network.getIPString())],
      ["Subnet Mask", text(network.getMaskString())],
      ["Gateway", text(network.getGatewayString())],
      ["Domain Name", text(network.getDNString())],
    ],
    protocol: user.getCommProtocol() ?? "Unknown",
    timeout: text(handler.getCommTimeout()),
    stopState: handler.getCommShutdown(),
    addressing: handler.getCommAddrTypeString(),
    eip,
    protocolCode: protocol,
    addrtype,
    inputPoint: user.getHeadByType(IO_TYPE_DI),
    outputPoint: user.getHeadByType(IO_TYPE_DO),
    inputSize: handler.getInputSize(),
    outputSize: handler.getOutputSize(),
  };
}

// The EtherNet/IP connection points as [type, point, size] rows, in the maps' order.
export function connectionPointRows(settings) {
  return [
    ["Input", settings.inputPoint, settings.inputSize],
    ["Output", settings.outputPoint, settings.outputSize],
    ["Config", 100, 0],
    ["Input-Only", 254, 0],
    ["Listen-Only", 255, 0],
  ];
}

const userModule = (handler, slot) => handler.user.getBaseByIndex(0).modules[slot - 1];

// Slots with a catalog module: all slots for the plain text, up to the high-water mark for CSV and Markdown.
function namedSlots(handler, last) {
  const slots = [];
  for (let slot = 1; slot <= last; slot++) {
    const name = handler.getModuleName(slot);
    if (name != null) slots.push([slot, name]);
  }
  return slots;
}

export function genIOTxtMap(handler, network = ipHandler) {
  const s = mapSettings(handler, network);
  const [ip, mask, gateway, domain] = s.network.map(([, value]) => value);
  let out = MAP_TITLE + "\n" + rule("=");
  out += "\t\t\tQJ Settings\n";
  out += `IP Address: ${ip}\nSubnet Mask: ${mask}\nGateway: ${gateway}\nDomain Name: ${domain}\n\n`;
  out += `Comm Protocol:\t${s.protocol}\nComm Timeout:\t${s.timeout}\nIO Stop State:\t${s.stopState}\nAddressing:\t${s.addressing}\n`;
  out += rule("=");
  if (s.eip) {
    out += "\t\t\tEIP Settings\n";
    out += "Type\t\tConnection Point\t Size (bytes)\n";
    out += connectionPointRows(s)
      .map(([type, point, size]) => `${type}\t\t${point}\t\t\t${size}\n`)
      .join("");
    out += "\n" + NOTE_LISTEN_ONLY + "\n" + NOTE_RUN_IDLE + "\n\n";
    out += rule("=") + "\n";
    out += BYTE_OFFSET_HEAD;
  }
  out += handler.user.getSysDataText(TEXT_WIDTH, s.eip ? 0 : 6);
  out += rule("=") + "\n" + "\nModule IO:\n";
  for (const [slot, name] of namedSlots(handler, handler.getMaxSlots())) {
    out += rule("-");
    out += `Module ${slot}:\t\t${name}\n\n`;
    for (const row of handler.getModuleMSTs(slot, TEXT_WIDTH)) out += "\t" + row.text + "\n";
    const module = userModule(handler, slot);
    const inputs = module.createModuleIOText(s.protocolCode, s.addrtype, true, TEXT_WIDTH);
    if (inputs) out += "\n\tInputs:\n" + inputs;
    const outputs = module.createModuleIOText(s.protocolCode, s.addrtype, false, TEXT_WIDTH);
    if (outputs) out += "\n\tOutputs:\n" + outputs;
  }
  return out;
}

export function genIOCSVMap(handler, network = ipHandler) {
  const s = mapSettings(handler, network);
  let out = MAP_TITLE + "\nQJ Settings\n";
  out += s.network.map(([name, value]) => `${name},${value}\n`).join("") + "\n";
  out += `Comm Protocol,${s.protocol}\nComm Timeout,${s.timeout}\nIO Stop State,${s.stopState}\n`;
  if (s.eip) {
    out += "\nEIP Settings\nType,Connection Point,Size (bytes)\n";
    out += connectionPointRows(s)
      .map((row) => row.join(",") + "\n")
      .join("");
    out += "\n" + EIP_NOTES.map((note) => `"${note}"\n`).join("") + "\n";
    out += "BYTE OFFSET\n\n";
  } else {
    out += `Addressing,${s.addressing}\n\n`;
  }
  out += "System Data\n";
  out += handler.getSysdataAddresses().map(([name, address]) => `${name},${address}\n`).join("");
  for (const [slot, name] of namedSlots(handler, handler.getMaxSlotWithModule())) {
    out += `\n${name}\n\n`;
    const msts = handler.getModuleMSTs(slot, 0);
    if (msts.length) out += "MSTs\n\n" + msts.map((row) => `${row.label},'${row.addr}'\n`).join("");
    out += "IO Points\n\n";
    out += handler.getModuleAddresses(slot).map(([first, second]) => `${first},${second}\n`).join("");
  }
  return out;
}

const mdRow = (...cells) => "| " + cells.join(" | ") + " |\n";

export function genIOMarkdownMap(handler, network = ipHandler) {
  const s = mapSettings(handler, network);
  let out = `# ${MAP_TITLE}\n\n## QJ Settings\n\n` + mdRow("Setting", "Value") + mdRow("---", "---");
  for (const [name, value] of s.network) out += mdRow(name, value);
  out += mdRow("Comm Protocol", s.protocol) + mdRow("Comm Timeout", s.timeout) + mdRow("IO Stop State", s.stopState);
  out += mdRow("Addressing", s.addressing) + "\n";
  if (s.eip) {
    out += "## EIP Settings\n\n" + mdRow("Type", "Connection Point", "Size (bytes)") + mdRow("---", "---", "---");
    for (const row of connectionPointRows(s)) out += mdRow(...row);
    out += "\n";
    for (const note of EIP_NOTES) out += "> **NOTE:**" + note.slice("NOTE:".length) + "\n\n";
  }
  out += "## System Data\n\n" + mdRow("System Value", "Address") + mdRow("---", "---");
  for (const [name, address] of handler.getSysdataAddresses()) out += mdRow(name, address);
  out += "\n";
  for (const [slot, name] of namedSlots(handler, handler.getMaxSlotWithModule())) {
    out += `## Slot ${slot}: ${name}\n\n`;
    const msts = handler.getModuleMSTs(slot, 0);
    if (msts.length) {
      out += "### MSTs\n\n" + mdRow("MST", "Address") + mdRow("---", "---");
      for (const row of msts) out += mdRow(row.label, row.addr);
      out += "\n";
    }
    const points = handler.getModuleAddresses(slot);
    if (points.length) {
      out += "### IO Points\n\n" + mdRow("Point", "Address") + mdRow("---", "---");
      for (const [first, second] of points) {
        out += typeof first === "string" && second === "" ? `| **${first}** | |\n` : mdRow(first, second);
      }
      out += "\n";
    }
  }
  return out;
}
