// The resolved copy of a drawing for the PDF route: no per-cent or "px" value, no <use>, no outside
// address left, the same geometry as the drawing on screen, and svg2pdf.js places it.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { GALLERY_MOUNTS, openGallery, origin, useBrowser } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, "../..");
let page;

useBrowser({ mounts: GALLERY_MOUNTS });

before(async () => {
  ({ page } = await openGallery());
  await page.evaluate(() => {
    // Every kind, at the sizes the lineup, the dialogs and the report use.
    window.kinds = () => {
      const { D, C } = window;
      const record = (code) => C.getModule("HV1", code);
      const io = (code, w, h, slot, suffix) => {
        const r = record(code);
        return D.createHV1SVG(w, h, code, r.labels, r.shortDesc, r.type, slot, r.groups, suffix);
      };
      const sim = C.getModule("HV1", "HV1-SWITCHBOX");
      const icons = new D.ICON_GENERATOR();
      return {
        module: io("HV1-DC8-8", "100", "500", 0),
        moduleLineup: io("HV1-AI4-VI", "60", "320", 3, null),
        simulator: D.createHV1SIMSVG("100", "500", "HV1-SWITCHBOX", sim.labels, sim.shortDesc, sim.type, 0, sim.groups),
        adapter: D.createHV1QJSVG(120),
        supply: D.createHV1PSSVG(100, 320, "HV1-MAINS48", C.getPowerSupply("HV1", "HV1-MAINS48").wireDesc),
        endCap: D.createHV1EndConnector("60", "320", true, "addSign"),
        strip: D.createInsertionIcon("30", "320", "green", 0.7),
        icons: icons.createIconGroup(40, 40, [icons.createErrorIcon, icons.createDiscoverIcon, icons.createEditIcon]),
        exit: icons.createExitIcon(20, 20, "alertExit"),
      };
    };
  });
});

test("the copy of every kind has no per-cent or px value, no <use> and no outside address", async () => {
  const seen = await page.evaluate(async () => {
    const report = {};
    for (const [kind, svg] of Object.entries(window.kinds())) {
      const before = svg.outerHTML;
      const copy = await window.D.resolveForPdf(svg);
      const all = [copy, ...copy.querySelectorAll("*")];
      const ids = new Set(all.map((e) => e.id).filter(Boolean));
      const values = all.flatMap((e) => [...e.attributes].map((a) => [a.name, a.value]));
      report[kind] = {
        unchanged: svg.outerHTML === before,
        originalHadUnits: /%|\dpx/.test(before),
        percent: values.filter(([, v]) => v.includes("%")),
        pixels: values.filter(([, v]) => /\dpx\b/.test(v)),
        uses: copy.getElementsByTagName("use").length,
        hrefs: values.filter(([n, v]) => /href$/.test(n) && !v.startsWith("data:")),
        dangling: values.filter(([, v]) => /url\(#([^)]+)\)/.test(v) && !ids.has(v.match(/url\(#([^)]+)\)/)[1])),
        size: [copy.getAttribute("width"), copy.getAttribute("height")],
      };
    }
    return report;
  });
  const sizes = {
    module: ["100", "500"], moduleLineup: ["60", "320"], simulator: ["100", "500"], adapter: ["120", "480"],
    supply: ["100", "320"], endCap: ["60", "320"], strip: ["30", "320"], icons: ["40", "40"], exit: ["20", "20"],
  };
  for (const [kind, r] of Object.entries(seen)) {
    assert.deepEqual(
      [r.unchanged, r.percent, r.pixels, r.uses, r.hrefs, r.dangling, r.size],
      [true, [], [], 0, [], [], sizes[kind]],
      kind,
    );
  }
  // The cases that carry units on screen really had some to resolve.
  for (const kind of ["module", "moduleLineup", "simulator", "adapter", "supply", "endCap", "strip"]) {
    assert.equal(seen[kind].originalHadUnits, true, kind);
  }
});

test("the copy draws every element where the screen drawing has it", async () => {
  const mismatches = await page.evaluate(async () => {
    const out = [];
    for (const [kind, svg] of Object.entries(window.kinds())) {
      const copy = await window.D.resolveForPdf(svg);
      for (const element of [svg, copy]) {
        element.style.position = "absolute";
        element.style.left = "0px";
        element.style.top = "0px";
        document.body.append(element);
      }
      // The copy keeps the tree's shape, a <use> becoming a group at its place: the same child
      // index path finds an element's counterpart.
      const counterpart = (element) => {
        const steps = [];
        for (let e = element; e !== svg; e = e.parentElement) steps.unshift([...e.parentElement.children].indexOf(e));
        return steps.reduce((e, i) => e?.children[i], copy);
      };
      for (const element of svg.querySelectorAll("*")) {
        if (element.closest("defs")) continue;
        const twin = counterpart(element);
        const a = element.getBoundingClientRect();
        const b = twin?.getBoundingClientRect();
        const off = b ? Math.max(...["left", "top", "width", "height"].map((k) => Math.abs(a[k] - b[k]))) : Infinity;
        if (off > 0.01 || (a.width === 0 && element.localName !== "g")) out.push([kind, element.localName, twin?.localName, off]);
      }
      svg.remove();
      copy.remove();
    }
    return out;
  });
  assert.deepEqual(mismatches, []);
});

test("images become data addresses of the served files", async () => {
  const seen = await page.evaluate(async () => {
    const copy = await window.D.resolveForPdf(window.D.createHV1QJSVG(120));
    return [...copy.querySelectorAll("image")].map((i) => i.getAttributeNS("http://www.w3.org/1999/xlink", "href"));
  });
  const logo = readFileSync(path.join(repository, "dist/QJ_Desktop/images/vextorn_logo.png")).toString("base64");
  const wordmark = readFileSync(path.join(repository, "dist/QJ_Desktop/images/halLogoBlack.svg")).toString("base64");
  assert.deepEqual(seen, [`data:image/png;base64,${logo}`, `data:image/svg+xml;base64,${wordmark}`]);
});

test("an image that cannot be read rejects with its address and the reason", async () => {
  const cases = [
    ["/tests/ui/missing.png", `Cannot load ${origin()}/tests/ui/missing.png: 404`],
    // The page server answers an unknown page path with the main page.
    ["../../images/missing.png", `Cannot load ${origin()}/images/missing.png: not an image (text/html)`],
  ];
  for (const [href, expected] of cases) {
    const message = await page.evaluate(async (href) => {
      const svg = window.D.createHV1QJSVG(120);
      svg.querySelector("image").setAttributeNS("http://www.w3.org/1999/xlink", "xlink:href", href);
      try {
        await window.D.resolveForPdf(svg);
        return null;
      } catch (error) {
        return error.message;
      }
    }, href);
    assert.equal(message, expected, href);
  }
});

test("svg2pdf.js places the resolved drawings into a PDF with their texts", async () => {
  for (const file of ["jspdf/dist/jspdf.umd.min.js", "svg2pdf.js/dist/svg2pdf.umd.min.js"]) {
    await page.addScriptTag({ content: readFileSync(path.join(repository, "node_modules", file), "utf8") });
  }
  const bytes = await page.evaluate(async () => {
    const doc = new window.jspdf.jsPDF({ unit: "pt", format: "a4" });
    const kinds = window.kinds();
    let x = 20;
    for (const kind of ["adapter", "module", "simulator", "supply", "icons"]) {
      const svg = kinds[kind];
      const width = Number(svg.getAttribute("width"));
      const copy = await window.D.resolveForPdf(svg);
      await doc.svg(copy, { x, y: 70, width, height: Number(svg.getAttribute("height")) });
      x += width + 10;
    }
    return [...new Uint8Array(doc.output("arraybuffer"))];
  });
  const folder = mkdtempSync(path.join(os.tmpdir(), "qj-drawings-pdf-"));
  const pdf = path.join(folder, "drawings.pdf");
  writeFileSync(pdf, Buffer.from(bytes));
  const text = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
  for (const expected of ["HV1-QJ", "ETHERNET", "RUN", "STOP", "HV1-DC8-8", "SW8", "100-240V 48VA", "AC(N)"]) {
    assert.ok(text.includes(expected), `${expected} in the PDF text`);
  }
  if (process.env.QJ_SHOW_PDF) console.log(`PDF written to ${pdf}`);
});
