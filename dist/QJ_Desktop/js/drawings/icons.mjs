// Status icons (error, mismatch, warning, edit, discover), icon groups and the dialog close icon.
import { svgTools } from "./svgTools.mjs";

const { createSvgElement, drawTriangle } = svgTools;

// Sizes must be numbers already: a numeric text is refused like any other non-number.
function requirePositive(value, message) {
  if (typeof value !== "number" || !(value > 0)) throw new Error(message);
}

const SIZE_ERROR = "size  must be a positive number";
const WIDTH_ERROR = "width  must be a positive number";
const HEIGHT_ERROR = "height must be a positive number";
const ID_ERROR = "id must be a non-empty string";

function iconSurface(size, parent) {
  requirePositive(size, SIZE_ERROR);
  if (parent != null) return parent;
  return createSvgElement("svg", { width: size, height: size, viewBox: `0 0 ${size} ${size}` });
}

function roundedBar(target, x, y, width, height, radius, fill) {
  target.appendChild(createSvgElement("rect", { x, y, width, height, rx: radius, fill }));
}

function redDisc(target, s, x, y) {
  target.appendChild(createSvgElement("circle", { cx: x + s / 2, cy: y + s / 2, r: s / 2, fill: "#e74c3c" }));
}

// The edit and discover icons are drawn on a 20-unit grid and scaled to the size.
function gridGroup(target, s, x, y) {
  const k = s / 20;
  const group = createSvgElement("g", { transform: `translate(${x}, ${y}) scale(${k}, ${k})` });
  target.appendChild(group);
  return group;
}

function createErrorIcon(size, parent = null, x = 0, y = 0) {
  const target = iconSurface(size, parent);
  const p = (percent) => (size * percent) / 100;
  redDisc(target, size, x, y);
  roundedBar(target, x + p(45), y + p(20), p(10), p(50), p(3), "white");
  roundedBar(target, x + p(45), y + p(75), p(10), p(10), p(3), "white");
  return target;
}

function createMismatchIcon(size, parent = null, x = 0, y = 0) {
  const target = iconSurface(size, parent);
  const p = (percent) => (size * percent) / 100;
  redDisc(target, size, x, y);
  roundedBar(target, x + p(20), y + p(35), p(60), p(10), p(3), "white");
  roundedBar(target, x + p(20), y + p(55), p(60), p(10), p(3), "white");
  target.appendChild(
    createSvgElement("line", {
      x1: x + p(75),
      y1: y + p(25),
      x2: x + p(25),
      y2: y + p(75),
      stroke: "white",
      "stroke-width": 1,
      "stroke-linecap": "round",
    }),
  );
  return target;
}

function createWarningIcon(size, parent = null, x = 0, y = 0) {
  const target = iconSurface(size, parent);
  const p = (percent) => (size * percent) / 100;
  drawTriangle(
    target,
    [
      [x + size / 2, y],
      [x + size, y + size],
      [x, y + size],
    ],
    "#FEE12B",
    0.5,
  );
  roundedBar(target, x + p(45), y + p(20), p(10), p(50), p(3), "black");
  roundedBar(target, x + p(45), y + p(75), p(10), p(10), p(3), "black");
  return target;
}

function createEditIcon(size, parent = null, x = 0, y = 0) {
  const target = iconSurface(size, parent);
  const group = gridGroup(target, size, x, y);
  group.appendChild(
    createSvgElement("path", {
      d: "M15.828 2.586a2 2 0 012.828 2.828l-1.086 1.086-2.828-2.828 1.086-1.086z",
      fill: "#EF5A8E",
      stroke: "black",
      "stroke-width": 1,
    }),
  );
  group.appendChild(
    createSvgElement("path", {
      d:
        "M13.036 5.064l-9.32 9.32a1 1 0 00-.263.425l-1.223 3.667a.5.5 0 00.635.635l3.667-1.223" +
        "a1 1 0 00.425-.263l9.32-9.32-3.241-3.241z",
      fill: "#F5E727",
      stroke: "black",
      "stroke-width": 1,
    }),
  );
  return target;
}

function createDiscoverIcon(size, parent = null, x = 0, y = 0) {
  const target = iconSurface(size, parent);
  const group = gridGroup(target, size, x, y);
  group.appendChild(createSvgElement("circle", { cx: 8, cy: 8, r: 5, fill: "none", stroke: "blue", "stroke-width": 2 }));
  group.appendChild(
    createSvgElement("line", { x1: 12, y1: 12, x2: 18, y2: 18, stroke: "blue", "stroke-width": 2, "stroke-linecap": "round" }),
  );
  group.appendChild(
    createSvgElement("path", { d: "M15 5 L15.9 7 L18 8 L15.9 9 L15 11 L14.1 9 L12 8 L14.1 7 Z", fill: "#FFD700" }),
  );
  return target;
}

// Where each icon of a group of one to four goes, as fractions of the group's width and height.
const GROUP_PLACES = [
  [],
  [[0.25, 0]],
  [
    [0, 0],
    [0.5, 0],
  ],
  [
    [0, 0],
    [0.5, 0],
    [0.25, 0.5],
  ],
  [
    [0, 0],
    [0.5, 0],
    [0, 0.5],
    [0.5, 0.5],
  ],
];

function createIconGroup(width, height, makers) {
  requirePositive(width, WIDTH_ERROR);
  requirePositive(height, HEIGHT_ERROR);
  const svg = createSvgElement("svg", { width, height, viewBox: `0 0 ${width} ${height}` });
  const places = GROUP_PLACES[makers.length] ?? [];
  places.forEach(([fx, fy], i) => makers[i](width / 2, svg, width * fx, height * fy));
  return svg;
}

function createExitIcon(width, height, id) {
  requirePositive(width, WIDTH_ERROR);
  requirePositive(height, HEIGHT_ERROR);
  if (typeof id !== "string" || id === "") throw new Error(ID_ERROR);
  const side = Math.min(width, height);
  const o = 0.25 * side;
  const svg = createSvgElement("svg", { id, width, height, viewBox: `0 0 ${width} ${height}`, cursor: "pointer" });
  svg.appendChild(createSvgElement("rect", { x: 0, y: 0, width, height, rx: 0.15 * side, fill: "#d9534f" }));
  for (const [x1, y1, x2, y2] of [
    [o, o, width - o, height - o],
    [width - o, o, o, height - o],
  ]) {
    svg.appendChild(
      createSvgElement("line", { x1, y1, x2, y2, stroke: "white", "stroke-width": 0.15 * side, "stroke-linecap": "round" }),
    );
  }
  return svg;
}

// The makers do not depend on `this`, so the page may hand them around unbound.
export class ICON_GENERATOR {
  createErrorIcon = createErrorIcon;
  createMismatchIcon = createMismatchIcon;
  createWarningIcon = createWarningIcon;
  createEditIcon = createEditIcon;
  createDiscoverIcon = createDiscoverIcon;
  createIconGroup = createIconGroup;
  createExitIcon = createExitIcon;
}
