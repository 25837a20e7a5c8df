// SVG element builder and the small drawing utilities every drawing uses.
// Text only ever reaches a drawing through textContent, so catalog and document texts stay text.
import { SVG_NS, XLINK_NS } from "./constants.mjs";

// Sets the attributes in the given order; a null or undefined value leaves the attribute out.
function createSvgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value == null) continue;
    if (name.startsWith("xlink:")) element.setAttributeNS(XLINK_NS, name, String(value));
    else element.setAttribute(name, String(value));
  }
  return element;
}

// A text element whose content is set as plain text, never parsed as markup.
function createSvgText(attributes, text) {
  const element = createSvgElement("text", attributes);
  element.textContent = text == null ? "" : String(text);
  return element;
}

function calcPercent(value, percent) {
  return (Number(value) * percent) / 100;
}

let measuringContext = null;

function getTextWidth(text, font) {
  if (measuringContext === null) measuringContext = document.createElement("canvas").getContext("2d");
  measuringContext.font = font;
  return measuringContext.measureText(String(text)).width;
}

function drawTriangle(parent, points, fill, strokeWidth = null) {
  const polygon = createSvgElement("polygon", {
    points: points.map(([x, y]) => `${x},${y} `).join(""),
    fill,
    stroke: strokeWidth == null ? null : "black",
    "stroke-width": strokeWidth,
  });
  parent.appendChild(polygon);
  return polygon;
}

function drawCircle(parent, cx, cy, size, fill) {
  const circle = createSvgElement("circle", { cx, cy, r: size / 2, fill });
  parent.appendChild(circle);
  return circle;
}

// A rectangle whose two top corners are quarter arcs.
function drawHalfRoundRect(x, y, w, h, r) {
  const radius = Math.min(r, w / 2);
  return (
    `M ${x} ${y + h} V ${y + radius} A ${radius} ${radius} 0 0 1 ${x + radius} ${y} ` +
    `H ${x + w - radius} A ${radius} ${radius} 0 0 1 ${x + w} ${y + radius} V ${y + h} Z`
  );
}

// A rectangle whose two right corners are quarter arcs.
function rightRoundedRectPath(x, y, w, h, r) {
  const radius = Math.max(0, Math.min(r, Math.min(w, h) / 2));
  return (
    `M ${x} ${y} H ${x + w - radius} A ${radius} ${radius} 0 0 1 ${x + w} ${y + radius} ` +
    `V ${y + h - radius} A ${radius} ${radius} 0 0 1 ${x + w - radius} ${y + h} H ${x} Z`
  );
}

function generateImage(parent, x, y, size, aspect, href) {
  const image = createSvgElement("image", {
    x,
    y,
    width: size,
    height: size * aspect,
    "xlink:href": href,
    visibility: "visible",
  });
  parent.appendChild(image);
  return image;
}

// An image that reads upward from (x, y): its own width runs up the drawing.
function generateVerticalImage(parent, x, y, size, aspect, href) {
  const image = createSvgElement("image", {
    width: size * aspect,
    height: size,
    transform: `translate(${x}, ${y}) rotate(-90)`,
    "xlink:href": href,
    visibility: "visible",
  });
  parent.appendChild(image);
  return image;
}

function generateLeverSwitch(parent, x, y, w, h, flipped = false, rotated = false, visible = true, id = null) {
  const group = createSvgElement("g", {
    opacity: visible ? 1 : 0,
    transform: rotated ? `translate(${x}, ${y}) rotate(-90)` : `translate(${x}, ${y})`,
    id,
  });
  const leverX = flipped ? 0.4 * w : -0.2 * w;
  const knobX = flipped ? 1.05 * w : -0.08 * w;
  group.appendChild(createSvgElement("rect", { width: w, height: h, rx: 0.5 * h, fill: "black" }));
  group.appendChild(
    createSvgElement("rect", { x: 0.25 * w, y: 0.1 * h, width: 0.5 * w, height: 0.8 * h, rx: 0.1 * h, fill: "gray" }),
  );
  group.appendChild(
    createSvgElement("rect", {
      x: leverX,
      y: 0.2 * h,
      width: 0.8 * w,
      height: 0.6 * h,
      rx: 0.3 * h,
      fill: "gray",
      stroke: "black",
      "stroke-width": "0.5",
    }),
  );
  group.appendChild(
    createSvgElement("circle", {
      cx: knobX,
      cy: 0.5 * h,
      r: 0.25 * h,
      fill: "lightgray",
      filter: "url(#gaussianBlurFilter)",
    }),
  );
  parent.appendChild(group);
  return group;
}

export const svgTools = Object.freeze({
  createSvgElement,
  createSvgText,
  calcPercent,
  getTextWidth,
  drawTriangle,
  drawCircle,
  drawHalfRoundRect,
  rightRoundedRectPath,
  generateImage,
  generateVerticalImage,
  generateLeverSwitch,
});
