// Page UI test harness: serves the embedded pages on loopback and drives them in Debian's
// Chromium with a scripted stand-in for the host bridge.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { pagePolicy } from "./pagePolicy.mjs";
import { fillProduct, isFilledPage } from "../../tools/fill_product.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../dist/QJ_Desktop");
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
      if (isFilledPage(path.relative(root, file).split(path.sep).join("/"))) body = fillProduct(body.toString("utf8"));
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
