// The product data's one owner, js/product.mjs: the host's header, the page modules and the filled
// documentation pages all take name, version and documentation address from it, and nothing else
// in the program's sources writes them.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { PRODUCT } from "../../../dist/QJ_Desktop/js/product.mjs";
import { PRODUCT_NAME } from "../../../dist/QJ_Desktop/js/Desktop/documentManager.mjs";
import { ABOUT_TEXT, DOCS_ADDRESS } from "../../../dist/QJ_Desktop/js/Desktop/menuBindings.mjs";
import { fillPages } from "../../../tools/bundle_page.mjs";
import { fillProduct } from "../../../tools/fill_product.mjs";

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const OWNER = path.join(repository, "dist/QJ_Desktop/js/product.mjs");

function withTemp(body) {
  const folder = mkdtempSync(path.join(tmpdir(), "qj-product-"));
  try {
    return body(folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The host's product header as the build writes it from `file`, or the failed run.
function hostHeader(file, folder) {
  const header = path.join(folder, "product.hpp");
  const run = spawnSync("cmake", [`-DPRODUCT_FILE=${file}`, `-DHEADER=${header}`, "-P", "tools/product.cmake"], {
    cwd: repository,
    encoding: "utf8",
  });
  if (run.status !== 0) return { failure: run.stderr };
  const text = readFileSync(header, "utf8");
  const constant = (name) => new RegExp(`${name} = "([^"]*)";`).exec(text)?.[1];
  return { name: constant("kProductName"), version: constant("kProductVersion"), docsAddress: constant("kDocsAddress") };
}

test("host, page and documentation pages take the product data from its one owner", () => {
  assert.deepEqual(PRODUCT, {
    name: "Halvern QJ Designer",
    version: "1.0.4",
    docsAddress: "https://docs.halvern.example/hv1-qj/manual",
  });
  assert.equal(PRODUCT_NAME, PRODUCT.name);
  assert.equal(ABOUT_TEXT, `${PRODUCT.name}\n\nVersion ${PRODUCT.version}`);
  assert.equal(DOCS_ADDRESS, PRODUCT.docsAddress);
  withTemp((folder) => {
    assert.deepEqual(hostHeader(OWNER, folder), { ...PRODUCT });
    const pages = Object.fromEntries(fillPages(path.join(repository, "dist/QJ_Desktop"), folder).map(([file, key]) => [key, readFileSync(file, "utf8")]));
    assert.deepEqual(Object.keys(pages), ["docs/quick-start.html", "docs/release-notes.html"]);
    for (const [key, subtitle] of [["docs/quick-start.html", "Quick Start"], ["docs/release-notes.html", "Release Notes"]]) {
      const html = pages[key];
      assert.ok(html.includes(`<title>${PRODUCT.name} ${PRODUCT.version} ${subtitle}</title>`), key);
      assert.ok(html.includes(`<h1>${PRODUCT.name} ${PRODUCT.version}</h1>`), key);
      assert.ok(html.includes(`<strong>Version:</strong> ${PRODUCT.version}</span>`), key);
      assert.doesNotMatch(html, /\{\{|\}\}|hv1-qj\/specification/, key);
    }
    const links = [...pages["docs/quick-start.html"].matchAll(/<a href="https:\/\/docs\.[^"]*"[^>]*>([^<]*)<\/a>/g)];
    assert.deepEqual(links.map((link) => link[0].match(/href="([^"]*)"/)[1]), [PRODUCT.docsAddress, PRODUCT.docsAddress]);
    assert.deepEqual(links.map((link) => link[1]), [PRODUCT.docsAddress, "HV1-QJ specification document"]);
  });
});

test("a product file without one of its fields stops the host's configuration", () => {
  const owner = readFileSync(OWNER, "utf8");
  for (const key of Object.keys(PRODUCT)) {
    withTemp((folder) => {
      const file = path.join(folder, "product.mjs");
      writeFileSync(file, owner.replace(new RegExp(`^\\s*${key}: .*\\n`, "m"), ""));
      assert.match(hostHeader(file, folder).failure ?? "", new RegExp(`no \`${key}: `), key);
    });
  }
});

test("the fill sets each value as text and refuses a placeholder it does not know", () => {
  const product = { name: 'A & B <"C">', version: "2.0", docsAddress: "https://x.example/?a=1&b=2" };
  assert.equal(
    fillProduct('<a href="{{product.docsAddress}}">{{product.name}} {{product.version}}</a>', product),
    '<a href="https://x.example/?a=1&amp;b=2">A &amp; B &lt;&quot;C&quot;&gt; 2.0</a>',
  );
  for (const placeholder of ["{{product.date}}", "{{name}}", "{{product.constructor}}"]) {
    assert.throws(() => fillProduct(`<p>${placeholder}</p>`, product), /unknown placeholder/, placeholder);
  }
});

// Tests may pin the values they expect; the program's sources hold them once.
test("no source of the program but the owner writes the product's version, name or address", () => {
  const args = ["grep", "-l", "-I", "--untracked", "-F"];
  for (const value of Object.values(PRODUCT)) args.push("-e", value);
  const run = spawnSync("git", [...args, "--", "dist", "config", "packaging", "src", "CMakeLists.txt"], { cwd: repository, encoding: "utf8" });
  assert.ok(run.status === 0 || run.status === 1, run.stderr);
  assert.deepEqual(run.stdout.split("\n").filter(Boolean), ["dist/QJ_Desktop/js/product.mjs"]);
});
