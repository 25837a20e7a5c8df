// The build step that serves the main page's module scripts as one bundle.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { BUNDLE_KEY, bundlePage, splitPage } from "../../../tools/bundle_page.mjs";

const frontend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../../dist/QJ_Desktop");

test("splitPage keeps the module order and puts the bundle where the first module script was", () => {
  const html = [
    "<head>",
    "  <!-- The whole module graph is fetched at once. -->",
    '  <link rel="modulepreload" href="js/a.mjs">',
    '  <script src="js/Libraries/lib.js"></script>',
    '  <link rel="stylesheet" href="css/a.css">',
    '  <script type="module" src="js/b.mjs"></script>',
    '  <script type="module" src="js/a.mjs"></script>',
    "</head>",
    "",
  ].join("\n");
  const { modules, page } = splitPage(html);
  assert.deepEqual(modules, ["js/b.mjs", "js/a.mjs"]);
  assert.equal(
    page,
    [
      "<head>",
      '  <script src="js/Libraries/lib.js"></script>',
      '  <link rel="stylesheet" href="css/a.css">',
      `  <script type="module" src="${BUNDLE_KEY}"></script>`,
      "</head>",
      "",
    ].join("\n"),
  );
  assert.throws(() => splitPage("<head></head>"), /no module scripts/);
});

test("the bundled main page evaluates its blocks in the page's order", async () => {
  const out = mkdtempSync(path.join(tmpdir(), "qj-bundle-"));
  try {
    const { modules, html, bundle, inputs } = await bundlePage(frontend, out);
    const source = readFileSync(path.join(frontend, "index.html"), "utf8");
    assert.deepEqual(modules, [...source.matchAll(/<script type="module" src="([^"]+)">/g)].map((m) => m[1]));
    const page = readFileSync(html, "utf8");
    assert.equal([...page.matchAll(/<script type="module"/g)].length, 1);
    assert.doesNotMatch(page, /modulepreload/);
    // Every block is in the bundle; a block that an earlier one imports runs where it is first
    // imported, as it does in the page. The bring-up's block runs last.
    const parts = inputs.filter((file) => file.startsWith(frontend + path.sep)).map((file) => path.relative(frontend, file));
    for (const file of modules) assert.ok(parts.includes(file), file);
    assert.equal(parts.filter((file) => file !== "index.html").at(-1), "js/startPage.mjs");
    assert.ok(parts.indexOf("js/hw/publishGlobals.mjs") < parts.indexOf("js/Desktop/bootstrap.mjs"));
    const code = readFileSync(bundle, "utf8");
    assert.doesNotMatch(code, /^\s*import\s|[;}]import\s*[{"*]/m);
    assert.match(code, /function markDirty\(/);
    const manifest = readFileSync(path.join(out, "manifest.txt"), "utf8");
    assert.match(manifest, new RegExp(`^${html} index\\.html$`, "m"));
    assert.match(manifest, new RegExp(`^${bundle} js/page\\.bundle\\.mjs$`, "m"));
    // The documentation pages hold their sheet, which the table then leaves out.
    assert.match(manifest, /^- docs\/docs\.css$/m);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
});
