// The two documentation pages in Chromium: both take their look from the one shared style sheet,
// which each holds inline, under the program's policy, at every address form the program serves
// them under.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openAddress, useBrowser } from "./harness.mjs";
import { PRODUCT } from "../../dist/QJ_Desktop/js/product.mjs";

useBrowser();

// The page at `address`, with every request it makes and every error it reports.
async function openDocs(address) {
  const requests = [];
  const setUp = (page) => page.on("request", (request) => requests.push(new URL(request.url()).pathname));
  const { page, errors } = await openAddress(address, { viewport: { width: 900, height: 800 }, setUp });
  return { page, requests, errors };
}

const PAGES = [
  ["/docs/quick-start.html", "/docs/quick-start.html", "Quick Start"],
  ["/docs/release-notes.html", "/docs/release-notes.html", "Release Notes"],
  // The fall-back forms of the page server: without ".html" and with a trailing slash.
  ["/docs/quick-start", "/docs/quick-start", "Quick Start"],
  ["/docs/release-notes/", "/docs/release-notes/", "Release Notes"],
];

test("quick-start and release-notes request nothing but themselves: #f7f7f4 page, #19421c band, green table heads", async () => {
  for (const [address, first, subtitle] of PAGES) {
    const { page, requests, errors } = await openDocs(address);
    assert.deepEqual(requests, [first], address);
    assert.deepEqual(errors, [], address);
    assert.equal(await page.$eval(".subtitle", (node) => node.textContent), subtitle, address);
    // The product data as the build fills it in.
    assert.equal(await page.title(), `${PRODUCT.name} ${PRODUCT.version} ${subtitle}`, address);
    const looks = await page.evaluate(() => {
      const style = (selector, name) => getComputedStyle(document.querySelector(selector))[name];
      return {
        sheets: document.styleSheets.length,
        inline: document.querySelectorAll("style").length,
        owner: document.styleSheets[0].ownerNode.localName,
        loaded: document.querySelectorAll("link, script, img").length,
        background: style("body", "backgroundColor"),
        band: style(".band", "backgroundColor"),
        width: style(".page", "maxWidth"),
        heading: style("h2", "color"),
        font: style("body", "fontSize"),
      };
    });
    assert.deepEqual(looks, {
      sheets: 1, inline: 1, owner: "style", loaded: 0, background: "rgb(247, 247, 244)", band: "rgb(25, 66, 28)", width: "820px", heading: "rgb(25, 66, 28)", font: "16px",
    }, address);
    if (address.includes("quick-start")) {
      assert.equal(await page.$eval("th", (node) => getComputedStyle(node).backgroundColor), "rgb(25, 66, 28)");
      assert.equal(await page.$eval("tbody tr:nth-child(2)", (node) => getComputedStyle(node).backgroundColor), "rgb(243, 248, 242)");
      assert.equal(await page.locator(`a[href="${PRODUCT.docsAddress}"]`).count(), 2);
    }
    await page.close();
  }
});

test("the quick start's Getting started names the three answers of the close prompt", async () => {
  const { page, errors } = await openDocs("/docs/quick-start.html");
  const text = await page.$eval("h2:has(+ ol) + ol + p", (node) => node.textContent);
  assert.match(text, /^Closing the window with unsaved changes offers Save, Discard or Cancel\. /);
  assert.deepEqual(errors, []);
  await page.close();
});
