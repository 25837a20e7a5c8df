// Rows of the built-in HV1 catalog: adapters, remote head, supplies, base and I/O modules.
import {
  IO_TYPE_DI,
  IO_TYPE_AI,
  IO_TYPE_DO,
  IO_TYPE_AO,
  IO_TYPE_DCOMBO,
  IO_TYPE_ACOMBO,
} from "./constants.mjs";

// Setting: every module's product page is this prefix followed by its lower-case model code.
export const PRODUCT_PAGE_PREFIX = "https://products.example/hv1/";

// Terminal label makers: a point terminal (with or without indicator), a common-bus terminal
// and a supply or shield terminal that carries no point.
const lit = (label, point) => ({ label, common: false, light: true, point });
const wire = (label, point) => ({ label, common: false, light: false, point });
const common = (label) => ({ label, common: true, light: false, point: null });
const supply = (label) => ({ label, common: false, light: false, point: null });

function range(first, last) {
  const out = [];
  for (let n = first; n <= last; n++) out.push(n);
  return out;
}

const points = (prefix, count) => range(1, count).map((n) => lit(prefix + n, n));
const pairs = (prefix, count) => range(1, count).flatMap((n) => [wire(`${prefix}${n}+`, n), wire(`${prefix}${n}-`, n)]);
const shields = (count) => range(1, count).map(() => supply("SHD"));
const fieldPower = () => [supply("24V"), supply("0V")];

// Status runs: module-wide bits use point 0.
const run = (type, start = 0, end = start) => ({ type, start, end });
const mstBlock = (size, active = []) => ({ size, active });
const analogRangeRuns = (channels) => [run("MF"), run("M24"), run("URC", 1, channels), run("ORC", 1, channels)];
const temperatureRuns = (channels) => [
  run("MF"),
  run("MNR"),
  run("BOC", 1, channels),
  run("URC", 1, channels),
  run("ORC", 1, channels),
];

// Option templates.
const field = (type, opts, display, byDefault, visible = true) => ({ type, opts, display, default: byDefault, visible });
const globalGroup = (...fields) => ({ start: 0, end: 0, fields });
const channelGroup = (count, ...fields) => ({ start: 1, end: count, fields });
const enableOnly = (options, visible = true) => ({ global: globalGroup(field("enable", options, 0, options - 1, visible)) });
const thermocouple = (padded) => {
  const template = {
    global: globalGroup(field("enable", 4, 0, 3), field("SF1", 8, 0, 1)),
    channels: channelGroup(4, field("range", 15, 0, 0)),
  };
  if (padded) template.padding = [[0, 0], [0, 0], [0, 0], [0, 0]];
  return template;
};

function ioModule(code, record) {
  return [
    code,
    {
      id: record.id,
      type: record.type,
      points: record.points,
      format: record.format,
      mst: record.mst ?? mstBlock(0),
      ...(record.cfg ? { cfg: record.cfg } : {}),
      desc: record.desc,
      shortDesc: record.shortDesc,
      labels: record.labels,
      groups: record.groups ?? null,
      URL: PRODUCT_PAGE_PREFIX + code.toLowerCase(),
      multipin: record.multipin ?? false,
      leftBlock: null,
      im: 0,
    },
  ];
}

const cpus = {
  "HV1-QJ": { id: "0x7800FF81", image: "images/hv1-qj.png" },
  "HV1-QM": { id: "0x7800FF82", image: "images/hv1-qm.png" },
  "HV1-CPU10": { id: "0x7800FF01", image: "images/hv1-cpu10.png" },
  "HV1-CPU20": { id: "0x7800FF02", image: "images/hv1-cpu20.png" },
};

const remotes = {
  "HV1-RH": { id: "0x7800FE01", image: "images/hv1-rh.png" },
};

const power = {
  "HV1-MAINS48": {
    id: "0x7800FD01",
    wireDesc: [["100-240V 48VA", "50-60Hz", "125VDC, 20W"], ["AC(L)", "DC"], ["AC(N)", "DC(-V)"], ["⏚ G"], ["⏚ LG"]],
  },
  "HV1-MAINS74": {
    id: "0x7800FD02",
    wireDesc: [["100-240V 74VA", "50-60Hz", "125VDC, 33W"], ["AC(L)", "DC"], ["AC(N)", "DC(-V)"], ["⏚ G"], ["⏚ LG"]],
  },
  "HV1-LOWV21": {
    id: "0x7800FD03",
    wireDesc: [["12-24V 21W"], ["+V"], ["-V"], ["⏚ G"], ["⏚ LG"]],
  },
  "HV1-MAINS24": { id: "0x7800FD04" },
  "HV1-MAINS120": { id: "0x7800FD05" },
  "HV1-LOWV12": { id: "0x7800FD06" },
  "HV1-LOWV40": { id: "0x7800FD07" },
  "HV1-DC48": { id: "0x7800FD08" },
  "HV1-RED48": { id: "0x7800FD09" },
  "HV1-EXP24": { id: "0x7800FD0A" },
};

const bases = {
  "HV1-BASE8": { id: "0x7800FC08", image: "images/hv1-base8.png" },
};

const modules = Object.fromEntries([
  // Digital inputs
  ioModule("HV1-DI8-24N", {
    id: "0x78110001", type: IO_TYPE_DI, points: [8, 0], format: "bool",
    desc: "8-point 24 VDC sinking digital input", shortDesc: ["8 PT DC IN", "24V SINK"],
    labels: [...points("I", 8), common("COM"), common("COM")],
  }),
  ioModule("HV1-DI8-24P", {
    id: "0x78110002", type: IO_TYPE_DI, points: [8, 0], format: "bool",
    desc: "8-point 24 VDC sourcing digital input", shortDesc: ["8 PT DC IN", "24V SOURCE"],
    labels: [...points("I", 8), common("COM"), common("COM")],
  }),
  ioModule("HV1-DI16-24N", {
    id: "0x78110003", type: IO_TYPE_DI, points: [16, 0], format: "bool",
    desc: "16-point 24 VDC sinking digital input", shortDesc: ["16 PT DC IN", "24V SINK"],
    labels: [...points("I", 16), common("COM"), common("COM")],
    groups: [[0, 7, "1-8"], [8, 15, "9-16"]],
  }),
  ioModule("HV1-DI16-24P", {
    id: "0x78110004", type: IO_TYPE_DI, points: [16, 0], format: "bool",
    desc: "16-point 24 VDC sourcing digital input", shortDesc: ["16 PT DC IN", "24V SOURCE"],
    labels: [...points("I", 16), common("COM"), common("COM")],
    groups: [[0, 7, "1-8"], [8, 15, "9-16"]],
  }),
  ioModule("HV1-DI8-120A", {
    id: "0x78110005", type: IO_TYPE_DI, points: [8, 0], format: "bool",
    desc: "8-point 120 VAC digital input", shortDesc: ["8 PT AC IN", "120VAC"],
    labels: [...points("I", 8), common("AC(N)"), common("AC(N)")],
  }),
  ioModule("HV1-DI16-5T", {
    id: "0x78110006", type: IO_TYPE_DI, points: [16, 0], format: "bool",
    desc: "16-point 5 VDC TTL digital input, multi-pin connector", shortDesc: ["16 PT TTL IN", "5V"],
    labels: [...points("I", 16), supply("+5V"), common("0V")],
    multipin: true,
  }),
  ioModule("HV1-SWITCHBOX", {
    id: "0x78110007", type: IO_TYPE_DI, points: [8, 0], format: "bool",
    desc: "8-point input simulator with toggle switches", shortDesc: ["8 PT SIM", "SWITCHES"],
    labels: points("SW", 8),
  }),

  // Analog inputs
  ioModule("HV1-AI4-VI", {
    id: "0x78120001", type: IO_TYPE_AI, points: [4, 0], format: "S32",
    mst: mstBlock(96, analogRangeRuns(4)),
    cfg: {
      global: globalGroup(field("enable", 4, 0, 3)),
      channels: channelGroup(
        4,
        field("resolution", 3, 1, 2, false),
        field("range", 5, 3, 0),
        field("SF4", 2, 0, 0, false),
      ),
    },
    desc: "4-channel voltage and current analog input, 16-bit", shortDesc: ["4 CH AI", "V / mA"],
    labels: [
      ...range(1, 4).flatMap((n) => [wire(`V${n}+`, n), wire(`I${n}+`, n), wire(`COM${n}`, n)]),
      ...fieldPower(),
      ...shields(4),
    ],
    groups: [[0, 2, "CH1"], [3, 5, "CH2"], [6, 8, "CH3"], [9, 11, "CH4"]],
  }),
  ioModule("HV1-AI8-V", {
    id: "0x78120002", type: IO_TYPE_AI, points: [8, 0], format: "S32",
    mst: mstBlock(96, analogRangeRuns(8)), cfg: enableOnly(8),
    desc: "8-channel differential voltage analog input", shortDesc: ["8 CH AI", "+/-10V"],
    labels: [...pairs("V", 8), ...fieldPower()],
  }),
  ioModule("HV1-AI8-C", {
    id: "0x78120003", type: IO_TYPE_AI, points: [8, 0], format: "S32",
    mst: mstBlock(96, analogRangeRuns(8)), cfg: enableOnly(8),
    desc: "8-channel current analog input, 0-20 mA", shortDesc: ["8 CH AI", "0-20MA"],
    labels: [...pairs("I", 8), ...fieldPower()],
  }),
  ioModule("HV1-AI4-C", {
    id: "0x78120004", type: IO_TYPE_AI, points: [4, 0], format: "S32",
    mst: mstBlock(96, analogRangeRuns(4)), cfg: enableOnly(4),
    desc: "4-channel current analog input, 4-20 mA", shortDesc: ["4 CH AI", "4-20MA"],
    labels: [...pairs("I", 4), ...fieldPower()],
  }),
  ioModule("HV1-AI4-V", {
    id: "0x78120005", type: IO_TYPE_AI, points: [4, 0], format: "S32",
    mst: mstBlock(96, analogRangeRuns(4)),
    desc: "4-channel voltage analog input, 0-10 V", shortDesc: ["4 CH AI", "0-10V"],
    labels: [...pairs("V", 4), ...fieldPower()],
  }),
  ioModule("HV1-AI16-V", {
    id: "0x78120006", type: IO_TYPE_AI, points: [16, 0], format: "S32",
    mst: mstBlock(96, [run("MF"), run("M24"), run("URC", 1, 16)]),
    desc: "16-channel single-ended voltage analog input", shortDesc: ["16 CH AI", "0-10V SE"],
    labels: [...range(1, 16).map((n) => wire("V" + n, n)), common("COM"), common("COM")],
  }),
  ioModule("HV1-AI4-TC", {
    id: "0x78120007", type: IO_TYPE_AI, points: [4, 0], format: "F32",
    mst: mstBlock(96, temperatureRuns(4)), cfg: thermocouple(true),
    desc: "4-channel thermocouple input with cold-junction compensation", shortDesc: ["4 CH TC", "J K E R S T B N C"],
    labels: [...pairs("TC", 4), supply("CJC+"), supply("CJC-")],
  }),
  ioModule("HV1-AI4-TCM", {
    id: "0x78120008", type: IO_TYPE_AI, points: [4, 0], format: "F32",
    mst: mstBlock(96, temperatureRuns(4)), cfg: thermocouple(false),
    desc: "4-channel thermocouple and millivolt input", shortDesc: ["4 CH TC/MV", "ISOLATED"],
    labels: [...pairs("TC", 4), supply("CJC+"), supply("CJC-")],
  }),
  ioModule("HV1-AI4-THM", {
    id: "0x78120009", type: IO_TYPE_AI, points: [4, 0], format: "F32",
    mst: mstBlock(96, temperatureRuns(4)),
    cfg: {
      global: globalGroup(field("enable", 4, 0, 3), field("SF1", 8, 0, 1), field("range", 6, 1, 0), field("SF2", 2, 1, 0)),
    },
    desc: "4-channel thermistor input", shortDesc: ["4 CH THM", "NTC"],
    labels: [...pairs("T", 4), ...shields(2)],
  }),
  ioModule("HV1-AI4-RTD", {
    id: "0x7812000A", type: IO_TYPE_AI, points: [4, 0], format: "F32",
    mst: mstBlock(96, temperatureRuns(4)),
    cfg: {
      global: globalGroup(field("enable", 4, 0, 3), field("SF1", 8, 0, 1), field("range", 13, 2, 1), field("SF2", 5, 0, 2)),
    },
    desc: "4-channel RTD input, 2- and 3-wire", shortDesc: ["4 CH RTD", "PT NI CU"],
    labels: [
      ...range(1, 4).flatMap((n) => [wire(`A${n}`, n), wire(`B${n}`, n), wire(`b${n}`, n)]),
      ...shields(4),
      ...fieldPower(),
    ],
    groups: [[0, 2, "CH1"], [3, 5, "CH2"], [6, 8, "CH3"], [9, 11, "CH4"]],
  }),
  ioModule("HV1-AI2-ENC", {
    id: "0x7812000B", type: IO_TYPE_AI, points: [2, 0], format: "S32",
    mst: mstBlock(96, [run("ESCP", 1, 2), run("MF"), run("M24")]),
    desc: "2-channel SSI absolute encoder input", shortDesc: ["2 CH SSI", "ENCODER"],
    labels: [
      ...range(1, 2).flatMap((n) => [wire(`CK${n}+`, n), wire(`CK${n}-`, n), wire(`DT${n}+`, n), wire(`DT${n}-`, n)]),
      ...fieldPower(),
    ],
  }),

  // Digital outputs
  ioModule("HV1-DO8-24N", {
    id: "0x78130001", type: IO_TYPE_DO, points: [0, 8], format: "bool",
    desc: "8-point 24 VDC sinking digital output", shortDesc: ["8 PT DC OUT", "24V SINK"],
    labels: [...points("O", 8), supply("V+"), common("COM")],
  }),
  ioModule("HV1-DO8-24P", {
    id: "0x78130002", type: IO_TYPE_DO, points: [0, 8], format: "bool",
    desc: "8-point 24 VDC sourcing digital output", shortDesc: ["8 PT DC OUT", "24V SOURCE"],
    labels: [...points("O", 8), supply("V+"), common("COM")],
  }),
  ioModule("HV1-DO16-24N", {
    id: "0x78130003", type: IO_TYPE_DO, points: [0, 16], format: "bool",
    desc: "16-point 24 VDC sinking digital output", shortDesc: ["16 PT DC OUT", "24V SINK"],
    labels: [...points("O", 16), supply("V+"), common("COM")],
    groups: [[0, 7, "1-8"], [8, 15, "9-16"]],
  }),
  ioModule("HV1-DO16-24P", {
    id: "0x78130004", type: IO_TYPE_DO, points: [0, 16], format: "bool",
    desc: "16-point 24 VDC sourcing digital output", shortDesc: ["16 PT DC OUT", "24V SOURCE"],
    labels: [...points("O", 16), supply("V+"), common("COM")],
    groups: [[0, 7, "1-8"], [8, 15, "9-16"]],
  }),
  ioModule("HV1-DO8-RLY", {
    id: "0x78130005", type: IO_TYPE_DO, points: [0, 8], format: "bool",
    desc: "8-point relay output, 2 A, two commons", shortDesc: ["8 PT RELAY", "2A"],
    labels: [...points("R", 8), common("COM"), common("COM")],
  }),
  ioModule("HV1-DO4-RLY", {
    id: "0x78130006", type: IO_TYPE_DO, points: [0, 4], format: "bool",
    desc: "4-point isolated relay output, 5 A", shortDesc: ["4 PT RELAY", "ISOLATED 5A"],
    labels: range(1, 4).flatMap((n) => [lit(`R${n}a`, n), wire(`R${n}b`, n)]),
    groups: [[0, 1], [2, 3], [4, 5], [6, 7]],
  }),
  ioModule("HV1-DO8-TRI", {
    id: "0x78130007", type: IO_TYPE_DO, points: [0, 8], format: "bool",
    desc: "8-point 120/240 VAC triac output", shortDesc: ["8 PT AC OUT", "TRIAC"],
    labels: [...points("O", 8), supply("AC(L)"), common("AC(N)")],
  }),
  ioModule("HV1-DO16-5T", {
    id: "0x78130008", type: IO_TYPE_DO, points: [0, 16], format: "bool",
    desc: "16-point 5 VDC TTL digital output, multi-pin connector", shortDesc: ["16 PT TTL OUT", "5V"],
    labels: [...points("O", 16), supply("+5V"), common("0V")],
    multipin: true,
  }),
  ioModule("HV1-DO8-24H", {
    id: "0x78130009", type: IO_TYPE_DO, points: [0, 8], format: "bool",
    desc: "8-point 24 VDC sourcing high-current output, 2 A", shortDesc: ["8 PT DC OUT", "24V 2A"],
    labels: [...points("O", 8), supply("V+"), common("COM")],
  }),
  ioModule("HV1-DO12-24P", {
    id: "0x7813000A", type: IO_TYPE_DO, points: [0, 12], format: "bool",
    desc: "12-point 24 VDC sourcing digital output, three groups", shortDesc: ["12 PT DC OUT", "24V SOURCE"],
    labels: [...points("O", 12), supply("V+"), common("COM"), supply("V+"), common("COM"), supply("V+"), common("COM")],
    groups: [[0, 3, "A"], [4, 7, "B"], [8, 11, "C"]],
  }),

  // Analog outputs
  ioModule("HV1-AO4-VI", {
    id: "0x78140001", type: IO_TYPE_AO, points: [0, 4], format: "S32",
    mst: mstBlock(32, [run("MF"), run("M24")]),
    desc: "4-channel voltage and current analog output", shortDesc: ["4 CH AO", "V / mA"],
    labels: [
      ...range(1, 4).flatMap((n) => [wire(`V${n}+`, n), wire(`I${n}+`, n), wire(`COM${n}`, n)]),
      ...fieldPower(),
      ...shields(4),
    ],
    groups: [[0, 2, "CH1"], [3, 5, "CH2"], [6, 8, "CH3"], [9, 11, "CH4"]],
  }),
  ioModule("HV1-AO4-C", {
    id: "0x78140002", type: IO_TYPE_AO, points: [0, 4], format: "S32",
    mst: mstBlock(32, [run("MF"), run("M24")]), cfg: enableOnly(4),
    desc: "4-channel current analog output, 4-20 mA", shortDesc: ["4 CH AO", "4-20MA"],
    labels: [...pairs("I", 4), ...fieldPower()],
  }),
  ioModule("HV1-AO8-V", {
    id: "0x78140003", type: IO_TYPE_AO, points: [0, 8], format: "S32",
    mst: mstBlock(32, [run("MF"), run("M24")]), cfg: enableOnly(8),
    desc: "8-channel voltage analog output, +/-10 V", shortDesc: ["8 CH AO", "+/-10V"],
    labels: [...pairs("V", 8), ...fieldPower()],
  }),
  ioModule("HV1-AO4-V", {
    id: "0x78140004", type: IO_TYPE_AO, points: [0, 4], format: "S32",
    mst: mstBlock(32, [run("MF"), run("M24")]), cfg: enableOnly(4),
    desc: "4-channel voltage analog output, 0-10 V", shortDesc: ["4 CH AO", "0-10V"],
    labels: [...pairs("V", 4), ...fieldPower()],
  }),

  // Digital combos
  ioModule("HV1-DC8-7", {
    id: "0x78160001", type: IO_TYPE_DCOMBO, points: [8, 7], format: "bool",
    desc: "8-point 24 VDC input, 7-point 24 VDC sourcing output", shortDesc: ["8 IN / 7 OUT", "24VDC"],
    labels: [...points("I", 8), common("COM"), ...points("O", 7), supply("V+"), common("COM")],
    groups: [[0, 8, "INPUTS"], [9, 17, "OUTPUTS"]],
  }),
  ioModule("HV1-DC8-8", {
    id: "0x78160002", type: IO_TYPE_DCOMBO, points: [8, 8], format: "bool",
    desc: "8-point 24 VDC input, 8-point 24 VDC sinking output", shortDesc: ["8 IN / 8 OUT", "24VDC"],
    labels: [...points("I", 8), ...points("O", 8), supply("V+"), common("COM")],
    groups: [[0, 7, "INPUTS"], [8, 15, "OUTPUTS"]],
  }),
  ioModule("HV1-DC4-4", {
    id: "0x78160003", type: IO_TYPE_DCOMBO, points: [4, 4], format: "bool",
    desc: "4-point 24 VDC input, 4-point 24 VDC sourcing output", shortDesc: ["4 IN / 4 OUT", "24VDC"],
    labels: [...points("I", 4), common("COM"), ...points("O", 4), supply("V+")],
  }),
  ioModule("HV1-DC6-4R", {
    id: "0x78160004", type: IO_TYPE_DCOMBO, points: [6, 4], format: "bool",
    desc: "6-point 24 VDC input, 4-point isolated relay output", shortDesc: ["6 IN / 4 RELAY", "24VDC"],
    labels: [
      ...points("I", 6),
      common("COM"),
      ...range(1, 4).flatMap((n) => [lit(`R${n}a`, n), wire(`R${n}b`, n)]),
      supply("V+"),
      supply("0V"),
      common("COM"),
    ],
    groups: [[0, 6, "INPUTS"], [7, 14, "RELAYS"]],
  }),

  // Analog combos
  ioModule("HV1-AC4-2", {
    id: "0x78170001", type: IO_TYPE_ACOMBO, points: [4, 2], format: "S32",
    mst: mstBlock(96, analogRangeRuns(4)), cfg: enableOnly(4, false),
    desc: "4-channel voltage input, 2-channel voltage output", shortDesc: ["4 AI / 2 AO", "0-10V"],
    labels: [...pairs("IN", 4), ...pairs("OUT", 2), ...fieldPower(), ...shields(4)],
    groups: [[0, 7, "IN"], [8, 11, "OUT"]],
  }),
  ioModule("HV1-AC8-2", {
    id: "0x78170002", type: IO_TYPE_ACOMBO, points: [8, 2], format: "S32",
    mst: mstBlock(96, analogRangeRuns(8)), cfg: enableOnly(8, false),
    desc: "8-channel single-ended voltage input, 2-channel voltage output", shortDesc: ["8 AI / 2 AO", "0-10V"],
    labels: [
      ...range(1, 8).map((n) => wire("IN" + n, n)),
      common("COM"),
      ...pairs("OUT", 2),
      ...fieldPower(),
      ...shields(3),
    ],
    groups: [[0, 8, "IN"], [9, 12, "OUT"]],
  }),
]);

function deepFreeze(value) {
  if (value && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const member of Object.values(value)) deepFreeze(member);
  }
  return value;
}

export const CATALOG = deepFreeze({
  HV1: { cpus, remotes, power, bases, modules },
});
