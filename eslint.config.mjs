// Lint rules for the page scripts, their tests and the project's node tools, with the page's layers:
// logic modules get the language's globals only and may not reach window, document or the DOM folders;
// DOM modules get the browser's globals; tests and tools get node's. Only the *Globals.mjs publishing
// files (and the bootstrap block) write to window. Globals of matching blocks add up, so each file
// matches exactly one block that sets globals.
import js from "@eslint/js";
import globals from "globals";

const PAGE = "dist/QJ_Desktop/js";
const scripts = (folder) => [`${folder}/**/*.js`, `${folder}/**/*.mjs`];
const PAGE_FILES = scripts(PAGE);
const DOM_FOLDERS = ["drawings", "widgets", "views"];

// Page code outside the DOM folders, each with the reason it needs the page. Every other script of
// js/, in any folder and a new one included, is logic: it runs in the page and under node's test
// runner alike.
const PAGE_CODE = {
  [`${PAGE}/**/*Globals.mjs`]: "publishes its modules as page globals on window",
  [`${PAGE}/Desktop/bootstrap.mjs`]: "the document block: starts the documents on the page's window",
  [`${PAGE}/exports/pdfReport.mjs`]: "draws the module drawings of drawings/ onto a canvas of the page",
  [`${PAGE}/startPage.mjs`]: "the page's last block: the bring-up fills the page's elements on jQuery's ready",
};
const DOM_FILES = [...DOM_FOLDERS.flatMap((folder) => scripts(`${PAGE}/${folder}`)), ...Object.keys(PAGE_CODE)];
const PUBLISHING_FILES = [`${PAGE}/**/*Globals.mjs`, `${PAGE}/Desktop/bootstrap.mjs`];

// The language's own globals, plus the text codecs, console, timers and microtask queue that node and
// the page both provide.
const LANGUAGE_GLOBALS = {
  ...globals.es2021,
  TextDecoder: "readonly",
  TextEncoder: "readonly",
  console: "readonly",
  setTimeout: "readonly",
  clearTimeout: "readonly",
  queueMicrotask: "readonly",
};
// The page's globals; jQuery is loaded as a classic script before the modules.
const PAGE_GLOBALS = { ...globals.browser, ...globals.jquery };

const NO_PAGE_OBJECTS = "logic modules do not touch the page; the view or a *Globals.mjs file does";
const ONLY_PUBLISHERS = "only *Globals.mjs files write to window";

export default [
  { ignores: ["node_modules/**", "build*/**"] },
  js.configs.recommended,
  {
    files: ["**/*.js", "**/*.mjs"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: {} },
    rules: {
      "no-unused-vars": ["error", { argsIgnorePattern: "^_", caughtErrors: "none" }],
      eqeqeq: ["error", "smart"],
      "no-implicit-globals": "error",
    },
  },
  // Node: tests, tools and the project's own config files.
  {
    files: ["tests/**/*.mjs", "tools/**/*.mjs", "*.mjs", "*.js"],
    languageOptions: { globals: globals.node },
  },
  // Page logic tests stand in a plain object for the page's window where they test publishing.
  {
    files: ["tests/js/**/*.mjs"],
    languageOptions: { globals: { window: "writable", document: "writable" } },
  },
  // Page UI tests run part of their code inside the page.
  {
    files: ["tests/ui/**/*.mjs"],
    languageOptions: { globals: PAGE_GLOBALS },
  },
  // The script the host injects into every page before the page's own.
  {
    files: ["src/**/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },
  // DOM layer: drawings, widgets, views and the page code named above.
  {
    files: DOM_FILES,
    languageOptions: { globals: PAGE_GLOBALS },
  },
  {
    files: PAGE_FILES,
    ignores: PUBLISHING_FILES,
    rules: {
      "no-restricted-syntax": [
        "error",
        { selector: "AssignmentExpression > MemberExpression.left[object.name='window']", message: ONLY_PUBLISHERS },
        {
          selector: "CallExpression[callee.object.name='Object'][callee.property.name=/^(assign|defineProperty|defineProperties)$/] > Identifier.arguments:first-child[name='window']",
          message: ONLY_PUBLISHERS,
        },
      ],
    },
  },
  // Logic layer: the rest of the page tree.
  {
    files: PAGE_FILES,
    ignores: DOM_FILES,
    languageOptions: { globals: LANGUAGE_GLOBALS },
    rules: {
      "no-restricted-globals": [
        "error",
        { name: "window", message: NO_PAGE_OBJECTS },
        { name: "document", message: NO_PAGE_OBJECTS },
      ],
      "no-restricted-properties": [
        "error",
        { object: "globalThis", property: "window", message: NO_PAGE_OBJECTS },
        { object: "globalThis", property: "document", message: NO_PAGE_OBJECTS },
      ],
      "no-restricted-imports": [
        "error",
        { patterns: [{ regex: `(^|/)(${DOM_FOLDERS.join("|")})/`, message: "logic modules import nothing from the DOM folders" }] },
      ],
    },
  },
];
