// The documentation pages as the build writes them: each holds the one source style sheet inline
// and loads nothing but itself.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { fillPages } from "../../../tools/bundle_page.mjs";
import { DOCS_SHEET, inlineSheet } from "../../../tools/fill_product.mjs";

const frontend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../../dist/QJ_Desktop");

// The pages fillPages writes, as the build runs it, by key.
function builtPages() {
  const folder = mkdtempSync(path.join(tmpdir(), "qj-docs-"));
  try {
    return Object.fromEntries(fillPages(frontend, folder).map(([file, key]) => [key, readFileSync(file, "utf8")]));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The text of each <style> element of the page.
const styleSheets = (html) => [...html.matchAll(/<style\b[^>]*>([\s\S]*?)<\/style\s*>/gi)].map((match) => match[1]);

test("each documentation page holds the one source sheet inline, and the two sheets are the same", () => {
  const sheet = readFileSync(path.join(frontend, "docs/docs.css"), "utf8");
  const pages = builtPages();
  assert.deepEqual(Object.keys(pages), ["docs/quick-start.html", "docs/release-notes.html"]);
  const inline = Object.entries(pages).map(([key, html]) => {
    assert.equal(html.match(/<style\b/gi)?.length, 1, key);
    assert.equal(html.match(/<\/style/gi)?.length, 1, key);
    const [text] = styleSheets(html);
    assert.equal(text, sheet, key);
    // In the head, where the page's link to the sheet was.
    assert.ok(html.indexOf("<style>") > html.indexOf("<title>") && html.indexOf("</style>") < html.indexOf("</head>"), key);
    return text;
  });
  assert.equal(inline[0], inline[1]);
});

test("the documentation pages and their sheet reference nothing outside the page", () => {
  for (const [key, html] of Object.entries(builtPages())) {
    const [sheet] = styleSheets(html);
    assert.doesNotMatch(sheet, /@import|url\(|image-set\(/i, key);
    const markup = html.replace(/<style\b[^>]*>[\s\S]*?<\/style\s*>/gi, "<style></style>");
    assert.doesNotMatch(markup, /<(link|script|img|picture|source|iframe|frame|object|embed|video|audio|svg|base)\b/i, key);
    assert.doesNotMatch(markup, /\s(src|srcset|poster|data|background|style)\s*=/i, key);
    // An address only where a link leads away: a navigation, not something the page loads.
    for (const tag of markup.match(/<[a-z][^>]*\shref\s*=[^>]*>/gi) ?? []) assert.match(tag, /^<a\s/i, `${key}: ${tag}`);
  }
});

test("the sheet goes in once, in place of the page's one link to it, and may not end its element early", () => {
  const link = `<link rel="stylesheet" href="/${DOCS_SHEET}">`;
  assert.equal(inlineSheet(`<head>\n  ${link}\n</head>`, "b { c: d; }\n"), "<head>\n  <style>b { c: d; }\n</style>\n</head>");
  // Replacement patterns of String.prototype.replace are text here.
  assert.equal(inlineSheet(link, "a::after { content: \"$& $' $1\"; }"), "<style>a::after { content: \"$& $' $1\"; }</style>");
  const refused = [
    ["<head></head>", "b {}", /links docs\/docs\.css 0 times/],
    [`<head>${link}${link}</head>`, "b {}", /links docs\/docs\.css 2 times/],
    [link, "b {}</style><script>alert(1)</script>", /"<\/style"/],
    [link, "/* </STYLE > */ b {}", /"<\/style"/],
    [link, "b {} </style", /"<\/style"/],
  ];
  for (const [html, sheet, error] of refused) assert.throws(() => inlineSheet(html, sheet), error, `${html} ${sheet}`);
});
