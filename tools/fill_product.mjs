// The documentation pages as they are served: their sources write {{product.name}},
// {{product.version}} and {{product.docsAddress}} where the product data goes, and link their one
// style sheet, which the served page holds inline in place of the link, so that it loads nothing
// but itself. The build fills the served pages (tools/bundle_page.mjs) and the page UI harness fills
// what it serves, with this one function (fillPage).
import { readFileSync } from "node:fs";
import path from "node:path";
import { PRODUCT } from "../dist/QJ_Desktop/js/product.mjs";

const PLACEHOLDER = /\{\{([^{}]*)\}\}/g;
const ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

// The pages of the front-end folder that get the product data, by their key in the file table.
export function isFilledPage(key) {
  return /^docs\/[^/]+\.html$/.test(key);
}

// `html` with each placeholder replaced by its value as text, escaped for text and attributes alike.
export function fillProduct(html, product = PRODUCT) {
  return html.replace(PLACEHOLDER, (placeholder, name) => {
    const [, key] = /^product\.(\w+)$/.exec(name) ?? [];
    if (key === undefined || !Object.hasOwn(product, key)) throw new Error(`unknown placeholder ${placeholder}`);
    return product[key].replace(/[&<>"]/g, (c) => ESCAPES[c]);
  });
}

// The documentation pages' style sheet, by its key in the front-end folder, and a page's link to it.
export const DOCS_SHEET = "docs/docs.css";
const SHEET_LINK = `<link rel="stylesheet" href="/${DOCS_SHEET}">`;

// `html` with its one link to the sheet replaced by a <style> element holding `sheet` as it is.
export function inlineSheet(html, sheet) {
  // A <style> element's text is not markup: only "</style" can end it, so a sheet without it stays in.
  if (/<\/style/i.test(sheet)) throw new Error(`${DOCS_SHEET} holds "</style", which would end the page's <style> element`);
  const parts = html.split(SHEET_LINK);
  if (parts.length !== 2) throw new Error(`the page links ${DOCS_SHEET} ${parts.length - 1} times, not once`);
  return `${parts[0]}<style>${sheet}</style>${parts[1]}`;
}

// The documentation page `key` of the front-end folder as it is served: product data and sheet in.
export function fillPage(frontendDir, key) {
  const read = (file) => readFileSync(path.join(frontendDir, file), "utf8");
  return inlineSheet(fillProduct(read(key)), read(DOCS_SHEET));
}
