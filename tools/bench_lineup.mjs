// Times a click on Add Module or on Insert's Confirm to the redrawn lineup, in a full 8-module
// lineup, in Debian's headless Chromium serving dist/ as the page tests do.
// Usage: node tools/bench_lineup.mjs [rounds]
/* global window, document, requestAnimationFrame -- the timed part runs in the page */
import { serveFrontEnd, launchBrowser, stubBridgeScript } from "../tests/ui/harness.mjs";
import { FULL_LINEUP as LINEUP } from "../tests/js/support/lineup.mjs";

const ROUNDS = Number(process.argv[2] ?? 60);

const server = await serveFrontEnd();
const browser = await launchBrowser();
const page = await browser.browser.newPage({ viewport: { width: 1280, height: 800 } });
await page.addInitScript(stubBridgeScript);
await page.goto(`${server.origin}/index.html`);
await page.waitForFunction(() => window.qjBase && document.getElementById("loading-background").style.display === "none");

// In the page: the click is dispatched and timed to the end of its handler (model change and
// redraw, plus the settings dialog that Add opens), and to the next painted frame.
const results = await page.evaluate(
  async ({ rounds, lineup }) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const closeDialogs = () => document.querySelectorAll(".alert").forEach((node) => node.remove());
    const fill = () => {
      window.hw.cleanModules();
      lineup.forEach((code, i) => window.qjBase.setModule(i + 1, code));
      window.qjBase.displayModules();
      closeDialogs();
    };
    const time = async (prepare, target) => {
      const handler = [];
      const painted = [];
      for (let i = 0; i < rounds; i++) {
        prepare();
        await frame();
        const button = target();
        const start = performance.now();
        button.click();
        handler.push(performance.now() - start);
        await frame();
        painted.push(performance.now() - start);
        closeDialogs();
      }
      return { handler, painted };
    };
    const add = await time(
      () => {
        fill();
        window.hw.removeModuleFromLineup(8);
        document.getElementById("module8").click();
        document.getElementById("modpick").value = lineup[7];
      },
      () => document.getElementById("addModBtn"),
    );
    const insert = await time(
      () => {
        fill();
        document.getElementById("module3left").click();
        document.getElementById("modpick").value = "HV1-DO8-24P";
        document.getElementById("insertModBtn").click();
      },
      () => [...document.querySelectorAll("#confirm_alert button")].find((node) => node.textContent === "Confirm"),
    );
    fill();
    const redraw = [];
    for (let i = 0; i < rounds; i++) {
      const start = performance.now();
      window.qjBase.displayModules();
      redraw.push(performance.now() - start);
    }
    const full = [...Array(8).keys()].every((i) => window.qjBase.getModuleName(i + 1) != null);
    return { add, insert, redraw, full };
  },
  { rounds: ROUNDS, lineup: LINEUP },
);

const sorted = (list) => [...list].sort((a, b) => a - b);
const median = (list) => sorted(list)[Math.floor(list.length / 2)];
const p95 = (list) => sorted(list)[Math.min(list.length - 1, Math.floor(list.length * 0.95))];
const ms = (value) => `${value.toFixed(2)} ms`;
console.log(`Chromium ${browser.browser.version()}, ${ROUNDS} rounds, lineup full afterwards: ${results.full}`);
for (const [name, { handler, painted }] of [
  ["Add Module (slot 8, opens the settings dialog)", results.add],
  ["Insert Module > Confirm (slot 3, drops slot 8)", results.insert],
]) {
  console.log(`${name}: handler median ${ms(median(handler))}, p95 ${ms(p95(handler))}; to next frame median ${ms(median(painted))}, p95 ${ms(p95(painted))}`);
}
console.log(`redraw alone (displayModules): median ${ms(median(results.redraw))}, p95 ${ms(p95(results.redraw))}`);
await browser.close();
await server.close();
