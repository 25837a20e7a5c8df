// The four exports with the real save glue over a recording host: bytes, names, filters, the PDF
// input records handed to the report writer, and what a failure shows.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createExports, PDF_FAILED, REPORT_TITLE } from "../../../dist/QJ_Desktop/js/exports/exportCommands.mjs";
import { genIOCSVMap, genIOMarkdownMap, genIOTxtMap } from "../../../dist/QJ_Desktop/js/exports/ioMaps.mjs";
import { saveAs } from "../../../dist/QJ_Desktop/js/Desktop/saveAs.mjs";
import { VXT_IP } from "../../../dist/QJ_Desktop/js/hw/network.mjs";
import { gapHandler, handlerWith, WORKED } from "./support.mjs";

const CLOCK = new Date(2026, 7, 21, 9, 5, 3);

// A host whose save dialog answers `answer` and whose write_file records its arguments.
function recordingHost(answer = "/tmp/out/map") {
  const calls = [];
  const host = {
    calls,
    dialog: {
      save: async (options) => (calls.push(["save", options]), answer),
      message: async (text) => calls.push(["message", text]),
    },
    invoke: async (name, args) => (calls.push([name, args]), null),
  };
  return host;
}

function page({ handler = handlerWith(WORKED), host = recordingHost(), writer = null, network = new VXT_IP() } = {}) {
  const messages = [];
  const drawn = [];
  const draw = (name) => (...args) => (drawn.push([name, ...args]), { drawing: name, args });
  const exports = createExports({
    handler: () => handler,
    network: () => network,
    saveAs: (bytes, name, mime) => saveAs(host, bytes, name, mime),
    pdfWriter: () => writer,
    drawings: { createHV1QJSVG: draw("adapter"), createHV1SVG: draw("module"), createHV1SIMSVG: draw("simulator") },
    showMessage: (text) => messages.push(text),
    now: () => CLOCK,
  });
  return { exports, host, messages, drawn, handler };
}

test("the text exports write the map's UTF-8 bytes without BOM, with LF, under the proposed name", async () => {
  const handler = handlerWith(WORKED, { protocol: 1 });
  const cases = [
    ["createIOCSVDesktop", genIOCSVMap, "qj_IO_Map_20260821090503.csv", "CSV", "csv"],
    ["createIOMarkdownDesktop", genIOMarkdownMap, "qj_IO_Map_20260821090503.md", "MD", "md"],
    ["createIOTxtDesktop", genIOTxtMap, "qj_IO_Map_20260821090503.txt", "TXT", "txt"],
  ];
  for (const [name, generate, fileName, filter, extension] of cases) {
    const { exports, host } = page({ handler });
    assert.equal(await exports[name](), "/tmp/out/map");
    const [[, dialog], [command, { path, bytes }]] = host.calls;
    assert.deepEqual(dialog, { defaultPath: fileName, filters: [{ name: filter, extensions: [extension] }] }, name);
    assert.equal(command, "write_file");
    assert.equal(path, "/tmp/out/map");
    const written = Buffer.from(bytes);
    assert.notDeepEqual([...written.subarray(0, 3)], [0xef, 0xbb, 0xbf], `${name}: no BOM`);
    assert.equal(written.includes("\r"), false, `${name}: no CR`);
    assert.equal(written.toString("utf8"), generate(handler), name);
  }
});

test("the text exports take their text from the model's map methods, called without arguments", async () => {
  for (const [name, method] of [
    ["createIOCSVDesktop", "genIOCSVMap"],
    ["createIOMarkdownDesktop", "genIOMarkdownMap"],
    ["createIOTxtDesktop", "genIOTxtMap"],
  ]) {
    const handler = handlerWith(WORKED);
    const calls = [];
    handler[method] = (...args) => (calls.push(args), `${method} text\n`);
    const { exports, host } = page({ handler });
    await exports[name]();
    assert.deepEqual(calls, [[]], name);
    assert.equal(Buffer.from(host.calls[1][1].bytes).toString("utf8"), `${method} text\n`, name);
  }
});

test("the byte-offset head keeps its no-break spaces as C2 A0 in the text file", async () => {
  const { exports, host } = page({ handler: handlerWith(WORKED, { protocol: 1 }) });
  await exports.createIOTxtDesktop();
  const written = Buffer.from(host.calls[1][1].bytes);
  const head = Buffer.concat([Buffer.from("\n"), Buffer.from([0xc2, 0xa0]), Buffer.from([0xc2, 0xa0])]);
  assert.ok(written.includes(Buffer.concat([Buffer.from("=\n\n"), Buffer.from("\u00A0".repeat(40) + "BYTE OFFSET\n")])));
  assert.ok(written.includes(head));
});

test("a cancelled save dialog writes nothing and shows nothing", async () => {
  for (const name of ["createIOCSVDesktop", "createIOMarkdownDesktop", "createIOTxtDesktop", "createIOFile"]) {
    const host = recordingHost(null);
    const writer = { buildModuleReport: async (_t, _c, _m, fileName, callback) => callback(new Uint8Array([37, 80]), fileName) };
    const { exports, messages } = page({ host, writer });
    await exports[name]();
    assert.deepEqual(host.calls.map(([kind]) => kind), ["save"], name);
    assert.deepEqual(messages, [], name);
  }
});

test("the domain name of the network holder gives the base of every proposed name", async () => {
  const network = new VXT_IP();
  network.setDomainNameString("plant.local");
  const { exports, host } = page({ network });
  await exports.createIOCSVDesktop();
  assert.equal(host.calls[0][1].defaultPath, "plant_IO_Map_20260821090503.csv");
});

// The report writer's side of the PDF export: it records what it was given and saves a stand-in document.
function recordingWriter() {
  const writer = {
    runs: [],
    async buildModuleReport(title, cpu, modules, fileName, callback) {
      writer.runs.push({ title, cpu, modules, fileName });
      await callback(new Uint8Array([0x25, 0x50, 0x44, 0x46]), fileName);
    },
  };
  return writer;
}

test("the PDF export hands the adapter and module records to the writer and saves its bytes", async () => {
  const writer = recordingWriter();
  const { exports, host, drawn } = page({ writer, handler: handlerWith([...WORKED, "HV1-SWITCHBOX"]) });
  await exports.createIOFile();
  const [{ title, cpu, modules, fileName }] = writer.runs;
  assert.equal(title, REPORT_TITLE);
  assert.equal(fileName, "qj_IO_Map_20260821090503.pdf");
  assert.deepEqual(host.calls[0][1].filters, [{ name: "PDF", extensions: ["pdf"] }]);
  assert.deepEqual(host.calls[1], ["write_file", { path: "/tmp/out/map", bytes: [0x25, 0x50, 0x44, 0x46] }]);

  assert.equal(cpu.name, "HV1-QJ");
  assert.deepEqual([cpu.svg.width, cpu.svg.height, cpu.svg.element.drawing], [120, 500, "adapter"]);
  assert.deepEqual(cpu.ip.columns, ["IP Settings", ""]);
  assert.deepEqual(cpu.ip.rows, [["IP Address", ""], ["Subnet Mask", ""], ["Gateway", ""], ["Domain Name", ""]]);
  assert.deepEqual(cpu.comm.columns, ["Protocol Settings", ""]);
  assert.deepEqual(cpu.comm.rows, [
    ["Protocol", "ModbusTCP"],
    ["Timeout (ms)", 1000],
    ["IO Stop Mode", "All Disabled"],
    ["Contiguous Addressing", "Non-Contiguous"],
  ]);
  assert.equal(cpu.eip, null);
  assert.equal(cpu.notes, null);
  assert.deepEqual(cpu.systags.columns, ["System Value", "Address"]);
  assert.deepEqual(cpu.systags.rows[0], ["Library Version (Major)", "300001"]);
  assert.deepEqual(cpu.systags.rows[8], ["Allow Outputs", "000001"]);

  assert.deepEqual(modules.map((m) => [m.slot, m.name]), [
    [1, "HV1-DI8-24N"], [2, "HV1-AI4-VI"], [3, "HV1-DO8-24N"], [4, "HV1-AO4-VI"], [5, "HV1-DC8-7"], [6, "HV1-SWITCHBOX"],
  ]);
  const [first, second, , fourth, , sim] = modules;
  assert.equal(first.desc, "8-point 24 VDC sinking digital input");
  assert.equal(first.link, "https://products.example/hv1/hv1-di8-24n");
  assert.deepEqual([first.svg.width, first.svg.height], [150, 500]);
  assert.equal(first.msts, null);
  assert.deepEqual(first.io.columns, ["Point", "Address"]);
  assert.deepEqual(first.io.rows.slice(0, 3), [["INPUTS", ""], [1, "100801"], [2, "100802"]]);
  assert.deepEqual(second.msts.columns, ["MST", "Address"]);
  assert.deepEqual(second.msts.rows.slice(0, 2), [["Module Failed", "100033"], ["Missing 24v", "100034"]]);
  assert.deepEqual(fourth.io.rows[0], ["OUTPUTS", ""]);
  assert.equal(sim.svg.element.drawing, "simulator");
  // Module drawings: 100 x 500 given as texts, the catalog's labels, short text, type, slot 0, groups.
  const [, w, h, code, labels, shortDesc, type, slot, groups] = drawn.find(([name]) => name === "module");
  assert.deepEqual([w, h, code, slot], ["100", "500", "HV1-DI8-24N", 0]);
  assert.ok(Array.isArray(labels) && Array.isArray(shortDesc));
  assert.equal(type, 0);
  assert.equal(groups, null);
  assert.deepEqual(drawn.find(([name]) => name === "adapter"), ["adapter", 120]);
});

test("under EtherNet/IP the adapter record carries the connection points and both notes", async () => {
  const writer = recordingWriter();
  const { exports } = page({ writer, handler: handlerWith(WORKED, { protocol: 1 }) });
  await exports.createIOFile();
  const { cpu, modules } = writer.runs[0];
  assert.deepEqual(cpu.eip.columns, ["EIP Settings", "", ""]);
  assert.deepEqual(cpu.eip.rows, [
    ["Type", "Connection Point", "Size (bytes)"],
    ["Input", 101, 66],
    ["Output", 102, 34],
    ["Config", 100, 0],
    ["Input-Only", "254 (Heartbeat)", 0],
    ["Listen-Only", "255 (Heartbeat)", 0],
  ]);
  assert.equal(cpu.notes.length, 2);
  assert.match(cpu.notes[0], /^NOTE: the Listen-Only connection/);
  assert.match(cpu.notes[1], /O -> T setup$/);
  assert.deepEqual(cpu.systags.rows[8], ["Allow Outputs", "OUT: 0"]);
  assert.deepEqual(modules[1].msts.rows[0], ["Reserved", " IN - 33 - 35"]);
});

test("an empty lineup has no module records; a gap and an unknown module get no page", async () => {
  for (const [handler, slots] of [[handlerWith(), []], [gapHandler(), [1, 3]]]) {
    const writer = recordingWriter();
    const { exports } = page({ writer, handler });
    await exports.createIOFile();
    assert.deepEqual(writer.runs[0].modules.map((m) => m.slot), slots);
  }
});

test("the PDF name carries the moment the export started", async () => {
  let tick = 0;
  const times = [new Date(2026, 7, 21, 9, 5, 3), new Date(2026, 7, 21, 9, 5, 9)];
  const host = recordingHost();
  const writer = recordingWriter();
  const exports = createExports({
    handler: () => handlerWith(),
    network: () => new VXT_IP(),
    saveAs: (bytes, name, mime) => saveAs(host, bytes, name, mime),
    pdfWriter: () => writer,
    drawings: { createHV1QJSVG: () => null, createHV1SVG: () => null, createHV1SIMSVG: () => null },
    showMessage: () => {},
    now: () => times[tick++],
  });
  await exports.createIOFile();
  assert.equal(writer.runs[0].fileName, "qj_IO_Map_20260821090503.pdf");
});

test("a PDF build that fails, or a writer not yet published, shows a message and passes the error on", async () => {
  const failing = { buildModuleReport: async () => Promise.reject(new Error("drawing could not be placed")) };
  for (const [writer, text] of [
    [failing, "drawing could not be placed"],
    [null, "the PDF writer is not loaded yet"],
  ]) {
    const { exports, host, messages } = page({ writer });
    await assert.rejects(exports.createIOFile(), new RegExp(text));
    assert.deepEqual(messages, [PDF_FAILED + text]);
    assert.deepEqual(host.calls, []);
  }
});

test("a failed write of the PDF is reported by the save glue only, not as a failed build", async () => {
  const host = recordingHost();
  host.invoke = async () => Promise.reject("write tmp: No space left on device (os error 28)");
  const { exports, messages } = page({ host, writer: recordingWriter() });
  await assert.rejects(exports.createIOFile(), /No space left/);
  assert.deepEqual(messages, []);
  assert.match(host.calls.find(([kind]) => kind === "message")[1], /No space left/);
});
