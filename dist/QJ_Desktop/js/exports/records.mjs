// Input records of the PDF report: the adapter page and one page per module, built from the
// working lineup, the network holder and the drawing functions handed in.
import { getModule } from "../hw/catalog.mjs";
import { IO_TYPE_DI, IO_TYPE_DO, isEipProtocol } from "../hw/constants.mjs";
import { EIP_NOTES } from "./ioMaps.mjs";

export const ADAPTER_NAME = "HV1-QJ";
export const SIMULATOR_CODE = "HV1-SWITCHBOX";
export const ADAPTER_BOX = Object.freeze({ width: 120, height: 500 });
export const MODULE_BOX = Object.freeze({ width: 150, height: 500 });
// The drawings are smaller than their boxes: the adapter 120 x 480, a module 100 x 500.
const ADAPTER_DRAWING_WIDTH = 120;
const MODULE_DRAWING = Object.freeze({ width: "100", height: "500" });
const MST_WIDTH = 30;

export class ReportTable {
  constructor(columns, rows) {
    this.columns = columns;
    this.rows = rows;
  }
}

export class CpuReportEntry {
  constructor({ name, svg, ip, comm, eip = null, notes = null, systags }) {
    Object.assign(this, { name, svg, ip, comm, eip, notes, systags });
  }
}

export class ModuleReportEntry {
  constructor({ slot, name, desc, link, svg, io, msts = null }) {
    Object.assign(this, { slot, name, desc, link, svg, io, msts });
  }
}

export function buildCpuEntry(handler, network, drawings) {
  const user = handler.user;
  const eip = isEipProtocol(user.comms.protocol);
  return new CpuReportEntry({
    name: ADAPTER_NAME,
    svg: { ...ADAPTER_BOX, element: drawings.createHV1QJSVG(ADAPTER_DRAWING_WIDTH) },
    ip: new ReportTable(
      ["IP Settings", ""],
      [
        ["IP Address", network.getIPString()],
        ["Subnet Mask", network.getMaskString()],
        ["Gateway", network.getGatewayString()],
        ["Domain Name", network.getDNString()],
      ],
    ),
    comm: new ReportTable(
      ["Protocol Settings", ""],
      [
        ["Protocol", user.getCommProtocol()],
        ["Timeout (ms)", handler.getCommTimeout()],
        ["IO Stop Mode", handler.getCommShutdown()],
        ["Contiguous Addressing", handler.getCommAddrTypeString()],
      ],
    ),
    eip: eip
      ? new ReportTable(
          ["EIP Settings", "", ""],
          [
            ["Type", "Connection Point", "Size (bytes)"],
            ["Input", user.getHeadByType(IO_TYPE_DI), handler.getInputSize()],
            ["Output", user.getHeadByType(IO_TYPE_DO), handler.getOutputSize()],
            ["Config", 100, 0],
            ["Input-Only", "254 (Heartbeat)", 0],
            ["Listen-Only", "255 (Heartbeat)", 0],
          ],
        )
      : null,
    notes: eip ? [...EIP_NOTES] : null,
    systags: new ReportTable(["System Value", "Address"], handler.getSysdataAddresses()),
  });
}

function moduleDrawing(drawings, code, record) {
  const draw = code === SIMULATOR_CODE ? drawings.createHV1SIMSVG : drawings.createHV1SVG;
  return draw(MODULE_DRAWING.width, MODULE_DRAWING.height, code, record.labels, record.shortDesc, record.type, 0, record.groups);
}

// One record per slot up to the high-water mark that holds a catalog module; empty slots and
// unknown modules get no page.
export function buildModuleEntries(handler, drawings) {
  const entries = [];
  for (let slot = 1; slot <= handler.getMaxSlotWithModule(); slot++) {
    const code = handler.getModuleName(slot);
    const record = code == null ? null : getModule(handler.getPL(), code);
    if (!record) continue;
    const msts = handler.getModuleMSTs(slot, MST_WIDTH);
    entries.push(
      new ModuleReportEntry({
        slot,
        name: code,
        desc: record.desc,
        link: record.URL,
        svg: { ...MODULE_BOX, element: moduleDrawing(drawings, code, record) },
        io: new ReportTable(["Point", "Address"], handler.getModuleAddresses(slot)),
        msts: msts.length ? new ReportTable(["MST", "Address"], msts.map((row) => [row.label, row.addr])) : null,
      }),
    );
  }
  return entries;
}
