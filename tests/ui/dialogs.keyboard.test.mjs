// The keyboard over the page's dialogs in Chromium: confirmations take the focus and the keys,
// Tab stays in the dialog on top, and the lineup beneath an open dialog answers no key.
/* global qjBase */
import { test } from "node:test";
import assert from "node:assert/strict";
import { addModule, closeBox, openPage, replaceSavedModule } from "./dialogs.helpers.mjs";
import { dirtyCount, useBrowser } from "./harness.mjs";
import { readRgbaPng } from "../js/support/png.mjs";

useBrowser();

const lineup = (page) => page.evaluate(() => Array.from({ length: 4 }, (_, i) => qjBase.getModuleName(i + 1) ?? null));
const dialogs = (page) => page.evaluate(() => [...document.querySelectorAll(".alert")].map((node) => node.id));
const focused = (page) =>
  page.evaluate(() => {
    const node = document.activeElement;
    return { text: node?.textContent.trim() ?? "", dialog: node?.closest(".alert")?.id ?? null };
  });

// Two modules in slots 1 and 2, each added through the end cap; no dialog left open.
async function twoModules(page) {
  for (const [slot, code] of [
    [1, "HV1-DI8-24N"],
    [2, "HV1-AO4-VI"],
  ]) {
    await addModule(page, slot, code);
    await closeBox(page, "module_alert");
  }
}

// An access key as the desktop's web view delivers it: Alt held, the key's own character unmodified.
async function accessKey(page, digit) {
  const cdp = await page.context().newCDPSession(page);
  const key = { modifiers: 1, key: digit, code: `Digit${digit}`, windowsVirtualKeyCode: digit.charCodeAt(0) };
  await cdp.send("Input.dispatchKeyEvent", { ...key, type: "keyDown", text: digit, unmodifiedText: digit });
  await cdp.send("Input.dispatchKeyEvent", { ...key, type: "keyUp" });
  await cdp.detach();
}

// Each opens its question over the dialog named `beneath`.
const QUESTIONS = [
  {
    name: "Insert in the picker",
    beneath: "module_alert",
    open: async (page) => {
      await page.hover("#mod1_entry");
      await page.click("#module1left");
      await page.click("#insertModBtn");
    },
    first: "Decline",
  },
  { name: "Replace in the settings dialog", beneath: "module_alert", open: (page) => page.click("#module1").then(() => page.click("#module_alert #addModBtn")), first: "Decline" },
  { name: "Remove in the settings dialog", beneath: "module_alert", open: (page) => page.click("#module1").then(() => page.click("#removeModBtn")), first: "Decline" },
  { name: "Accept Settings", beneath: "module_alert", open: (page) => page.click("#module2").then(() => page.click("#saveModSettingsBtn")), first: "Confirm" },
  {
    name: "unaccepted changes",
    beneath: "module_alert",
    open: async (page) => {
      await page.click("#module2");
      await page.fill("#term1", "7");
      await closeBox(page, "module_alert");
    },
    first: "Cancel",
    other: "OK",
  },
  { name: "Reset Settings", beneath: "module_alert", open: (page) => page.click("#module2").then(() => page.click("#resetModSettingsBtn")), first: "Decline" },
];

// Whether the focused button shows a ring in the page's theme just outside its border: the pixels
// 3 px left and right of it are the ring's colour (the box's own green #c4e5be when there is none).
async function focusRing(page) {
  const box = await page.evaluate(() => {
    const rect = document.activeElement.getBoundingClientRect();
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
  });
  const shot = readRgbaPng(await page.screenshot({ clip: { x: box.x - 4, y: box.y, width: box.width + 8, height: box.height } }));
  const at = (x) => {
    const i = (Math.floor(shot.height / 2) * shot.width + x) * 4;
    return "#" + [0, 1, 2].map((k) => shot.pixels[i + k].toString(16).padStart(2, "0")).join("");
  };
  return [at(1), at(shot.width - 2)];
}
const RING = { Confirm: "#19421c", OK: "#19421c", Decline: "#8b0000", Cancel: "#8b0000" };

test("a confirmation takes the focus, marked, Tab cycles in it and Enter answers it without stacking another", async () => {
  for (const { name, beneath, open, first, other = first === "Confirm" ? "Decline" : "Confirm" } of QUESTIONS) {
    const { page, errors } = await openPage();
    await twoModules(page);
    const before = [await lineup(page), await dirtyCount(page)];
    await open(page);
    assert.deepEqual(await focused(page), { text: first, dialog: "confirm_alert" }, name);
    // Opened by the mouse, where Chromium shows no focus ring of its own.
    assert.deepEqual(await focusRing(page), [RING[first], RING[first]], name);
    const walk = [];
    for (const key of ["Tab", "Tab", "Shift+Tab", "Shift+Tab"]) {
      await page.keyboard.press(key);
      walk.push(await focused(page));
    }
    assert.deepEqual(
      walk.map(({ text, dialog }) => `${dialog}:${text}`),
      [other, first, other, first].map((text) => `confirm_alert:${text}`),
      name,
    );
    if (first !== "Confirm") {
      await page.keyboard.press("Enter");
      assert.deepEqual(await dialogs(page), [beneath], name);
      assert.deepEqual([await lineup(page), await dirtyCount(page)], before, name);
    }
    assert.deepEqual(errors, [], name);
    await page.close();
  }
});

test("Escape answers Decline and leaves the settings dialog open; a second Escape closes the dialog", async () => {
  const cases = [
    { name: "Remove", open: (page) => page.click("#module1").then(() => page.click("#removeModBtn")) },
    {
      name: "unaccepted changes",
      open: async (page) => {
        await page.click("#module2");
        await page.fill("#term1", "7");
        await closeBox(page, "module_alert");
      },
      kept: { selector: "#term1", value: "7" },
    },
  ];
  for (const { name, open, kept } of cases) {
    const { page } = await openPage();
    await twoModules(page);
    const before = await lineup(page);
    await open(page);
    assert.deepEqual(await dialogs(page), ["module_alert", "confirm_alert"], name);
    await page.keyboard.press("Escape");
    assert.deepEqual(await dialogs(page), ["module_alert"], name);
    if (kept) assert.equal(await page.inputValue(kept.selector), kept.value, name);
    assert.deepEqual(await lineup(page), before, name);
    await page.keyboard.press("Escape");
    assert.deepEqual(await dialogs(page), [], name);
    await page.close();
  }
});

test("by keyboard alone: Decline gives the focus back, Confirm replaces once and leaves no confirmation", async () => {
  const { page } = await openPage();
  await twoModules(page);
  await page.click("#module1");
  await page.selectOption("#module_alert #modpick", "HV1-DO8-24N");
  await page.click("#module_alert #addModBtn");
  await page.keyboard.press("Enter");
  assert.deepEqual(await focused(page), { text: "Replace Module", dialog: "module_alert" });
  assert.deepEqual(await dialogs(page), ["module_alert"]);
  await page.keyboard.press("Enter");
  await page.keyboard.press("Tab");
  const before = await dirtyCount(page);
  await page.keyboard.press("Enter");
  assert.deepEqual(await dialogs(page), ["module_alert"]);
  assert.equal(await page.textContent("#module_alert .alert-banner"), "Slot 1: HV1-DO8-24N");
  assert.equal((await focused(page)).dialog, "module_alert");
  assert.deepEqual(await lineup(page), ["HV1-DO8-24N", "HV1-AO4-VI", null, null]);
  assert.equal(await dirtyCount(page), before + 1);
  await page.close();
});

test("a slot's access key opens its settings only while no dialog is open", async () => {
  const { page } = await openPage();
  await twoModules(page);
  const banners = () => page.$$eval(".alert .alert-banner", (nodes) => nodes.map((node) => node.textContent));
  await accessKey(page, "2");
  assert.deepEqual(await banners(), ["Slot 2: HV1-AO4-VI"]);
  await accessKey(page, "1");
  assert.deepEqual(await banners(), ["Slot 2: HV1-AO4-VI"]);
  await page.click("#saveModSettingsBtn");
  await accessKey(page, "1");
  assert.deepEqual(await dialogs(page), ["module_alert", "confirm_alert"]);
  assert.equal((await focused(page)).dialog, "confirm_alert");
  await page.close();
});

test("a dialog opened over another takes the focus, and Tab walks only its controls", async () => {
  const { page } = await openPage();
  await replaceSavedModule(page);
  await page.click("#module_alert button:text-is('View Discovery')");
  assert.deepEqual(await dialogs(page), ["module_alert", "discovery_alert"]);
  assert.equal((await focused(page)).dialog, "discovery_alert");
  const walk = [];
  for (let i = 0; i < 3; i++) {
    await page.keyboard.press("Tab");
    walk.push(await focused(page));
  }
  assert.deepEqual(walk, [
    { text: "Replace Module", dialog: "discovery_alert" },
    { text: "Replace Module", dialog: "discovery_alert" },
    { text: "Replace Module", dialog: "discovery_alert" },
  ]);
  await page.keyboard.press("Enter");
  assert.deepEqual(await focused(page), { text: "Decline", dialog: "confirm_alert" });
  await page.close();
});
