// Every dialog's controls can be clicked at the window sizes the program is used at: fully inside
// the dialog box and the viewport and hit at their centre and corners without scrolling down to
// 1024 x 700, and at smaller sizes at least reachable by scrolling (nothing pushed off to the left
// or top where no scroll bar reaches). The dialogs are opened through the lineup as a user would.
/* global qjBase */
import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, promoteLineup } from "./dialogs.helpers.mjs";
import { useBrowser } from "./harness.mjs";

useBrowser();

// [width, height, what must hold]; 1280 x 800 is the main window's default size, and the program's
// page is a little lower than its window (the menu bar), hence the 770 high rows.
const SIZES = [
  [1280, 800, "in view"],
  [1280, 770, "in view"],
  [1024, 700, "in view"],
  [1024, 670, "in view"],
  [800, 600, "reachable"],
  [800, 570, "reachable"],
];

const CLOSE = ".closebtn";
const DISCOVERY_AREA = ".alert-content > div:last-child";

// Runs in the page: what is wrong with each control of the dialog `id`. "in view": the control lies
// inside the dialog box and the viewport as the dialog opened, and its centre and the points 1 px
// inside each corner hit it. "reachable": the same once it is scrolled to, where only containers that
// offer a scroll bar in that direction may have moved.
function controlProblems([id, selectors, mode]) {
  const problems = [];
  // The four corners 1 px inside the control's outline: a rounded corner is hit only inside its
  // arc, so its point lies 1 px inside the arc on the diagonal.
  const corners = (node, r) => {
    const style = getComputedStyle(node);
    const radius = (value, size) => {
      const [first, second = first] = value.split(" ");
      const length = (text, whole) => (text.endsWith("%") ? (parseFloat(text) / 100) * whole : parseFloat(text) || 0);
      return [length(first, r.width), length(second, r.height)].map((v, i) => Math.min(v, size[i] / 2));
    };
    const inset = (value) => radius(value, [r.width, r.height]).map((v) => 1 + v * (1 - Math.SQRT1_2));
    const [tl, tr, bl, br] = ["TopLeft", "TopRight", "BottomLeft", "BottomRight"].map((c) => inset(style[`border${c}Radius`]));
    return [
      [r.left + tl[0], r.top + tl[1]],
      [r.right - tr[0], r.top + tr[1]],
      [r.left + bl[0], r.bottom - bl[1]],
      [r.right - br[0], r.bottom - br[1]],
    ];
  };
  // A radio button's own label selects it as well.
  const hits = (node, x, y) => {
    const hit = document.elementFromPoint(x, y);
    return node.contains(hit) || hit?.closest("label")?.control === node;
  };
  for (const selector of selectors) {
    const node = document.querySelector(`#${id} ${selector}`);
    if (!node) {
      problems.push(`${selector}: missing`);
      continue;
    }
    if (mode === "reachable") {
      node.scrollIntoView({ block: "nearest", inline: "nearest" });
      for (let up = node.parentElement; up; up = up.parentElement) {
        const style = getComputedStyle(up);
        const scrolls = (overflow) => overflow === "auto" || overflow === "scroll";
        if ((up.scrollLeft !== 0 && !scrolls(style.overflowX)) || (up.scrollTop !== 0 && !scrolls(style.overflowY))) {
          problems.push(`${selector}: reached only by moving a container without a scroll bar`);
        }
      }
    }
    const box = node.closest(".alert-box").getBoundingClientRect();
    const r = node.getBoundingClientRect();
    const where = `[${Math.round(r.left)}, ${Math.round(r.top)}, ${Math.round(r.right)}, ${Math.round(r.bottom)}]`;
    const limits = {
      left: Math.max(box.left, 0),
      top: Math.max(box.top, 0),
      right: Math.min(box.right, innerWidth),
      bottom: Math.min(box.bottom, innerHeight),
    };
    if (r.width === 0 || r.height === 0) problems.push(`${selector}: not shown`);
    else if (r.left < limits.left || r.top < limits.top || r.right > limits.right || r.bottom > limits.bottom) {
      problems.push(`${selector} ${where}: outside the box or viewport`);
    } else {
      const points = [[(r.left + r.right) / 2, (r.top + r.bottom) / 2], ...corners(node, r)];
      const missed = points.filter(([x, y]) => !hits(node, x, y));
      if (missed.length) problems.push(`${selector} ${where}: covered at ${missed.map((p) => p.map(Math.round).join(",")).join(" ")}`);
    }
  }
  return problems;
}

const press = (page, selector) =>
  page.evaluate((s) => {
    const node = document.querySelector(s);
    if (!node) throw new Error(`nothing to click at ${s}`);
    node.click();
  }, selector);

async function confirm(page) {
  await page.waitForSelector("#confirm_alert");
  await press(page, "#confirm_alert button.btn:not(.cancel-btn)");
}

// Opens every dialog the way a user reaches it and returns "dialog: problem" lines.
async function dialogProblems(page, mode) {
  const found = [];
  const check = async (label, id, selectors) => {
    await page.waitForSelector(`#${id}`);
    for (const problem of await page.evaluate(controlProblems, [id, selectors, mode])) found.push(`${label}: ${problem}`);
  };
  const closeAll = () => page.evaluate(() => document.querySelectorAll(".alert").forEach((dialog) => dialog.remove()));

  await press(page, "#module1");
  await check("picker from the end cap", "module_alert", ["#modpick", "#addModBtn", CLOSE]);
  await page.selectOption("#modPicker #modpick", "HV1-DI8-24N");
  await press(page, "#modPicker #addModBtn");
  await page.waitForSelector("#module_alert #modInfoContainer");
  await closeAll();
  // As after Save: the lineup of slot 1 becomes the discovered one.
  await promoteLineup(page);

  await press(page, "#module1left");
  await check("picker from a strip", "module_alert", ["#modpick", "#insertModBtn", "#addModBtn", CLOSE]);
  await page.selectOption("#modPicker #modpick", "HV1-AC8-2");
  await press(page, "#modPicker #addModBtn");
  await confirm(page);
  await page.waitForSelector("#module_alert #modInfoContainer");
  await check("settings of the largest module", "module_alert", [
    "#actionBtns",
    "#saveModSettingsBtn",
    "#resetModSettingsBtn",
    "#modpick",
    "#addModBtn",
    "#removeModBtn",
    "button[data-text='View the module page']",
    "button[data-text='View the discovered module at this slot']",
    CLOSE,
  ]);
  await press(page, "#module_alert button[data-text='View the discovered module at this slot']");
  await check("discovery from View Discovery", "discovery_alert", [DISCOVERY_AREA, "#replaceDiscModBtn", CLOSE]);
  await closeAll();

  await page.evaluate(() => {
    qjBase.loadModule(2, 0, "0x78FFFFF0", true);
    qjBase.displayModules();
  });
  await press(page, "#mod2_icon");
  await check("discovery of an unknown module", "discovery_alert", [DISCOVERY_AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  await closeAll();

  await press(page, "#module1");
  await press(page, "#module_alert #removeModBtn");
  await confirm(page);
  await press(page, "#mod1_icon");
  await check("discovery from the slot icon", "discovery_alert", [DISCOVERY_AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  await closeAll();
  await press(page, "#module1");
  await check("discovery from the end cap", "discovery_alert", [DISCOVERY_AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  await closeAll();

  await press(page, "#cpu");
  const radios = ["#modtcp", "#ethip"];
  const stopStates = ["#iooff", "#iohold", "#ioTerm", "#applyCommsButton", CLOSE];
  await check("adapter under ModbusTCP", "cpuAlert", [...radios, "#contig", "#notcontig", "#commtimeout", ...stopStates]);
  await press(page, "#ethip");
  await check("adapter under EtherNet/IP", "cpuAlert", [...radios, ...stopStates]);
  await closeAll();
  return found;
}

for (const [width, height, mode] of SIZES) {
  test(`at ${width} x ${height} every dialog's controls are ${mode}`, async () => {
    const { page, errors } = await openPage();
    await page.setViewportSize({ width, height });
    assert.deepEqual(await dialogProblems(page, mode), []);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
