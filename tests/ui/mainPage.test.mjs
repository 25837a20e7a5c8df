// The main page in Chromium: it loads under the policy, publishes its globals, brings up the empty
// lineup, opens its hover menus and lays out the bar, the lineup area and the footer.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openMainPage, useBrowser } from "./harness.mjs";

useBrowser();

const box = (page, selector) => page.$eval(selector, (node) => node.getBoundingClientRect().toJSON());
const style = (page, selector, property) => page.$eval(selector, (node, name) => getComputedStyle(node)[name], property);

test("the fresh page shows the adapter, an empty supply, the end cap in slot 1 and no legend", async () => {
  const { page, errors } = await openMainPage();
  assert.equal(await page.title(), "HalQJ");
  assert.equal(await style(page, "#loading-background", "display"), "none");
  assert.equal(await page.locator("#cpu svg").count(), 1);
  assert.equal(await page.$eval("#powersupply", (node) => node.childElementCount), 0);
  assert.equal(await page.locator("#module1 #addSign").count(), 1);
  assert.equal(await page.$eval("#addSign", (node) => getComputedStyle(node).opacity), "0.7");
  const empty = await page.$$eval("[id^=module]", (nodes) =>
    nodes.filter((node) => /^module[2-8]$/.test(node.id)).map((node) => node.childElementCount),
  );
  assert.deepEqual(empty, [0, 0, 0, 0, 0, 0, 0]);
  assert.equal(await style(page, "#hwLegend", "display"), "none");
  const legend = await page.$$eval("#hwLegend .legend-entry", (nodes) => nodes.map((node) => node.textContent));
  assert.deepEqual(legend, [
    "Why is a CPU or IO Module Highlighted?",
    "Module Edited",
    "Module Error",
    "MST set",
    "Module Mismatch",
    "Module Discovered",
  ]);
  assert.equal(await page.$eval("#cleanItem", (node) => node.classList.contains("disabled-div")), false);
  assert.equal(await page.evaluate(() => window.dm.hardwareHandler === window.qjBase), true);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the page globals are reachable from a classic script", async () => {
  const { page } = await openMainPage();
  const seen = await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent =
      "window.__seen = [typeof hw, typeof HardwareHandler, typeof getModule, typeof parseSettingsFile," +
      " typeof applySettingsToHardware, getModuleId('cpus', 'HV1-QJ'), typeof VXT_Form, typeof buildToolTip," +
      " qjBase === hwInstance, qjBase.getCPUName(), hw.hw === qjBase];";
    document.head.append(script);
    return window.__seen;
  });
  assert.deepEqual(seen, ["object", "function", "function", "function", "function", "0x7800FF81", "function", "function", true, "HV1-QJ", true]);
  await page.close();
});

test("resting the pointer on a menu head opens its menu", async () => {
  const { page } = await openMainPage();
  const menus = [
    { head: "Edit", items: [["cleanItem", "Remove All Modules"]] },
    {
      head: "IO Map",
      items: [
        ["ioMapItem", "Show IO Map"],
        ["ioPdf", "⤓ IO Map (pdf)"],
        ["ioCsv", "⤓ IO Map (csv)"],
        ["ioMd", "⤓ IO Map (md)"],
        ["ioTxt", "⤓ IO Map (txt)"],
      ],
    },
  ];
  for (const { head, items } of menus) {
    const [firstId] = items[0];
    assert.equal(await page.isVisible(`#${firstId}`), false, head);
    await page.hover(`.nav_button:text-is("${head}")`);
    for (const [id, text] of items) {
      assert.equal(await page.isVisible(`#${id}`), true, id);
      assert.equal(await page.textContent(`#${id}`), text);
    }
    const panel = await box(page, `#${firstId}`);
    assert.equal(Math.round(panel.width), 150);
    await page.mouse.move(640, 600);
    assert.equal(await page.isVisible(`#${firstId}`), false, head);
  }
  await page.close();
});

test("Show IO Map opens the map dialog and changes nothing", async () => {
  const { page, errors } = await openMainPage();
  await page.hover('.nav_button:text-is("IO Map")');
  await page.click("#ioMapItem");
  assert.equal(await page.locator("#map_alert").count(), 1);
  assert.equal(await page.evaluate(() => window.qjBase.getMaxSlotWithModule()), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test("layout at 1280 x 800: the bar, the lineup area with its headings, and the footer logo", async () => {
  const { page } = await openMainPage();
  const bar = await box(page, "#topMenu");
  assert.deepEqual([bar.top, bar.height, bar.width], [0, 40, 1280]);
  assert.equal(await style(page, "#topMenu", "backgroundColor"), "rgb(25, 66, 28)");
  assert.equal(await style(page, "#topMenu", "color"), "rgb(255, 255, 255)");
  const texts = await page.$$eval("#topMenu .nav_button, #topMenu .title", (nodes) => nodes.map((node) => node.textContent.trim()));
  assert.deepEqual(texts, ["Edit", "IO Map", "System Configuration"]);
  const logo = await box(page, '#topMenu img[alt="Halvern logo"]');
  assert.ok(logo.height >= 30 && logo.bottom <= 40, JSON.stringify(logo));
  assert.equal(Math.round(1280 - logo.right), 15);
  const area = await box(page, "#main-index");
  assert.deepEqual([area.top, area.height], [40, 680]);
  assert.equal(await style(page, "#main-index", "backgroundColor"), "rgb(166, 169, 172)");
  const headings = await page.$$eval("#cfgContainer .module-entry > h2", (nodes) => nodes.map((node) => node.textContent));
  assert.deepEqual(headings, ["PS", "QJ", "1", "2", "3", "4", "5", "6", "7", "8"]);
  // The headings sit in one row, left to right, inside the grey area.
  const xs = await page.$$eval("#cfgContainer .module-entry > h2", (nodes) => nodes.map((node) => node.getBoundingClientRect()));
  assert.ok(xs.every((rect, i) => i === 0 || (rect.left > xs[i - 1].left && rect.top === xs[0].top)));
  assert.ok(xs[0].top > area.top && xs[9].right < area.right);
  assert.equal(await page.isVisible('img[alt="vextorn logo"]'), true);
  const footer = await box(page, 'img[alt="vextorn logo"]');
  assert.ok(footer.right <= 1280 && footer.left > 1280 / 2, JSON.stringify(footer));
  for (const [width, visible] of [[1025, true], [1024, false], [800, false]]) {
    await page.setViewportSize({ width, height: 800 });
    assert.equal(await page.isVisible('img[alt="vextorn logo"]'), visible, String(width));
  }
  await page.close();
});

test("the preload list names every page module the page loads, and only those", async () => {
  const { page, errors } = await openMainPage();
  const { preloaded, entries, loaded } = await page.evaluate(() => {
    const paths = (selector, attribute) =>
      [...document.querySelectorAll(selector)].map((node) => new URL(node.getAttribute(attribute), location.href).pathname.slice(1));
    return {
      preloaded: paths('link[rel="modulepreload"]', "href"),
      entries: paths('script[type="module"]', "src"),
      loaded: performance
        .getEntriesByType("resource")
        .map((entry) => new URL(entry.name).pathname.slice(1))
        .filter((path) => /\.m?js$/.test(path) && !path.startsWith("js/Libraries/")),
    };
  });
  const imported = [...new Set(loaded)].filter((path) => !entries.includes(path)).sort();
  assert.deepEqual([...preloaded].sort(), imported);
  assert.deepEqual(errors, []);
  await page.close();
});
