// Adapter dialog and the IO map dialog on the main page in Chromium.
/* global qjBase */
import { test } from "node:test";
import assert from "node:assert/strict";
import { addModule, closeBox, columnTexts, exists, openPage } from "./dialogs.helpers.mjs";
import { dirtyCount, enterIn, useBrowser } from "./harness.mjs";

useBrowser();

async function openAdapter(page) {
  await page.click("#cpu");
  await page.waitForSelector("#cpuAlert #cpuform");
}

const shown = (page, selector) => page.$eval(selector, (node) => node.offsetParent !== null);
const checked = (page) =>
  page.$$eval("#cpuform input[type=radio]", (radios) => radios.filter((r) => r.checked).map((r) => r.id));

test("the adapter dialog of a fresh page: its fields, system values, and no EtherNet/IP endpoints", async () => {
  const { page, errors } = await openPage();
  await openAdapter(page);
  assert.equal(await page.textContent("#cpuAlert .alert-banner"), "HV1-QJ");
  assert.equal(await exists(page, "#cpuAlert .alert-subtitle"), false);
  assert.deepEqual(await checked(page), ["modtcp", "notcontig", "iooff"]);
  assert.equal(await shown(page, "#aID"), true);
  assert.equal(await page.inputValue("#commtimeout"), String(await page.evaluate(() => qjBase.getCommTimeout())));
  assert.deepEqual(await page.$eval("#commtimeout", (f) => [f.min, f.max]), ["100", "10000"]);
  assert.equal(await shown(page, "#eipEndpoints"), false);
  assert.equal(await exists(page, "#commtimeout_rpi"), false);
  assert.deepEqual(await columnTexts(page, "#cpuAlert", "Address"), [
    "300001", "300002", "100001", "100002", "300003", "300004", "300005", "300006", "000001",
  ]);
  assert.equal(await exists(page, "#cpuAlert #SWR-1535"), true);
  assert.equal(await page.getAttribute("#applyCommsButton", "data-text"), "Apply these settings");
  assert.equal(await exists(page, "#cpuAlert #imgcolumn svg"), true);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the timeout field keeps to 100..10000 and takes no sign or letters", async () => {
  const { page } = await openPage();
  await openAdapter(page);
  for (const [typed, left] of [
    ["50", "100"],
    ["20000", "10000"],
    ["", "100"],
    ["2500", "2500"],
  ]) {
    await page.fill("#commtimeout", typed);
    await page.click("#cpuAlert .ipheader");
    assert.equal(await page.inputValue("#commtimeout"), left, typed);
  }
  await page.fill("#commtimeout", "");
  await page.type("#commtimeout", "-a.7");
  assert.equal(await page.inputValue("#commtimeout"), "7");
  await page.close();
});

test("EtherNet/IP: endpoints with the lineup's sizes, the timeout replaced; Save stores protocol 1", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  await closeBox(page, "module_alert");
  await openAdapter(page);
  await page.fill("#commtimeout", "3000");
  await page.click("label[for=ethip]");
  assert.equal(await shown(page, "#aID"), false);
  assert.equal(await shown(page, "#commtimeout"), false);
  assert.equal(await page.textContent("#commtimeout_rpi"), "RPI x Timeout Multi.");
  assert.equal(await shown(page, "#eipEndpoints"), true);
  assert.deepEqual(await columnTexts(page, "#eipEndpoints", "Connection Point"), ["101", "102", "100", "254", "255"]);
  // 32 adapter bytes + 12 status bytes + 16 input bytes; 16 adapter output bytes.
  assert.deepEqual(await columnTexts(page, "#eipEndpoints", "Size (bytes)"), ["60", "16", "0", "0", "0"]);
  const before = await dirtyCount(page);
  await page.click("#applyCommsButton");
  assert.equal(await exists(page, "#cpuAlert"), false);
  const comms = await page.evaluate(() => [qjBase.getCommProtocolCode(), qjBase.getCommTimeout(), qjBase.getCommAddrType()]);
  assert.deepEqual(comms, [1, 1000, false]);
  assert.equal(await dirtyCount(page), before + 1);
  assert.equal(await exists(page, "#cpu_icon svg"), true);

  await openAdapter(page);
  assert.deepEqual(await checked(page), ["ethip", "notcontig", "iooff"]);
  assert.equal(await shown(page, "#commtimeout_rpi"), true);
  assert.equal(await shown(page, "#eipEndpoints"), true);
  assert.deepEqual(await columnTexts(page, "#cpuAlert", "Address"), [
    "IN: 0-1", "IN: 2-3", "IN: 4", "IN: 5", "IN: 6-7", "IN: 8", "IN: 9", "IN: 10-11", "OUT: 0",
  ]);
  // Back to ModbusTCP: the stored timeout returns to the field, the addressing group is shown.
  await page.click("label[for=modtcp]");
  assert.equal(await page.inputValue("#commtimeout"), "1000");
  assert.equal(await shown(page, "#aID"), true);
  assert.equal(await shown(page, "#commtimeout_rpi"), false);
  await page.click("label[for=contig]");
  await page.click("label[for=ioTerm]");
  await page.fill("#commtimeout", "4000");
  await page.click("#applyCommsButton");
  assert.deepEqual(await page.evaluate(() => [qjBase.getCommProtocolCode(), qjBase.getCommTimeout(), qjBase.getCommAddrType(), qjBase.getCommShutdownCode()]), [0, 4000, true, 2]);
  await page.close();
});

test("Save holds a timeout that was never focused to 100..10000", async () => {
  const { page } = await openPage();
  for (const [stored, saved] of [
    [50000, 10000],
    [20, 100],
  ]) {
    await page.evaluate((ms) => qjBase.loadCommSettings(0, ms, 0, 0, true), stored);
    await openAdapter(page);
    assert.equal(await page.inputValue("#commtimeout"), String(stored));
    await page.click("#applyCommsButton");
    assert.equal(await page.evaluate(() => qjBase.getCommTimeout()), saved);
  }
  await page.close();
});

test("Enter in the timeout field leaves the page and the dialog in place", async () => {
  const { page } = await openPage();
  await openAdapter(page);
  await page.evaluate(() => (window.__stay = true));
  assert.deepEqual(await enterIn(page, "#commtimeout", "1500"), []);
  assert.equal(await page.evaluate(() => window.__stay), true);
  assert.equal(await exists(page, "#cpuAlert #cpuform"), true);
  assert.equal(page.url().endsWith("/index.html"), true);
  await page.close();
});

test("Show IO Map shows the text map of the working lineup as plain text", async () => {
  const { page, errors } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  await closeBox(page, "module_alert");
  await addModule(page, 2, "HV1-DC8-7");
  await closeBox(page, "module_alert");
  await page.evaluate(() => document.getElementById("ioMapItem").click());
  await page.waitForSelector("#map_alert");
  assert.equal(await page.textContent("#map_alert .alert-banner"), "IO Map");
  const [text, expected, elements] = await page.evaluate(() => {
    const box = document.querySelector("#map_alert .map-content");
    return [box.textContent, qjBase.genIOTxtMap(), box.children.length];
  });
  assert.ok(expected.length > 0);
  assert.equal(text, expected);
  assert.equal(elements, 0);
  assert.equal(await page.$eval("#map_alert .map-content", (box) => getComputedStyle(box).whiteSpace), "pre-wrap");
  await closeBox(page, "map_alert");
  assert.equal(await exists(page, "#map_alert"), false);
  assert.deepEqual(errors, []);
  await page.close();
});
