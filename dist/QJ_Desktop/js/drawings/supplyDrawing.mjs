// Front view of a power supply: terminal block with screws and cover, rating lines and terminal names.
import { FAMILY_LOGO_URL, FONT_FAMILY, MAKER_LOGO_URL } from "./constants.mjs";
import { generateConnector, generateLatch, generateModuleBody } from "./parts.mjs";
import { svgTools } from "./svgTools.mjs";

const { createSvgElement, createSvgText, calcPercent, getTextWidth, generateImage, generateVerticalImage } = svgTools;

const outlined = { stroke: "black", "stroke-miterlimit": 10 };

// A cross slot whose vertical arm ends in shallow curves.
function crossPath(left, right, top, bottom, armLeft, armRight, armTop, armBottom) {
  const mid = (armLeft + armRight) / 2;
  return (
    `M ${armLeft} ${armTop} Q ${mid} ${armTop - 0.3} ${armRight} ${armTop} V ${top} H ${right} V ${bottom} ` +
    `H ${armRight} V ${armBottom} Q ${mid} ${armBottom + 0.3} ${armLeft} ${armBottom} V ${bottom} H ${left} ` +
    `V ${top} H ${armLeft} Z`
  );
}

// Screw artwork, 33.18 x 23.38 units.
export function generateScrew(w, h, x, y) {
  const group = createSvgElement("g", { transform: `translate(${x}, ${y}) scale(${w / 33.18}, ${h / 23.38})` });
  const add = (tag, attributes) => group.appendChild(createSvgElement(tag, attributes));
  add("rect", { x: 0, y: 0, width: 33.18, height: 2.83, fill: "#777", ...outlined });
  add("rect", { x: 0, y: 20.55, width: 33.18, height: 2.83, fill: "#777", ...outlined });
  add("rect", { x: 7.14, y: 7.19, width: 19.39, height: 9.04, fill: "#aaa", ...outlined, "stroke-width": 0.12 });
  add("rect", { x: 8.54, y: 3.42, width: 16.58, height: 16.58, fill: "#bbb", ...outlined, "stroke-width": 0.25 });
  add("circle", { cx: 16.83, cy: 11.71, r: 7.44, fill: "#ccc", ...outlined, "stroke-width": 0.25 });
  add("path", {
    d: crossPath(11.41, 22.24, 9.31, 14.11, 14.52, 19.13, 4.26, 19.16),
    fill: "#bbb",
    ...outlined,
    "stroke-width": 0.25,
  });
  add("path", {
    d: crossPath(12.31, 21.35, 10.2, 13.21, 15.23, 18.43, 4.22, 19.19),
    fill: "#999",
    ...outlined,
    "stroke-width": 0.25,
  });
  return group;
}

// Transparent cover over the terminal block, 41.33 x 96.15 units.
export function generateCover(w, h, x, y) {
  const group = createSvgElement("g", { transform: `translate(${x}, ${y}) scale(${w / 41.33}, ${h / 96.15})` });
  const panel =
    "M 1.7 0 H 37.49 A 3.84 3.84 0 0 1 41.33 3.84 V 94.45 A 1.7 1.7 0 0 1 39.63 96.15 H 1.7 " +
    "A 1.7 1.7 0 0 1 0 94.45 V 1.7 A 1.7 1.7 0 0 1 1.7 0 Z";
  const add = (tag, attributes) => group.appendChild(createSvgElement(tag, attributes));
  add("path", { d: panel, fill: "none", stroke: "#4d4d4d", "stroke-width": 0.85, opacity: 0.25 });
  add("path", { d: panel, fill: "#d8d8d8", opacity: 0.45 });
  add("rect", { x: 5.01, y: 2.12, width: 1.89, height: 93.34, fill: "#fff", opacity: 0.5 });
  add("rect", { x: 37.48, y: 2.12, width: 1.89, height: 93.34, fill: "#fff", opacity: 0.5 });
  add("rect", { x: 34.64, y: 0.35, width: 1.89, height: 95.11, fill: "#4d4d4d", opacity: 0.25 });
  return group;
}

export function generateHorizontalLine(x, y, width) {
  return createSvgElement("rect", { x, y, width, height: "1px", fill: "black" });
}

export function generateHorizontalText(parent, x, y, text, size, anchor = "start", colour = "#000") {
  const element = createSvgText(
    {
      x,
      y,
      "text-anchor": anchor,
      "dominant-baseline": "middle",
      "font-family": FONT_FAMILY,
      "font-size": size,
      "font-weight": "bold",
      fill: colour,
    },
    text,
  );
  parent.appendChild(element);
  return element;
}

// Rating lines above the block, the last one lowest; then the terminal names beside the lines.
function drawWiring(svg, width, height, wireDesc) {
  const size = 0.08 * width;
  const ratings = wireDesc[0] ?? [];
  ratings.forEach((line, j) => {
    const y = 56.5 - 2.5 * (ratings.length - 1 - j);
    generateHorizontalText(svg, calcPercent(width, 32.5), calcPercent(height, y), line, size, "middle");
  });
  const nameX = calcPercent(width, 51);
  let b = 62;
  for (let i = 1; i <= 4; i++) {
    const row = wireDesc[i];
    if (row == null) break;
    b += 2;
    if (row.length === 1) {
      b += 2.5;
      generateHorizontalText(svg, nameX, calcPercent(height, b), row[0], size);
      b += 4.5;
    } else {
      generateHorizontalText(svg, nameX, calcPercent(height, b), row[0], size);
      b += 3;
      generateHorizontalText(svg, nameX, calcPercent(height, b), row[1], size);
      b += 3;
    }
  }
}

export function createHV1PSSVG(w, h = null, name = "HV1-MAINS48", wireDesc) {
  const width = Number(w);
  const height = h == null ? 4 * width : Number(h);
  const svg = createSvgElement("svg", { width: w, height: h ?? height });
  svg.appendChild(generateLatch(0.25 * width, 0.1 * height, 0.3 * width, 5));
  svg.appendChild(
    generateConnector(calcPercent(width, 25), calcPercent(height, 5), calcPercent(width, 75), calcPercent(height, 5)),
  );
  svg.appendChild(generateModuleBody(0, calcPercent(height, 7), width, calcPercent(height, 93)));
  // The name ends on the centre line; a name longer than the left half ends further right so
  // that it starts inside the drawing instead of being cut off.
  const nameSize = 0.1 * width;
  const nameEnd = Math.max(calcPercent(width, 50), getTextWidth(name, `bold ${nameSize}px ${FONT_FAMILY}`) + 2);
  svg.appendChild(
    createSvgText(
      {
        x: nameEnd,
        y: calcPercent(height, 12),
        "text-anchor": "end",
        "dominant-baseline": "middle",
        "font-family": FONT_FAMILY,
        "font-weight": "bold",
        "font-size": nameSize,
        fill: "black",
      },
      name,
    ),
  );
  generateImage(svg, calcPercent(width, 5), calcPercent(height, 13), calcPercent(width, 75), 0.5, FAMILY_LOGO_URL);
  generateVerticalImage(svg, calcPercent(width, 5), calcPercent(height, 95), calcPercent(height, 2.2), 11, MAKER_LOGO_URL);
  svg.appendChild(
    createSvgElement("rect", {
      x: calcPercent(width, 15),
      y: calcPercent(height, 60),
      width: calcPercent(width, 35),
      height: calcPercent(height, 35),
      fill: "#000000",
      stroke: "gray",
      "stroke-width": 1,
    }),
  );
  for (const y of [62, 70, 78, 86]) {
    svg.appendChild(generateScrew(calcPercent(width, 35), calcPercent(height, 8), calcPercent(width, 15), calcPercent(height, y)));
  }
  svg.appendChild(generateCover(calcPercent(width, 35), calcPercent(height, 35), calcPercent(width, 15), calcPercent(height, 60)));
  for (const y of [62, 70, 78, 86, 94]) {
    svg.appendChild(generateHorizontalLine(calcPercent(width, 50), calcPercent(height, y), calcPercent(width, 20)));
  }
  if (wireDesc != null) drawWiring(svg, width, height, wireDesc);
  return svg;
}
