// Module settings and discovery dialogs on the main page in Chromium, driven through the lineup.
/* global qjBase, getModuleURL */
import { test } from "node:test";
import assert from "node:assert/strict";
import { addModule, answer, closeBox, columnTexts, exists, openPage, promoteLineup, replaceSavedModule, tableTitles } from "./dialogs.helpers.mjs";
import { dirtyCount, enterIn, navigations, nextFrames, useBrowser, watchNavigations } from "./harness.mjs";

useBrowser();

test("a digital input's dialog: read-only points, function code 02, no Accept, close box closes at once", async () => {
  const { page, errors } = await openPage();
  await addModule(page, 1, "HV1-DI8-24N");
  assert.equal(await page.textContent("#module_alert .alert-banner"), "Slot 1: HV1-DI8-24N");
  const titles = await tableTitles(page, "#iocolumn");
  assert.deepEqual(titles, ["Input Points (Read Only)", "Supported Function Codes"]);
  const heads = await page.$$eval("#iocolumn .tcontent >> nth=0", (bodies) => [...bodies[0].firstElementChild.children].map((c) => c.textContent));
  assert.deepEqual(heads, ["Point", "IO Addr", "Live IO"]);
  assert.deepEqual(await columnTexts(page, "#iocolumn", "IO Addr"), ["100801", "100802", "100803", "100804", "100805", "100806", "100807", "100808"]);
  assert.deepEqual(await columnTexts(page, "#iocolumn", "Code"), ["02"]);
  const live = await page.$eval("#DI-0_1_1_1_check", (box) => [box.type, box.value, box.className, getComputedStyle(box).pointerEvents, box.parentElement.style.width]);
  assert.deepEqual(live, ["checkbox", "0", "liveio-disabled", "none", "50px"]);
  assert.equal(await exists(page, "#saveModSettingsBtn"), false);
  assert.equal(await exists(page, "#resetModSettingsBtn"), false);
  assert.equal(await exists(page, "#modNote"), false);
  await closeBox(page, "module_alert");
  assert.equal(await exists(page, "#module_alert"), false);
  assert.equal(await exists(page, "#confirm_alert"), false);
  assert.deepEqual(errors, []);
  await page.close();
});

test("an analog input with options: global settings, the 32-bit table title with Range selects, the note", async () => {
  const { page, errors } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  assert.deepEqual(await tableTitles(page, "#global"), ["Global Module Settings", "Module Status Bits (Read Only)"]);
  assert.deepEqual(await columnTexts(page, "#global", "Setting"), ["Channel Enable"]);
  assert.equal(await page.$eval("#cfg_0 select", (s) => s.selectedOptions[0].textContent), "Channels 1-4");
  assert.deepEqual(await tableTitles(page, "#iocolumn"), ["Input Channels (Read Only, 32-bit data)", "Supported Function Codes"]);
  // Only the visible channel field gets a column; its select offers the range list.
  const ranges = await page.$$eval("#iocolumn [id^='cfg_'] select", (selects) => selects.map((s) => [s.parentElement.id, s.options.length]));
  assert.deepEqual(ranges, [["cfg_1_1", 5], ["cfg_2_1", 5], ["cfg_3_1", 5], ["cfg_4_1", 5]]);
  assert.deepEqual(await columnTexts(page, "#iocolumn", "Code"), ["02", "04"]);
  assert.match(await page.textContent("#modNote"), /^NOTE: Analog channels with less than 16-bit resolution/);
  assert.equal(await page.$eval("#modNote b", (b) => b.textContent), "NOTE");
  assert.equal(await page.$eval("#modInfoContainer", (c) => c.style.height), "75%");
  const tip = await page.$eval("#iocolumn .table-title .tooltip", (t) => t.getAttribute("data-text"));
  assert.equal(tip, "Attempts to write will not be applied");
  // Status rows keep their addresses; the checkboxes are disabled.
  assert.deepEqual((await columnTexts(page, "#global", "Addr")).slice(0, 2), ["100033", "100034"]);
  assert.equal(await page.$eval("#MST-0_1_1_25_check", (box) => box.disabled), true);
  assert.deepEqual(errors, []);
  await page.close();
});

test("under EtherNet/IP the analog table has no function codes and no note", async () => {
  const { page } = await openPage();
  await page.evaluate(() => qjBase.loadCommSettings(1, 1000, 0, 1, true));
  await addModule(page, 1, "HV1-AI4-TC");
  assert.deepEqual(await tableTitles(page, "#iocolumn"), ["Input Channels (Read Only, bit-packed)"]);
  assert.equal(await exists(page, "#modNote"), false);
  assert.match(await page.$eval("#iocolumn .tooltip", (t) => t.getAttribute("data-text")), /Float 32 \(Real\) format, with big endian byte order CD AB$/);
  await page.close();
});

async function presetValues(page) {
  return page.$$eval("[id^='term']", (fields) => fields.map((f) => f.value));
}

test("analog output presets: invalid texts are refused and the dialog kept, 5 is stored and shown again", async () => {
  const { page, errors } = await openPage();
  await addModule(page, 1, "HV1-AO4-VI");
  assert.deepEqual(await presetValues(page), ["0", "0", "0", "0"]);
  const before = await dirtyCount(page);
  for (const text of ["1.5", "2147483648", "-2147483648", "", "1e3"]) {
    await page.fill("#term2", text);
    await page.click("#saveModSettingsBtn");
    const message = await page.textContent("#confirm_alert .alert-description");
    assert.equal(message, "Stop Mode Value of Channel 2 must be a whole number from -2147483647 to 2147483647.", text);
    await answer(page, "OK");
    assert.equal(await exists(page, "#module_alert"), true);
  }
  assert.deepEqual(await page.evaluate(() => qjBase.getModuleTerminalValues(0)), [0, 0, 0, 0]);
  await page.fill("#term2", "5");
  await page.fill("#term4", "-2147483647");
  await page.click("#saveModSettingsBtn");
  assert.equal(await page.textContent("#confirm_alert .alert-description"), "Are you sure you want to change module settings?");
  await answer(page, "Confirm");
  assert.equal(await exists(page, "#module_alert"), false);
  assert.deepEqual(await page.evaluate(() => qjBase.getModuleTerminalValues(0)), [0, 5, 0, -2147483647]);
  assert.equal(await dirtyCount(page), before + 1);
  assert.equal(await exists(page, "#mod1_icon svg"), true);
  await page.click("#module1");
  await page.waitForSelector("#module_alert #term2");
  assert.deepEqual(await presetValues(page), ["0", "5", "0", "-2147483647"]);
  assert.deepEqual(errors, []);
  await page.close();
});

test("closing with unaccepted changes warns; Cancel keeps the edit, OK drops it; no change closes at once", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  const stored = await page.evaluate(() => qjBase.getModuleCfgBytes(1));
  await page.selectOption("#cfg_1_1 select", { label: "0-5v" });
  await closeBox(page, "module_alert");
  assert.equal(await page.textContent("#confirm_alert .alert-description"), "There are unaccepted changes that will be lost!");
  await answer(page, "Cancel");
  assert.equal(await page.$eval("#cfg_1_1 select", (s) => s.selectedOptions[0].textContent), "0-5v");
  await closeBox(page, "module_alert");
  await answer(page, "OK");
  assert.equal(await exists(page, "#module_alert"), false);
  assert.deepEqual(await page.evaluate(() => qjBase.getModuleCfgBytes(1)), stored);
  await page.click("#module1");
  await page.waitForSelector("#module_alert #cfg_1_1");
  await closeBox(page, "module_alert");
  assert.equal(await exists(page, "#module_alert"), false);
  assert.equal(await exists(page, "#confirm_alert"), false);
  await page.close();
});

test("Reset: Decline keeps the edits, Confirm rebuilds the dialog from the accepted settings", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  await page.selectOption("#cfg_2_1 select", { label: "0-20ma" });
  await page.click("#resetModSettingsBtn");
  assert.equal(await page.textContent("#confirm_alert .alert-description"), "Are you sure you want to reset module to defaults?");
  await answer(page, "Decline");
  assert.equal(await page.$eval("#cfg_2_1 select", (s) => s.selectedOptions[0].textContent), "0-20ma");
  await page.click("#resetModSettingsBtn");
  await answer(page, "Confirm");
  assert.equal(await page.locator("#module_alert").count(), 1);
  assert.equal(await page.$eval("#cfg_2_1 select", (s) => s.selectedOptions[0].textContent), "+/- 10v");
  await page.close();
});

test("a stored selection the selector does not offer is shown marked and written back unchanged", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  await closeBox(page, "module_alert");
  // Channel 3's range word holds option 9 of a five-option list, as a document may carry it.
  const bytes = await page.evaluate(() => {
    const cfg = qjBase.getModuleCfgBytes(1);
    const words = [];
    for (let i = 0; i < cfg.length; i += 2) words.push([cfg[i], cfg[i + 1]]);
    const at = words.findIndex(([b0]) => b0 === 0x23);
    cfg[2 * at + 1] = 9;
    qjBase.setModuleCfgBytes(1, true, cfg);
    return cfg;
  });
  await page.click("#module1");
  await page.waitForSelector("#module_alert #cfg_3_1");
  const shown = await page.$eval("#cfg_3_1 select", (s) => [s.value, s.selectedOptions[0].textContent, s.selectedOptions[0].dataset.unoffered, s.options.length]);
  assert.deepEqual(shown, ["9", "Option 9 (stored, not offered)", "true", 6]);
  await page.selectOption("#cfg_1_1 select", { label: "0-10v" });
  await page.click("#saveModSettingsBtn");
  await answer(page, "Confirm");
  const after = await page.evaluate(() => qjBase.getModuleCfgBytes(1));
  const changed = after.map((b, i) => (b !== bytes[i] ? i : -1)).filter((i) => i >= 0);
  assert.equal(changed.length, 1, "only channel 1's range changed");
  assert.equal(after[bytes.indexOf(0x23) + 1], 9);
  await page.close();
});

test("option bytes of a module whose dialog shows no options are kept when its presets are accepted", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AO4-VI");
  await closeBox(page, "module_alert");
  // The catalog has no option template for this module; a document may still carry bytes for it.
  const stored = [0x40, 0x03, 0x21, 0x01];
  await page.evaluate((bytes) => qjBase.setModuleCfgBytes(1, true, bytes), stored);
  await page.click("#module1");
  await page.waitForSelector("#module_alert #term2");
  await page.fill("#term2", "250");
  await page.click("#saveModSettingsBtn");
  await answer(page, "Confirm");
  assert.equal(await exists(page, "#module_alert"), false);
  const after = await page.evaluate(() => [qjBase.getModuleCfgBytes(1), qjBase.getModuleTerminalValues(0)]);
  assert.deepEqual(after, [stored, [0, 250, 0, 0]]);
  await page.close();
});

test("Enter in a preset field neither submits nor reloads the page", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AO4-VI");
  await page.evaluate(() => (window.__stay = true));
  assert.deepEqual(await enterIn(page, "#term1", "12"), []);
  assert.equal(await page.evaluate(() => window.__stay), true);
  assert.equal(await exists(page, "#module_alert #term1"), true);
  await page.close();
});

test("the discovery dialog of a module that was removed puts it back with Add Module", async () => {
  const { page, errors } = await openPage();
  await addModule(page, 1, "HV1-DI8-24N");
  await closeBox(page, "module_alert");
  await promoteLineup(page);
  await page.click("#module1");
  await page.click("#removeModBtn");
  await answer(page, "Confirm");
  assert.equal(await page.evaluate(() => qjBase.getMaxSlotWithModule()), 0);
  const before = await dirtyCount(page);
  await page.click("#module1");
  await page.waitForSelector("#discovery_alert");
  assert.equal(await page.textContent("#discovery_alert .alert-banner"), "Slot 1: Discovery");
  assert.equal(await page.textContent("#discovery_alert .alert-subtitle"), "8-point 24 VDC sinking digital input");
  const halves = await page.$$eval("#discovery_alert .alert-content > div:nth-of-type(3) > div", (parts) => parts.map((p) => p.innerText));
  assert.match(halves[0], /Configured\s+No Module Configured/);
  assert.match(halves[1], /HV1-DI8-24N\nDigital Input\nInputs: 8\nOutputs: 0$/);
  assert.equal(await page.$eval("#discModPick", (s) => [s.value, s.dataset.slot].join()), "HV1-DI8-24N,1");
  await page.click("#addDiscModBtn");
  await page.waitForSelector("#module_alert #modInfoContainer");
  assert.equal(await exists(page, "#discovery_alert"), false);
  assert.equal(await page.evaluate(() => qjBase.getModuleName(1)), "HV1-DI8-24N");
  assert.equal(await dirtyCount(page), before + 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test("Replace in the discovery dialog puts the saved module back over a different one", async () => {
  const { page } = await openPage();
  await replaceSavedModule(page);
  await page.click("#module_alert button:text-is('View Discovery')");
  assert.equal(await page.$eval("#discModCfg", (g) => [g.dataset.slot, g.dataset.modname].join()), "1,HV1-DI8-24N");
  await page.click("#replaceDiscModBtn");
  assert.equal(
    await page.textContent("#confirm_alert .alert-description"),
    "Are you sure you want to replace the configured module with the discovered module?",
  );
  await answer(page, "Confirm");
  await page.waitForSelector("#module_alert #modInfoContainer");
  assert.equal(await page.locator(".alert").count(), 1);
  assert.equal(await page.evaluate(() => qjBase.getModuleName(1)), "HV1-DI8-24N");
  await page.close();
});

test("unknown module ids: the saved one opens the discovery dialog, a working one opens nothing", async () => {
  const { page, errors } = await openPage();
  await addModule(page, 1, "HV1-DI8-24N");
  await closeBox(page, "module_alert");
  await page.evaluate(() => {
    qjBase.loadModule(2, 0, "0x78FFFFF0", true);
    qjBase.displayModules();
  });
  await page.click("#mod2_icon");
  await page.waitForSelector("#discovery_alert");
  assert.equal(await page.textContent("#discovery_alert .alert-subtitle"), "Unknown module (ID: 0X78FFFFF0)");
  assert.equal(await exists(page, "#discovery_alert svg"), true);
  assert.match(await page.innerText("#discovery_alert"), /Select a module to assign to this slot:/);
  assert.match(await page.innerText("#discovery_alert"), /Unknown\nUnknown\nInputs: 0\nOutputs: 0/);
  assert.equal(await page.textContent("#addDiscModBtn"), "Add Module");
  await closeBox(page, "discovery_alert");

  await page.evaluate(() => {
    qjBase.loadModule(1, "0x78FFFFF1", "0x78FFFFF1", true);
    qjBase.showModuleDetail(1, "mainBody");
  });
  assert.equal(await page.locator(".alert").count(), 0);
  assert.ok(errors.some((text) => text.startsWith("showModuleDetail: error opening slot 1")), errors.join("\n"));
  await page.close();
});

test("View Spec hands the catalog's product page to the URL opener once and opens nothing itself", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-AI4-VI");
  const pages = page.context().pages().length;
  await watchNavigations(page);
  await page.click("#module_alert button:text-is('View Spec')");
  await page.waitForFunction(() => window.__bridgeCalls.some((call) => call.name === "opener.openUrl"));
  // Whatever else the click set going has run once the page draws on past it.
  await nextFrames(page);
  assert.deepEqual(await navigations(page), []);
  const opened = await page.evaluate(() => window.__bridgeCalls.filter((call) => call.name === "opener.openUrl").map((call) => call.args.url));
  assert.deepEqual(opened, [await page.evaluate(() => getModuleURL("HV1-AI4-VI"))]);
  assert.equal(opened[0], "https://products.example/hv1/hv1-ai4-vi");
  assert.equal(page.context().pages().length, pages);
  assert.equal(await exists(page, "#module_alert"), true);
  await page.close();
});

test("table titles and status rows follow the module and the addressing mode", async () => {
  const { page } = await openPage();
  await addModule(page, 1, "HV1-DC8-7");
  await closeBox(page, "module_alert");
  await addModule(page, 2, "HV1-AI4-VI");
  await closeBox(page, "module_alert");
  const cases = [
    // [protocol, addressing, slot, titles, first status rows]
    [0, 0, 1, ["Input Points (R/W)", "Output Points (R/W)", "Supported Function Codes"], []],
    [0, 1, 1, ["Input Points (R/W, bit-packed)", "Output Points (R/W, bit-packed)", "Supported Function Codes"], []],
    [1, 0, 1, ["Input Points (R/W)", "Output Points (R/W)"], []],
    [0, 1, 2, ["Input Channels (Read Only, 32-bit data)", "Supported Function Codes"], [["Reserved", "400027", ""], ["Module Failed", "400028.8", "box"]]],
    [1, 1, 2, ["Input Channels (Read Only, bit-packed)"], [["Reserved", " IN - 33 - 35", ""], ["Module Failed", " IN - 36.1", "box"]]],
  ];
  for (const [protocol, addressing, slot, titles, rows] of cases) {
    await page.evaluate(([p, a]) => qjBase.loadCommSettings(p, 1000, 0, a, true), [protocol, addressing]);
    await page.click(`#module${slot}`);
    await page.waitForSelector("#module_alert #modInfoContainer");
    const label = `protocol ${protocol}, addressing ${addressing}, slot ${slot}`;
    assert.deepEqual(await tableTitles(page, "#iocolumn"), titles, label);
    const status = await page.$$eval("#global .tcontent", (bodies) => {
      const body = bodies.find((b) => b.firstElementChild.textContent.startsWith("MST"));
      if (!body) return [];
      return [...body.children].slice(1, 3).map((row) => [row.children[0].textContent, row.children[1].textContent, row.children[2].querySelector("input") ? "box" : ""]);
    });
    assert.deepEqual(status, rows, label);
    await closeBox(page, "module_alert");
  }
  await page.close();
});
