// Page UI test harness: serves the embedded pages on loopback and drives them in Debian's
// Chromium with a scripted stand-in for the host bridge.
import { before, after } from "node:test";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { pagePolicy } from "./pagePolicy.mjs";
import { fillPage, isFilledPage } from "../../tools/fill_product.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../../dist/QJ_Desktop");
const repository = path.resolve(root, "../..");

// npm library files the program packs under js/Libraries/, as tools/vendor-assets.txt maps them.
async function vendorFiles() {
  const text = await readFile(path.join(repository, "tools/vendor-assets.txt"), "utf8");
  const map = new Map();
  for (const line of text.split("\n")) {
    const [source, key] = line.trim().split(/\s+/);
    if (!line.trim().startsWith("#") && source && key) map.set(key, path.join(repository, source));
  }
  return map;
}

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".qjcfg": "application/octet-stream",
};

// `mounts` maps a path prefix to a folder served beside the pages (test pages such as the
// drawing gallery): {"tests/ui": folder} serves folder/gallery.html as /tests/ui/gallery.html.
export async function serveFrontEnd({ mounts = {} } = {}) {
  const vendor = await vendorFiles();
  // The pages' policy exactly as the program sends it; 'self' is the loopback origin here.
  const policy = await pagePolicy(repository);
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const relative = decodeURIComponent(url.pathname).replace(/\/$/, "").replace(/^\/+/, "") || "index.html";
    if (vendor.has(relative)) {
      response.writeHead(200, { "Content-Type": "text/javascript" }).end(await readFile(vendor.get(relative)));
      return;
    }
    const mount = Object.keys(mounts).find((prefix) => relative.startsWith(`${prefix}/`));
    if (mount) {
      const folder = path.resolve(mounts[mount]);
      const file = path.resolve(folder, relative.slice(mount.length + 1));
      const body = file.startsWith(folder + path.sep) ? await readFile(file).catch(() => null) : null;
      if (body === null) response.writeHead(404).end();
      else response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" }).end(body);
      return;
    }
    // The program's fall-back order: the path, with ".html", with "/index.html", the main page.
    for (const candidate of [relative, `${relative}.html`, `${relative}/index.html`, "index.html"]) {
      const file = path.resolve(root, candidate);
      if (!file.startsWith(root + path.sep)) continue;
      let body;
      try {
        body = await readFile(file);
      } catch {
        continue;
      }
      const type = TYPES[path.extname(file)] || "application/octet-stream";
      const headers = { "Content-Type": type };
      if (type === "text/html") headers["Content-Security-Policy"] = policy;
      // The documentation pages as the build fills them.
      const key = path.relative(root, file).split(path.sep).join("/");
      if (isFilledPage(key)) body = fillPage(root, key);
      response.writeHead(200, headers).end(body);
      return;
    }
    response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { origin: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) };
}

// Playwright gives the browser a fresh, empty profile of its own.
export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  return {
    browser,
    close: () => browser.close(),
  };
}

// Installed in the page before its scripts: records every call in window.__bridgeCalls, answers
// host commands from window.__bridgeAnswers (name -> value) and lets the test send host events
// with window.__emit(name, payload).
export function stubBridgeScript() {
  const calls = [];
  const listeners = new Map();
  window.__bridgeCalls = calls;
  window.__bridgeAnswers = { load_recents: [] };
  window.__emit = (name, payload) => {
    for (const handler of listeners.get(name) || []) handler({ event: name, payload });
  };
  const record = (kind, name, args) => {
    calls.push({ kind, name, args });
    return Promise.resolve(null);
  };
  window.hostBridge = {
    invoke(name, args) {
      calls.push({ kind: "invoke", name, args });
      if (!(name in window.__bridgeAnswers)) return Promise.reject(`Command ${name} not found`);
      return Promise.resolve(window.__bridgeAnswers[name]);
    },
    getPageWindow: () => ({
      setTitle: (title) => record("platform", "window.setTitle", { title }),
      destroy: () => record("platform", "window.destroy", {}),
    }),
    event: {
      listen(name, handler) {
        calls.push({ kind: "platform", name: "event.listen", args: { event: name } });
        if (!listeners.has(name)) listeners.set(name, []);
        listeners.get(name).push(handler);
        return Promise.resolve(() => {});
      },
    },
    dialog: {
      open: (options) => record("platform", "dialog.open", options),
      save: (options) => record("platform", "dialog.save", options),
      message: (text, options) => record("platform", "dialog.message", { text, ...options }),
      confirm: (text, options) => record("platform", "dialog.confirm", { text, ...options }),
    },
    opener: { openUrl: (url) => record("platform", "opener.openUrl", { url }) },
  };
}

// One page server and one browser per test file (node's runner gives each file a process of its
// own): useBrowser() at the top of the file starts them before its tests and closes them after.
// Node 20 runs a file's before hooks side by side, so the pages wait for the start themselves.
let starting = null;
let pageServer = null;

// `mounts` as serveFrontEnd takes them.
export function useBrowser({ mounts = {} } = {}) {
  before(() => {
    starting = (async () => {
      pageServer = await serveFrontEnd({ mounts });
      return launchBrowser();
    })();
    return starting;
  });
  after(async () => {
    const session = await starting?.catch(() => null);
    await session?.close();
    await pageServer?.close();
  });
}

// The file's page server, as "http://127.0.0.1:port" (in its tests).
export const origin = () => pageServer.origin;

// A new page at `address` with its page errors and console errors in `errors`. `bridge` installs
// the stand-in host bridge before the page's scripts, `setUp(page)` runs before it loads (routes,
// listeners) and `ready`, run in the page, is waited for after.
export async function openAddress(address, { viewport, bridge = false, setUp = null, ready = null } = {}) {
  if (!starting) throw new Error("useBrowser() starts the browser of a test file");
  const session = await starting;
  const page = await session.browser.newPage(viewport ? { viewport } : {});
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  if (bridge) await page.addInitScript(stubBridgeScript);
  if (setUp) await setUp(page);
  await page.goto(`${pageServer.origin}${address}`);
  if (ready) await page.waitForFunction(ready);
  return { page, errors };
}

// The main window's default size.
const MAIN_WINDOW = { width: 1280, height: 800 };

// The main page with the stand-in bridge, once bring-up has taken the loading overlay away.
export function openMainPage({ viewport = MAIN_WINDOW, setUp = null, ready = null } = {}) {
  const broughtUp = () => window.qjBase && document.getElementById("loading-background").style.display === "none";
  return openAddress("/index.html", { viewport, bridge: true, setUp, ready: ready ?? broughtUp });
}

// This folder's test pages beside the embedded ones, for useBrowser({ mounts: GALLERY_MOUNTS }).
export const GALLERY_MOUNTS = { "tests/ui": here };

// The drawing gallery (gallery.html) once it has drawn every kind, with the drawing module as
// window.D and the catalog as window.C.
export async function openGallery({ viewport } = {}) {
  const opened = await openAddress("/tests/ui/gallery.html", { viewport, ready: () => window.__galleryReady === true });
  await opened.page.evaluate(async () => {
    window.D = await import("/js/drawings/drawings.mjs");
    window.C = await import("/js/hw/catalog.mjs");
  });
  return opened;
}

// Counts the document manager's change marks in window.__dirty from here on.
export function countChangeMarks(page) {
  return page.evaluate(() => {
    window.__dirty = 0;
    const manager = globalThis.dm;
    const mark = manager.markDirty.bind(manager);
    manager.markDirty = () => {
      window.__dirty += 1;
      mark();
    };
  });
}

export const dirtyCount = (page) => page.evaluate(() => window.__dirty);

// Resolves once the page has drawn the frame after the next one: what an input event or a click
// set going in the page (its handlers, their promises, the tasks they queued) has run by then.
export const nextFrames = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// Records in window.__navigations each navigation the page starts (a form submitted, a reload, a
// link followed), as the Navigation API announces it before the page is left.
export const watchNavigations = (page) =>
  page.evaluate(() => {
    window.__navigations = [];
    navigation.addEventListener("navigate", (event) => window.__navigations.push(event.navigationType));
  });

export const navigations = (page) => page.evaluate(() => window.__navigations);

// Types `text` into the field and presses Enter; resolves once the page has drawn on past the key
// (a submission or a reload is announced before that) with the navigations the key started.
export async function enterIn(page, field, text) {
  await watchNavigations(page);
  await page.fill(field, text);
  await page.press(field, "Enter");
  await nextFrames(page);
  return navigations(page);
}
