// PDF report benchmark: the time to build the report of a full 8-module lineup, as the PDF export
// builds it (records, drawings, tables, bytes; no save dialog), in the program's web view (the
// end-to-end binary's `pdf-timing` scenario under Xvfb) and, for comparison, in Debian's Chromium.
// Usage: node tools/bench_pdf.mjs [BUILD_DIR] [ROUNDS] [RUNS]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { serveFrontEnd, launchBrowser, stubBridgeScript } from "../tests/ui/harness.mjs";
import { FULL_LINEUP as LINEUP } from "../tests/js/support/lineup.mjs";

/* global window -- the Chromium part runs inside the page */

const build = path.resolve(process.argv[2] ?? "build");
const rounds = Number(process.argv[3] ?? 10);
const runs = Number(process.argv[4] ?? 3);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// One program start: the first build (cold: first use of the library and the drawings) and the rest.
function programRun() {
  const home = mkdtempSync(path.join(tmpdir(), "qj-bench-pdf-"));
  try {
    const command = [path.join(build, "tests/qj_e2e_tests"), "--scenario=pdf-timing"];
    const wrapped = process.env.DISPLAY ? command : ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", ...command];
    const out = execFileSync(wrapped[0], wrapped.slice(1), {
      cwd: home,
      encoding: "utf8",
      env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "data"), QTWEBENGINE_DISABLE_SANDBOX: "1", QJ_PDF_ROUNDS: String(rounds) },
      stdio: ["ignore", "pipe", "ignore"],
    });
    const line = out.split("\n").find((text) => text.startsWith("PDF-MS "));
    const settled = JSON.parse(line.slice(7));
    if (!settled.ok) throw new Error(`pdf-timing failed: ${JSON.stringify(settled.value)}`);
    return settled.value.split(" ").map(Number);
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

async function chromiumRun() {
  const server = await serveFrontEnd();
  const browser = await launchBrowser();
  try {
    const page = await browser.browser.newPage();
    await page.addInitScript(stubBridgeScript);
    await page.goto(`${server.origin}/index.html`);
    await page.waitForFunction(() => window.VXT_PDF && window.qjBase, null, { timeout: 20000 });
    return await page.evaluate(
      async ({ codes, rounds }) => {
        codes.forEach((code, i) => window.qjBase.setModule(i + 1, code));
        window.hostBridge.dialog.save = async () => null;
        const times = [];
        for (let i = 0; i < rounds; i++) {
          const start = performance.now();
          await window.createIOFile();
          times.push(Math.round(performance.now() - start));
        }
        return times;
      },
      { codes: LINEUP, rounds },
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

function summary(label, all) {
  const first = all.map((times) => times[0]);
  const warm = all.flatMap((times) => times.slice(1));
  console.log(`${label}: first build ${median(first)} ms (median of ${first.length} starts, ${Math.min(...first)}-${Math.max(...first)}), ` +
    `later builds ${median(warm)} ms (median of ${warm.length}, ${Math.min(...warm)}-${Math.max(...warm)})`);
}

const program = [];
for (let i = 0; i < runs; i++) program.push(programRun());
summary("program (Qt WebEngine)", program);
const chromium = [];
for (let i = 0; i < runs; i++) chromium.push(await chromiumRun());
summary("Debian Chromium (headless)", chromium);
