// The maker logo is one file shown in the page footer over the grey lineup area, on the green footer
// bar of every PDF page and on the adapter and supply drawings: on each of them its lettering must read.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { readRgbaPng } from "../support/png.mjs";
import { REPORT_GREEN } from "../../../dist/QJ_Desktop/js/exports/pdfReport.mjs";
import { BODY_GREY } from "../../../dist/QJ_Desktop/js/drawings/constants.mjs";

const pages = new URL("../../../dist/QJ_Desktop/", import.meta.url);
const logo = readRgbaPng(readFileSync(new URL("images/vextorn_logo.png", pages)));

const hex = (text) => [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));
// The page footer is placed over the lower edge of the lineup area, whatever the window's size.
const lineupStyle = readFileSync(new URL("css/hwpage.css", pages), "utf8");
const lineupGrey = hex(/\.main_webserver \{[^}]*\bbackground: (#[0-9a-f]{6});/.exec(lineupStyle)[1]);

// Relative luminance and contrast ratio as the accessibility guidelines define them.
const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
const luminance = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
const contrast = (a, b) => (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);

// The logo laid over a background as a viewer blends it, as the luminances of its pixels, sorted.
function blended(background) {
  const out = [];
  for (let i = 0; i < logo.pixels.length; i += 4) {
    const alpha = logo.pixels[i + 3] / 255;
    out.push(luminance([0, 1, 2].map((k) => alpha * logo.pixels[i + k] + (1 - alpha) * background[k])));
  }
  return out.sort((a, b) => a - b);
}

test("the maker logo keeps its size of 143 x 13 pixels", () => {
  assert.deepEqual([logo.width, logo.height], [143, 13]);
});

// Text reads where its dark and light tones stand apart: between the darkest and the lightest tenth
// of the blended logo's pixels, at least the 4.5 : 1 the guidelines ask of normal text.
test("the maker logo's lettering stands out on every background it is shown on", () => {
  const cases = [
    ["page footer", lineupGrey],
    ["PDF footer bar", [...REPORT_GREEN]],
    ["drawing body", hex(BODY_GREY)],
  ];
  for (const [where, background] of cases) {
    const tones = blended(background);
    const dark = tones[Math.floor(tones.length * 0.1)];
    const light = tones[Math.floor(tones.length * 0.9)];
    const ratio = contrast(dark, light);
    assert.ok(ratio >= 4.5, `${where} (rgb ${background.join(", ")}): contrast ${ratio.toFixed(2)} : 1`);
  }
});
