// The PDF IO-map report built in Chromium through the page's own export and checked with poppler's
// tools: pages, texts per page, fonts, footer on every page, product-page links, A4, vector drawings.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { openMainPage, useBrowser } from "./harness.mjs";

const WORKED = ["HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N", "HV1-AO4-VI", "HV1-DC8-7"];
const REPORT_GREEN = [25, 66, 28];

let folder;

useBrowser();

before(() => {
  folder = mkdtempSync(path.join(tmpdir(), "qj-pdf-"));
});

after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Opens the main page; `routes` maps a path ending to a status that the server answers instead.
async function openPage(routes = {}) {
  const dialogs = [];
  const setUp = async (page) => {
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.message());
      dialog.dismiss().catch(() => {});
    });
    for (const [ending, status] of Object.entries(routes)) {
      await page.route(`**/${ending}`, (route) => route.fulfill({ status, body: "" }));
    }
  };
  const ready = () => window.qjBase && typeof window.createIOFile === "function";
  const { page, errors } = await openMainPage({ setUp, ready });
  return { page, errors, dialogs };
}

let counter = 0;

// Builds the report of a lineup through createIOFile with the save dialog answered; returns the file.
async function exportPdf(page, codes, protocol) {
  await page.waitForFunction(() => window.VXT_PDF);
  const bytes = await page.evaluate(
    async ({ codes, protocol }) => {
      window.qjBase.cleanAllUserModules();
      codes.forEach((code, i) => code && window.qjBase.setModule(i + 1, code));
      window.qjBase.loadCommSettings(protocol, 1000, 0, 0, true);
      window.hostBridge.dialog.save = async () => "/chosen/report.pdf";
      window.__bridgeAnswers.write_file = null;
      window.__bridgeCalls.length = 0;
      await window.createIOFile();
      return window.__bridgeCalls.find((call) => call.name === "write_file").args.bytes;
    },
    { codes, protocol },
  );
  const file = path.join(folder, `report-${++counter}.pdf`);
  writeFileSync(file, Buffer.from(bytes));
  return file;
}

const run = (tool, ...args) => execFileSync(tool, args, { encoding: "utf8" });
const pageCount = (file) => Number(/Pages:\s+(\d+)/.exec(run("pdfinfo", file))[1]);
const pageText = (file, n) => run("pdftotext", "-layout", "-f", String(n), "-l", String(n), file, "-");
const words = (text) => text.replace(/\s+/g, " ");

// The colour of a pixel of a page rendered at 36 dpi (one pixel per two points), from a binary PPM.
function pixel(file, n, xPt, yPt) {
  const ppm = execFileSync("pdftoppm", ["-r", "36", "-f", String(n), "-l", String(n), file]);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString("latin1"));
  const [width] = [Number(header[1])];
  const offset = header[0].length + (Math.floor(yPt / 2) * width + Math.floor(xPt / 2)) * 3;
  return [...ppm.subarray(offset, offset + 3)];
}

// Image objects placed on each page, from pdfimages' list (smasks left out).
function imagesByPage(file) {
  const byPage = new Map();
  for (const line of run("pdfimages", "-list", file).split("\n").slice(2)) {
    const cells = line.trim().split(/\s+/);
    if (cells.length < 12 || cells[2] !== "image") continue;
    const page = Number(cells[0]);
    if (!byPage.has(page)) byPage.set(page, new Set());
    byPage.get(page).add(Number(cells[10]));
  }
  return byPage;
}

function linksByPage(file) {
  const byPage = new Map();
  for (const line of run("pdfinfo", "-url", file).split("\n").slice(1)) {
    const [page, , url] = line.trim().split(/\s+/);
    if (!url) continue;
    if (!byPage.has(Number(page))) byPage.set(Number(page), []);
    byPage.get(Number(page)).push(url);
  }
  return byPage;
}

// Every page: the green bar along the bottom edge, and both footer logos (the cover holds nothing
// else, so its two images are the logos).
function assertFooterOnEveryPage(file) {
  const pages = pageCount(file);
  const images = imagesByPage(file);
  const logos = [...images.get(1)];
  assert.equal(logos.length, 2, "the cover shows the two logos");
  for (let n = 1; n <= pages; n++) {
    const [r, g, b] = pixel(file, n, 300, 841.89 - 2);
    assert.ok(Math.abs(r - REPORT_GREEN[0]) < 6 && Math.abs(g - REPORT_GREEN[1]) < 6 && Math.abs(b - REPORT_GREEN[2]) < 6, `green bar on page ${n}: ${[r, g, b]}`);
    assert.deepEqual([...pixel(file, n, 300, 841.89 - 40)], [255, 255, 255], `nothing but white above the bar on page ${n}`);
    for (const logo of logos) assert.ok(images.get(n)?.has(logo), `logo object ${logo} on page ${n}`);
  }
}

test("an empty lineup gives the cover and the adapter page, A4, with Times and Helvetica", async () => {
  const { page, errors } = await openPage();
  const file = await exportPdf(page, [], 0);
  const info = run("pdfinfo", file);
  assert.match(info, /Pages:\s+2\n/);
  assert.match(info, /Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
  const cover = words(pageText(file, 1));
  assert.match(cover, /HV1-QJ IO Map/);
  const today = await page.evaluate(() => new Date().toLocaleDateString());
  assert.ok(cover.includes(`Generated: ${today}`), cover);
  const adapter = words(pageText(file, 2));
  for (const text of ["HV1-QJ", "IP Settings", "IP Address", "Subnet Mask", "Gateway", "Domain Name", "Protocol Settings",
    "Protocol ModbusTCP", "Timeout (ms) 1000", "IO Stop Mode All Disabled", "Contiguous Addressing Non-Contiguous",
    "System Value Address", "Library Version (Major) 300001", "Allow Outputs 000001"]) {
    assert.ok(adapter.includes(text), `adapter page shows ${text}`);
  }
  assert.doesNotMatch(adapter, /EIP Settings|NOTE:/);
  const fonts = run("pdffonts", file);
  for (const font of ["Times-Roman", "Times-Bold", "Helvetica"]) assert.match(fonts, new RegExp(`^${font}\\s`, "m"));
  assertFooterOnEveryPage(file);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the worked lineup under Modbus TCP: one page per module with its texts, drawing and link", async () => {
  const { page, errors } = await openPage();
  const file = await exportPdf(page, WORKED, 0);
  assert.equal(pageCount(file), 7);
  const expected = [
    ["HV1-DI8-24N", "8-point 24 VDC sinking digital input", ["Point Address", "INPUTS", "1 100801", "8 100808"], ["I1", "I8", "COM", "8 PT DC IN"]],
    ["HV1-AI4-VI", "4-channel voltage and current analog input, 16-bit", ["MST Address", "Module Failed 100033", "Over Range Ch.4 100042", "1 300009/300010"], ["V1+", "I4+", "4 CH AI"]],
    ["HV1-DO8-24N", "8-point 24 VDC sinking digital output", ["OUTPUTS", "1 000033", "8 000040"], ["O1", "O8"]],
    ["HV1-AO4-VI", "4-channel voltage and current analog output", ["Module Failed 100043", "Missing 24v 100044", "4 400011/400012"], ["4 CH AO"]],
    ["HV1-DC8-7", "8-point 24 VDC input, 7-point 24 VDC sourcing output", ["INPUTS", "8 100816", "OUTPUTS", "7 000047"], ["O7"]],
  ];
  const links = linksByPage(file);
  expected.forEach(([code, desc, tableTexts, drawingTexts], i) => {
    const n = i + 3;
    const text = words(pageText(file, n));
    assert.ok(text.includes(`Slot ${i + 1}`) && text.includes(code) && text.includes(desc), `page ${n} heading: ${text.slice(0, 200)}`);
    for (const item of [...tableTexts, ...drawingTexts]) assert.ok(text.includes(item), `page ${n} shows ${item}`);
    assert.deepEqual(links.get(n), [`https://products.example/hv1/${code.toLowerCase()}`], `page ${n} link`);
  });
  assert.equal(words(pageText(file, 3)).includes("MST Address"), false, "a module without status bits has no MST table");
  // The adapter drawing's own labels are text too.
  assert.match(words(pageText(file, 2)), /ETHERNET/);
  assert.equal(links.has(1) || links.has(2), false);
  assertFooterOnEveryPage(file);
  assert.deepEqual(errors, []);
  await page.close();
});

test("under EtherNet/IP the system values run onto a page of their own, which has the footer too", async () => {
  const { page, errors } = await openPage();
  const file = await exportPdf(page, WORKED, 1);
  assert.equal(pageCount(file), 8);
  const adapter = words(pageText(file, 2));
  for (const text of ["EIP Settings", "Type Connection Point Size (bytes)", "Input 101 66", "Output 102 34", "Config 100 0",
    "Input-Only 254 (Heartbeat) 0", "Listen-Only 255 (Heartbeat) 0", "NOTE: the Listen-Only connection",
    "NOTE: HV1-QJ EtherNet/IP Adapter", "Protocol EtherNet/IP", "Library Version (Major) IN: 0-1"]) {
    assert.ok(adapter.includes(text), `adapter page shows ${text}`);
  }
  const continued = words(pageText(file, 3));
  assert.match(continued, /System Value Address/);
  assert.match(continued, /Allow Outputs OUT: 0/);
  assert.doesNotMatch(continued, /Slot|IP Settings/);
  assert.doesNotMatch(adapter, /Allow Outputs/);
  const slot1 = words(pageText(file, 4));
  assert.ok(slot1.includes("Slot 1") && slot1.includes("1 32.0") && slot1.includes("8 32.7"), slot1);
  assert.ok(words(pageText(file, 5)).includes("Reserved IN - 33 - 35"));
  assert.deepEqual([...linksByPage(file).keys()], [4, 5, 6, 7, 8]);
  assertFooterOnEveryPage(file);
  assert.deepEqual(errors, []);
  await page.close();
});

test("a table that runs onto a new page continues there with the footer; the next module follows", async () => {
  const { page } = await openPage();
  // A 16-channel analog input's point table runs past the first page.
  const file = await exportPdf(page, ["HV1-AI16-V", "HV1-DI8-24N"], 0);
  assert.equal(pageCount(file), 5);
  const first = words(pageText(file, 3));
  const continued = words(pageText(file, 4));
  assert.match(first, /Slot 1/);
  assert.doesNotMatch(continued, /Slot/);
  const all = first + " " + continued;
  for (let k = 0; k < 16; k++) {
    const address = `${300009 + 2 * k}/${300010 + 2 * k}`;
    assert.equal(all.split(address).length - 1, 1, `${address} once`);
  }
  assert.match(words(pageText(file, 5)), /Slot 2 HV1-DI8-24N/);
  assertFooterOnEveryPage(file);
  await page.close();
});

// Word boxes of one page from pdftotext -bbox: [{word, yMin, yMax}].
function wordBoxes(file, n) {
  const html = run("pdftotext", "-bbox", "-f", String(n), "-l", String(n), file, "-");
  return [...html.matchAll(/<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
    ([, yMin, yMax, word]) => ({ word, yMin: Number(yMin), yMax: Number(yMax) }),
  );
}

test("after a table that ran onto a new page the next table starts below the table's real end", async () => {
  const { page } = await openPage();
  await page.waitForFunction(() => window.VXT_PDF);
  // A status table far longer than any catalog module's, so that it runs onto a second page.
  const bytes = await page.evaluate(async () => {
    const module = new window.ModuleReportEntry({
      slot: 1,
      name: "HV1-DI8-24N",
      desc: "long status table",
      link: "https://products.example/hv1/hv1-di8-24n",
      svg: { width: 150, height: 500, element: null },
      msts: new window.ReportTable(["MST", "Address"], Array.from({ length: 40 }, (_, i) => [`Status ${i + 1}`, String(100033 + i)])),
      io: new window.ReportTable(["Point", "Address"], [["INPUTS", ""], [1, "100801"], [2, "100802"]]),
    });
    let out = null;
    await window.VXT_PDF.buildModuleReport(null, null, [module], "x.pdf", (b) => (out = Array.from(b)));
    return out;
  });
  const file = path.join(folder, "long-table.pdf");
  writeFileSync(file, Buffer.from(bytes));
  assert.equal(pageCount(file), 2);
  const boxes = wordBoxes(file, 2);
  const lastStatus = boxes.find((box) => box.word === "100072");
  const pointHead = boxes.find((box) => box.word === "Point");
  const firstPoint = boxes.find((box) => box.word === "100801");
  assert.ok(lastStatus && pointHead && firstPoint, JSON.stringify(boxes.slice(-12)));
  assert.ok(pointHead.yMin > lastStatus.yMax + 15, `point table at ${pointHead.yMin}, status table ends at ${lastStatus.yMax}`);
  assert.ok(firstPoint.yMax < 841.89 - 40);
  assertFooterOnEveryPage2(file);
  await page.close();
});

// As assertFooterOnEveryPage, for a report without a cover: the bar on every page.
function assertFooterOnEveryPage2(file) {
  for (let n = 1; n <= pageCount(file); n++) {
    const [r, g, b] = pixel(file, n, 300, 841.89 - 2);
    assert.ok(Math.abs(r - REPORT_GREEN[0]) < 6 && Math.abs(g - REPORT_GREEN[1]) < 6 && Math.abs(b - REPORT_GREEN[2]) < 6, `green bar on page ${n}`);
  }
}

test("a footer logo that cannot be loaded is left out and the report still builds", async () => {
  const { page, errors } = await openPage({ "images/halSeriesLogo.svg": 404 });
  const file = await exportPdf(page, ["HV1-DI8-24N"], 0);
  assert.equal(pageCount(file), 3);
  const images = imagesByPage(file);
  assert.equal(images.get(1).size, 1, "only the maker logo on the cover");
  const [logo] = images.get(1);
  for (let n = 1; n <= 3; n++) assert.ok(images.get(n).has(logo));
  assert.ok(errors.some((error) => /PDF footer logo left out: Cannot load .*halSeriesLogo\.svg: 404/.test(error)), errors.join("\n"));
  await page.close();
});

test("when the PDF library cannot be loaded the export says so instead of doing nothing", async () => {
  const { page, dialogs } = await openPage({ "js/Libraries/svg2pdf.umd.min.js": 404 });
  const outcome = await page.evaluate(async () => {
    window.hostBridge.dialog.save = async () => "/chosen/report.pdf";
    try {
      await window.createIOFile();
      return "resolved";
    } catch (error) {
      return String(error.message);
    }
  });
  assert.equal(outcome, "the PDF writer is not loaded yet");
  assert.deepEqual(dialogs, ["The PDF report could not be created: the PDF writer is not loaded yet"]);
  const writes = await page.evaluate(() => window.__bridgeCalls.filter((call) => call.name === "write_file").length);
  assert.equal(writes, 0);
  await page.close();
});

test("the PDF's bytes written are the document poppler reads", async () => {
  const { page } = await openPage();
  const file = await exportPdf(page, ["HV1-SWITCHBOX"], 0);
  const bytes = readFileSync(file);
  assert.equal(bytes.subarray(0, 5).toString("latin1"), "%PDF-");
  assert.match(bytes.subarray(-6).toString("latin1"), /%%EOF\s*$/);
  const text = words(pageText(file, 3));
  assert.ok(text.includes("HV1-SWITCHBOX") && text.includes("SW1"), text);
  await page.close();
});
