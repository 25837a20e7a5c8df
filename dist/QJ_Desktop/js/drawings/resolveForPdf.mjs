// A copy of a drawing that svg2pdf.js can place as it is: per-cent and "px" values turned into
// plain numbers, <use> references replaced by copies of what they show, and every image address
// replaced by a data address. The drawing passed in is left untouched.
import { SVG_NS, XLINK_NS } from "./constants.mjs";

const HORIZONTAL = new Set(["x", "x1", "x2", "cx", "dx", "fx", "width", "rx"]);
const VERTICAL = new Set(["y", "y1", "y2", "cy", "dy", "fy", "height", "ry"]);
const NUMBER = String.raw`([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)`;
const PERCENT = new RegExp(`^\\s*${NUMBER}%\\s*$`);
const PIXELS = new RegExp(`^\\s*${NUMBER}px\\s*$`);
const LOCAL_REFERENCE = /url\(\s*["']?#([^"')\s]+)["']?\s*\)/;

// Use attributes that only place the copy; every other one (fill, id, opacity, ...) goes to the copy's group.
const USE_PLACEMENT = new Set(["x", "y", "width", "height", "href", "xlink:href", "transform"]);

function hrefOf(element) {
  return element.getAttributeNS(XLINK_NS, "href") ?? element.getAttribute("href");
}

function setHref(element, value) {
  element.removeAttribute("href");
  element.setAttributeNS(XLINK_NS, "xlink:href", value);
}

function elementsById(root) {
  const byId = new Map();
  for (const element of [root, ...root.querySelectorAll("[id]")]) {
    const id = element.getAttribute("id");
    if (id && !byId.has(id)) byId.set(id, element);
  }
  return byId;
}

function sizeOf(svg, options) {
  return {
    w: Number(options.width ?? svg.getAttribute("width")),
    h: Number(options.height ?? svg.getAttribute("height")),
  };
}

// Per-cent values resolve against the drawing's viewport: its view box when it has one, else its size.
function viewportOf(svg, size) {
  const box = (svg.getAttribute("viewBox") || "").trim().split(/[\s,]+/).map(Number);
  if (box.length === 4 && box.every(Number.isFinite) && box[2] > 0 && box[3] > 0) return { w: box[2], h: box[3] };
  return size;
}

function inlineUses(svg) {
  // A reference chain longer than this is a loop; what is left of it is dropped below.
  for (let pass = 0; pass < 8; pass++) {
    const uses = [...svg.getElementsByTagNameNS(SVG_NS, "use")];
    if (uses.length === 0) return;
    const byId = elementsById(svg);
    for (const use of uses) {
      const href = hrefOf(use) || "";
      const target = href.startsWith("#") ? byId.get(href.slice(1)) : null;
      if (!target || target.contains(use)) {
        use.remove();
        continue;
      }
      const group = svg.ownerDocument.createElementNS(SVG_NS, "g");
      for (const { name, value } of [...use.attributes]) {
        if (!USE_PLACEMENT.has(name)) group.setAttribute(name, value);
      }
      const shift = `translate(${use.getAttribute("x") || 0}, ${use.getAttribute("y") || 0})`;
      const transform = use.getAttribute("transform");
      group.setAttribute("transform", transform ? `${transform} ${shift}` : shift);
      const copy = target.cloneNode(true);
      // The copy keeps no ids: the original still holds them and ids stay unique.
      copy.removeAttribute("id");
      for (const inner of copy.querySelectorAll("[id]")) inner.removeAttribute("id");
      group.appendChild(copy);
      use.replaceWith(group);
    }
  }
  for (const use of [...svg.getElementsByTagNameNS(SVG_NS, "use")]) use.remove();
}

function resolveUnits(svg, viewport) {
  const diagonal = Math.sqrt((viewport.w * viewport.w + viewport.h * viewport.h) / 2);
  for (const element of [svg, ...svg.querySelectorAll("*")]) {
    for (const { name, value } of [...element.attributes]) {
      const percent = PERCENT.exec(value);
      if (percent) {
        const base = HORIZONTAL.has(name) ? viewport.w : VERTICAL.has(name) ? viewport.h : diagonal;
        element.setAttribute(name, String((Number(percent[1]) * base) / 100));
        continue;
      }
      const pixels = PIXELS.exec(value);
      if (pixels) element.setAttribute(name, String(Number(pixels[1])));
    }
  }
}

// A reference to something the drawing does not define (the adapter's switch knobs name a filter
// that only the simulator drawing holds) is dropped, as the screen does.
function dropDanglingReferences(svg) {
  const byId = elementsById(svg);
  for (const element of [svg, ...svg.querySelectorAll("*")]) {
    for (const { name, value } of [...element.attributes]) {
      const match = LOCAL_REFERENCE.exec(value);
      if (match && !byId.has(match[1])) element.removeAttribute(name);
    }
  }
}

const MIME_BY_EXTENSION = { svg: "image/svg+xml", png: "image/png", jpg: "image/jpeg", jpeg: "image/jpeg", gif: "image/gif" };
const loaded = new Map();

function mimeFor(url, served) {
  if (served && served.startsWith("image/")) return served.split(";")[0].trim();
  const extension = url.pathname.split(".").pop().toLowerCase();
  return MIME_BY_EXTENSION[extension] || "application/octet-stream";
}

// XMLHttpRequest rather than fetch: the program's own page scheme answers it on every Qt version.
function loadAsDataUrl(url) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("GET", url.href);
    request.responseType = "blob";
    request.onload = () => {
      if (request.status !== 200) {
        reject(new Error(`Cannot load ${url.href}: ${request.status}`));
        return;
      }
      // The page server answers an unknown path with the main page: that is no image.
      const served = request.response.type;
      if (served && !served.startsWith("image/")) {
        reject(new Error(`Cannot load ${url.href}: not an image (${served})`));
        return;
      }
      const blob = new Blob([request.response], { type: mimeFor(url, request.response.type) });
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(new Error(`Cannot load ${url.href}: ${request.status}`));
      reader.readAsDataURL(blob);
    };
    request.onerror = () => reject(new Error(`Cannot load ${url.href}: ${request.status}`));
    request.send();
  });
}

function dataUrlFor(href, baseUrl) {
  const url = new URL(href, baseUrl);
  if (!loaded.has(url.href)) {
    const pending = loadAsDataUrl(url);
    loaded.set(url.href, pending);
    pending.catch(() => loaded.delete(url.href));
  }
  return loaded.get(url.href);
}

async function embedImages(svg, baseUrl) {
  const images = [...svg.getElementsByTagNameNS(SVG_NS, "image")];
  await Promise.all(
    images.map(async (image) => {
      const href = hrefOf(image);
      if (!href) return;
      setHref(image, href.startsWith("data:") ? href : await dataUrlFor(href, baseUrl));
    }),
  );
}

/**
 * resolveForPdf(svgElement, {width, height, baseUrl}) -> Promise<SVGSVGElement>
 * width, height: the drawing's own size, against which its per-cent values resolve (default: the
 * element's width and height attributes; a view box wins when there is one). baseUrl: the address
 * the drawing's relative image addresses are read against (default: the page's base address).
 * Rejects with "Cannot load <address>: <status>" when an image cannot be read, and with
 * "Cannot load <address>: not an image (<type>)" when the address serves something else.
 */
export async function resolveForPdf(svgElement, options = {}) {
  const svg = svgElement.cloneNode(true);
  const size = sizeOf(svgElement, options);
  const viewport = viewportOf(svgElement, size);
  svg.setAttribute("width", String(size.w));
  svg.setAttribute("height", String(size.h));
  inlineUses(svg);
  resolveUnits(svg, viewport);
  dropDanglingReferences(svg);
  await embedImages(svg, options.baseUrl ?? svgElement.ownerDocument.baseURI);
  return svg;
}
