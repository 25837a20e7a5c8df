// The product data filled into the documentation pages: their sources write {{product.name}},
// {{product.version}} and {{product.docsAddress}} where the values go. The build fills the served
// pages (tools/bundle_page.mjs) and the page UI harness fills what it serves, with this one function.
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
