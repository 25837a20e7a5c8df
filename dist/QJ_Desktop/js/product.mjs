// The product's name, version and documentation address: their one owner. The pages import it,
// the host's build reads it (tools/product.cmake) and the build fills it into the documentation
// pages (tools/fill_product.mjs), so each field stays one plain string literal on a line of its own.
export const PRODUCT = Object.freeze({
  name: "Halvern QJ Designer",
  version: "1.0.4",
  docsAddress: "https://docs.halvern.example/hv1-qj/manual",
});
