// The main page in Chromium: it loads under the policy, publishes its globals, binds the host
// events and closes itself when the host asks.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serveFrontEnd, launchBrowser, stubBridgeScript } from "./harness.mjs";

let server;
let browser;

before(async () => {
  server = await serveFrontEnd();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openMainPage() {
  const page = await browser.browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.addInitScript(stubBridgeScript);
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.getElementById("bridge-status").dataset.state !== "connecting");
  return { page, errors };
}

test("the page starts without errors and the bridge answers", async () => {
  const { page, errors } = await openMainPage();
  assert.equal(await page.textContent("#bridge-status"), "ready (0 recent files)");
  const listened = await page.evaluate(() =>
    window.__bridgeCalls.filter((call) => call.name === "event.listen").map((call) => call.args.event).sort(),
  );
  assert.deepEqual(listened, ["autosave-found", "close-requested", "menu", "recents-loaded"]);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the page globals are reachable from a classic script", async () => {
  const { page } = await openMainPage();
  const seen = await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent =
      "window.__seen = [typeof hw, typeof HardwareHandler, typeof getModule, typeof parseSettingsFile," +
      " typeof applySettingsToHardware, getModuleId('cpus', 'HV1-QJ')];";
    document.head.append(script);
    return window.__seen;
  });
  assert.deepEqual(seen, ["object", "function", "function", "function", "function", "0x7800FF81"]);
  await page.close();
});

test("host events reach the page and a close request destroys the window", async () => {
  const { page } = await openMainPage();
  await page.evaluate(() => {
    window.__emit("menu", "file/validate");
    window.__emit("close-requested", null);
  });
  const items = await page.$$eval("#event-log li", (nodes) => nodes.map((node) => node.textContent));
  assert.deepEqual(items, ['menu: "file/validate"', "close-requested: null"]);
  const destroyed = await page.evaluate(() => window.__bridgeCalls.some((call) => call.name === "window.destroy"));
  assert.equal(destroyed, true);
  await page.close();
});

test("a failing bridge is shown, not hidden", async () => {
  const page = await browser.browser.newPage();
  await page.addInitScript(stubBridgeScript);
  await page.addInitScript(() => {
    window.__bridgeAnswers = {};
  });
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.getElementById("bridge-status").dataset.state === "failed");
  assert.equal(await page.textContent("#bridge-status"), "failed: Command load_recents not found");
  await page.close();
});
