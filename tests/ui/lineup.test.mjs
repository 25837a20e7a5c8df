// The lineup editor as a user drives it: the picker, Add, Insert, Replace, Remove, Remove All
// Modules, a full lineup, redraws that leave one handler per click, and catalog markup shown as text.
import { test } from "node:test";
import assert from "node:assert/strict";
import { countChangeMarks, dirtyCount as dirty, openMainPage, useBrowser } from "./harness.mjs";
import { FULL_LINEUP as CODES } from "../js/support/lineup.mjs";

useBrowser();

// Opens the page and counts the document's change marks in window.__dirty.
async function openLineup(setUp = null) {
  const opened = await openMainPage({ setUp });
  await countChangeMarks(opened.page);
  return opened;
}

const lineup = (page) =>
  page.evaluate(() => Array.from({ length: 8 }, (_, i) => window.qjBase.getModuleName(i + 1) ?? null));
const count = (page, selector) => page.locator(selector).count();
const closeDialogs = (page) => page.evaluate(() => document.querySelectorAll(".alert").forEach((node) => node.remove()));

// Adds modules through the end cap's picker, closing the settings dialog each Add opens.
async function addModules(page, codes) {
  for (const code of codes) {
    const slot = await page.evaluate(() => window.qjBase.getMaxSlotWithModule() + 1);
    await page.click(`#module${slot}`);
    await page.selectOption("#modpick", code);
    await page.click("#addModBtn");
    await closeDialogs(page);
  }
}

test("the picker of slot 1 offers the catalog's modules and only Add Module", async () => {
  const { page, errors } = await openLineup();
  await page.click("#module1");
  assert.equal(await count(page, "#module_alert"), 1);
  assert.equal(await page.textContent("#module_alert .alert-banner"), "Slot 1");
  assert.equal(await page.textContent("#module_alert .alert-subtitle"), "Select a Module");
  const options = await page.$$eval("#modpick option", (nodes) => nodes.map((node) => ({ text: node.text, disabled: node.disabled })));
  assert.equal(options.length, 44);
  assert.equal(options.filter((option) => option.disabled).length, 6);
  const firstModule = options.find((option) => !option.disabled).text;
  assert.equal(await page.inputValue("#modpick"), firstModule);
  assert.equal(await page.getAttribute("#modpick", "data-slot"), "1");
  assert.deepEqual(await page.$$eval("#modCfg button", (nodes) => nodes.map((node) => node.textContent)), ["Add Module"]);
  assert.equal(await count(page, "#modPicker .picker-preview svg"), 1);
  // A new selection redraws the preview once.
  await page.selectOption("#modpick", "HV1-AO4-C");
  assert.equal(await count(page, "#modPicker .picker-preview svg"), 1);
  assert.match(await page.textContent("#modPicker .picker-preview"), /HV1-AO4-C/);
  assert.deepEqual(errors, []);
  await page.close();
});

test("Add Module fills slot 1, moves the end cap, shows the edit icon and marks the document", async () => {
  const { page, errors } = await openLineup();
  await page.click("#module1");
  await page.selectOption("#modpick", "HV1-DO8-24P");
  await page.click("#addModBtn");
  assert.deepEqual((await lineup(page)).slice(0, 2), ["HV1-DO8-24P", null]);
  // The picker is gone and the new module's settings dialog is open.
  assert.equal(await count(page, "#modPicker"), 0);
  assert.equal(await count(page, "#module_alert"), 1);
  assert.equal(await dirty(page), 1);
  await closeDialogs(page);
  assert.equal(await count(page, "#module2 #addSign"), 1);
  assert.equal(await count(page, "#module1 #addSign"), 0);
  assert.equal(await count(page, "#mod1_icon svg"), 1);
  assert.equal(await page.$eval("#hwLegend", (node) => getComputedStyle(node).display), "flex");
  assert.deepEqual(errors, []);
  await page.close();
});

test("Insert at slot 2: Decline changes nothing, Confirm shifts the later modules up", async () => {
  const { page } = await openLineup();
  await addModules(page, CODES.slice(0, 3));
  const before = await dirty(page);
  await page.hover("#mod2_entry");
  assert.equal(await page.isVisible("#module2left"), true);
  await page.click("#module2left");
  assert.equal(await page.textContent("#module_alert .alert-banner"), "Slot 2");
  assert.equal(await page.inputValue("#modpick"), CODES[1]);
  assert.deepEqual(await page.$$eval("#modCfg button", (nodes) => nodes.map((node) => node.textContent)), ["Insert Module", "Replace Module"]);
  await page.selectOption("#modpick", "HV1-AO4-C");
  await page.click("#insertModBtn");
  assert.equal(await page.textContent("#confirm_alert .alert-description"), "Are you sure you want to insert the module?");
  assert.deepEqual(await page.$$eval("#confirm_alert button", (nodes) => nodes.map((node) => node.textContent)), ["Confirm", "Decline"]);
  await page.click("#confirm_alert >> text=Decline");
  assert.equal(await count(page, "#confirm_alert"), 0);
  assert.equal(await count(page, "#module_alert"), 1);
  assert.deepEqual((await lineup(page)).slice(0, 4), [...CODES.slice(0, 3), null]);
  assert.equal(await dirty(page), before);
  await page.click("#insertModBtn");
  await page.click("#confirm_alert >> text=Confirm");
  assert.deepEqual((await lineup(page)).slice(0, 5), [CODES[0], "HV1-AO4-C", CODES[1], CODES[2], null]);
  assert.equal(await count(page, ".alert"), 0);
  assert.equal(await dirty(page), before + 1);
  await page.close();
});

test("Replace from a strip puts the new module in, opens its settings and marks the document", async () => {
  const { page } = await openLineup();
  await addModules(page, CODES.slice(0, 3));
  const before = await dirty(page);
  await page.hover("#mod2_entry");
  // The right strip of block 2 opens the picker of slot 3, and only that.
  await page.click("#module2right");
  assert.equal(await count(page, ".alert"), 1);
  assert.equal(await page.textContent("#module_alert .alert-banner"), "Slot 3");
  await page.selectOption("#modpick", "HV1-DI16-24N");
  await page.click("#addModBtn");
  assert.equal(await page.textContent("#confirm_alert .alert-description"), "Are you sure you want to replace the module?");
  await page.click("#confirm_alert >> text=Confirm");
  assert.deepEqual((await lineup(page)).slice(0, 4), [CODES[0], CODES[1], "HV1-DI16-24N", null]);
  assert.equal(await count(page, "#modPicker"), 0);
  assert.equal(await count(page, "#module_alert"), 1);
  assert.equal(await dirty(page), before + 1);
  await page.close();
});

test("Remove Module from the settings dialog closes the gap; Remove All Modules empties the lineup", async () => {
  const { page } = await openLineup();
  await addModules(page, CODES.slice(0, 4));
  const before = await dirty(page);
  await page.click("#mod2_entry h2");
  assert.equal(await count(page, "#module_alert #removeModBtn"), 1);
  await page.click("#removeModBtn");
  assert.equal(await page.textContent("#confirm_alert .alert-description"), "Are you sure you want to remove the module?");
  await page.click("#confirm_alert >> text=Confirm");
  assert.deepEqual((await lineup(page)).slice(0, 4), [CODES[0], CODES[2], CODES[3], null]);
  assert.equal(await count(page, "#module4 #addSign"), 1);
  assert.equal(await count(page, ".alert"), 0);
  assert.equal(await dirty(page), before + 1);
  for (const round of [1, 2]) {
    await page.hover("text=Edit");
    assert.equal(await page.isVisible("#cleanItem"), true);
    await page.click("#cleanItem");
    assert.deepEqual(await lineup(page), Array(8).fill(null));
    assert.equal(await count(page, "#module1 #addSign"), 1);
    assert.equal(await page.evaluate(() => document.querySelectorAll(".module-entry.hw-popup").length), 0);
    // Marked also when the lineup was empty already.
    assert.equal(await dirty(page), before + 1 + round);
  }
  assert.equal(await page.evaluate(() => window.qjBase.getCPUName()), "HV1-QJ");
  await page.close();
});

test("Escape closes the picker without a change", async () => {
  const { page } = await openLineup();
  await page.click("#module1");
  assert.equal(await count(page, "#module_alert"), 1);
  await page.keyboard.press("Escape");
  assert.equal(await count(page, ".alert"), 0);
  assert.deepEqual(await lineup(page), Array(8).fill(null));
  assert.equal(await dirty(page), 0);
  await page.close();
});

test("a full lineup has no end cap and an insert at slot 3 drops the module of slot 8", async () => {
  const { page } = await openLineup();
  await addModules(page, CODES);
  assert.deepEqual(await lineup(page), CODES);
  assert.equal(await count(page, "#addSign"), 0);
  // No right strip on the last slot.
  assert.equal(await count(page, "#module8right"), 0);
  await page.hover("#mod3_entry");
  await page.click("#module3left");
  await page.selectOption("#modpick", "HV1-AI4-V");
  await page.click("#insertModBtn");
  await page.click("#confirm_alert >> text=Confirm");
  assert.deepEqual(await lineup(page), [...CODES.slice(0, 2), "HV1-AI4-V", ...CODES.slice(2, 7)]);
  await page.close();
});

test("after five redraws one click opens one dialog, and the adapter's click comes back with the adapter", async () => {
  const { page } = await openLineup();
  await addModules(page, CODES.slice(0, 2));
  await page.evaluate(() => {
    for (let i = 0; i < 5; i++) window.qjBase.displayModules();
  });
  const cases = [
    { click: "#module3", dialog: "#module_alert" },
    { click: "#mod1_entry h2", dialog: "#module_alert" },
    { click: "#cpu", dialog: "#cpuAlert" },
  ];
  for (const { click, dialog } of cases) {
    await page.click(click);
    assert.equal(await count(page, ".alert"), 1, click);
    assert.equal(await count(page, dialog), 1, click);
    await closeDialogs(page);
  }
  await page.evaluate(() => {
    window.qjBase.loadCPU(0, 0, true);
    window.qjBase.displayModules();
  });
  await page.click("#cpu", { force: true });
  assert.equal(await count(page, ".alert"), 0);
  await page.evaluate(() => {
    window.qjBase.loadCPU("0x7800FF81", "0x7800FF81", true);
    window.qjBase.displayModules();
  });
  await page.click("#cpu");
  assert.equal(await count(page, "#cpuAlert"), 1);
  await page.close();
});

test("a catalog name holding markup is shown as text", async () => {
  const MARKUP = "HV1-<img src=x onerror=window.__ran=1>";
  const { page, errors } = await openLineup(async (p) => {
    await p.route("**/js/hw/catalogData.mjs", async (route) => {
      const response = await route.fetch();
      const body = (await response.text()).replaceAll('"HV1-DI8-24N"', JSON.stringify(MARKUP));
      await route.fulfill({ response, body });
    });
  });
  await page.click("#module1");
  const option = await page.$$eval("#modpick option", (nodes, text) => nodes.filter((node) => node.text === text).length, MARKUP);
  assert.equal(option, 1);
  await page.selectOption("#modpick", MARKUP);
  await page.click("#addModBtn");
  await closeDialogs(page);
  assert.equal(await page.evaluate(() => window.qjBase.getModuleName(1)), MARKUP);
  assert.equal(await count(page, 'img[src="x"]'), 0);
  assert.equal(await page.evaluate(() => window.__ran), undefined);
  assert.deepEqual(errors, []);
  await page.close();
});

test("after a save the icons show what differs from it, and the discover icon opens the discovery dialog", async () => {
  const { page } = await openLineup();
  await addModules(page, CODES.slice(0, 2));
  const state = () =>
    page.evaluate(async () => {
      const { slotFlags } = await import("/js/views/lineupView.mjs");
      return {
        flags: [1, 2, 3].map((n) => Object.entries(slotFlags(window.qjBase, n)).filter(([, on]) => on).map(([name]) => name).join("+")),
        icons: [1, 2, 3].map((n) => document.querySelectorAll(`#mod${n}_icon svg`).length),
        adapter: document.querySelectorAll("#cpu_icon svg").length,
        legend: getComputedStyle(document.getElementById("hwLegend")).display,
      };
    });
  // As after Save: the baseline becomes the working lineup.
  await page.evaluate(() => {
    window.qjBase.applyUserEditsToConfiguration();
    window.qjBase.displayModules();
  });
  assert.deepEqual(await state(), { flags: ["", "", ""], icons: [0, 0, 0], adapter: 0, legend: "none" });
  await page.hover("#mod1_entry");
  await page.click("#module1left");
  await page.selectOption("#modpick", "HV1-AI8-V");
  await page.click("#addModBtn");
  await page.click("#confirm_alert >> text=Confirm");
  await closeDialogs(page);
  assert.deepEqual(await state(), { flags: ["discover+edit", "", ""], icons: [1, 0, 0], adapter: 0, legend: "flex" });
  await page.click("#mod1_icon");
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".alert")].map((node) => node.id)), ["discovery_alert"]);
  await closeDialogs(page);
  // Emptied slots that held modules at the save show their icons; the end cap there offers no picker.
  await page.hover('.nav_button:text-is("Edit")');
  await page.click("#cleanItem");
  assert.deepEqual((await state()).flags, ["discover+edit", "discover+edit", ""]);
  await page.click("#module1");
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".alert")].map((node) => node.id)), ["discovery_alert"]);
  await closeDialogs(page);
  // Settings alone mark the adapter.
  await page.evaluate(() => {
    window.qjBase.loadCommSettings(1, 1000, 0, 0, true);
    window.qjBase.displayModules();
  });
  assert.equal((await state()).adapter, 1);
  await page.close();
});
