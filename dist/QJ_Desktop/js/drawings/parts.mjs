// Shared parts of the front views: body, latch, side connector, terminal, labels and bottom texts.
import { BODY_GREY, FONT_FAMILY, TERMINAL_GREEN } from "./constants.mjs";
import { svgTools } from "./svgTools.mjs";

const { createSvgElement, createSvgText, calcPercent, getTextWidth } = svgTools;

const two = (n) => n.toFixed(2);

export function generateModuleBody(x, y, w, h) {
  return createSvgElement("rect", {
    x,
    y,
    width: w,
    height: h,
    rx: "3",
    fill: BODY_GREY,
    stroke: "gray",
    "stroke-width": 2,
  });
}

// Latch artwork, 26.07 x 34.24 units, counted from the top-left corner of the arch.
export function generateLatch(w, h, x, y) {
  const sx = w / 26.07;
  const sy = h / 34.24;
  const px = (u) => two(x + u * sx);
  const py = (v) => two(y + v * sy);
  const arc = (r, sweep, u, v) => `A ${two(r * sx)} ${two(r * sy)} 0 0 ${sweep} ${px(u)} ${py(v)}`;
  // Outer plate clockwise, the oblong hole the other way round so that it stays open.
  const plate =
    `M ${px(-3.25 + 8.5)} ${py(-2.69)} H ${px(34.57 - 8.5)} ${arc(8.5, 1, 34.57, -2.69 + 8.5)} ` +
    `V ${py(34.24 - 8.5)} ${arc(8.5, 1, 34.57 - 8.5, 34.24)} H ${px(-3.25 + 8.5)} ` +
    `${arc(8.5, 1, -3.25, 34.24 - 8.5)} V ${py(-2.69 + 8.5)} ${arc(8.5, 1, -3.25 + 8.5, -2.69)} Z ` +
    `M ${px(8.09 + 5.5)} ${py(3.55)} ${arc(5.5, 0, 8.09 + 5.5, 14.55)} H ${px(23.23 - 5.5)} ` +
    `${arc(5.5, 0, 23.23 - 5.5, 3.55)} Z`;
  const arch =
    `M ${px(0)} ${py(25.04)} V ${py(7.39)} ${arc(7.38, 1, 7.38, 0)} H ${px(23.92)} ` +
    `${arc(7.38, 1, 31.3, 7.39)} V ${py(25.04)}`;
  const outline = {
    stroke: "#070606",
    "stroke-width": 0.62,
    "stroke-linecap": "round",
    "stroke-linejoin": "round",
  };
  const group = createSvgElement("g", {});
  group.appendChild(createSvgElement("path", { d: plate, fill: BODY_GREY, "fill-rule": "evenodd", ...outline }));
  group.appendChild(createSvgElement("path", { d: arch, fill: "none", ...outline }));
  return group;
}

// Side connector tab, 24.65 x 14.41 units with its arched top above the origin.
export function generateConnector(w, h, x, y) {
  const sx = w / 24.65;
  const sy = h / 14.41;
  const p = (u, v) => `${two(x + u * sx)} ${two(y + v * sy)}`;
  const r = 2.04;
  const tab =
    `M ${p(0, 14.41)} L ${p(0, 0)} C ${p(0, -3.8)} ${p(2.7, -6.88)} ${p(6.02, -6.88)} ` +
    `L ${p(18.63, -6.88)} C ${p(21.95, -6.88)} ${p(24.65, -3.8)} ${p(24.65, 0)} L ${p(24.65, 14.41)} Z`;
  // The window runs counter-clockwise so that it is cut out of the tab.
  const corner = (u, v) => `A ${two(r * sx)} ${two(r * sy)} 0 0 0 ${p(u, v)}`;
  const window =
    `M ${p(3.06 + r, -2.54)} ${corner(3.06, -2.54 + r)} L ${p(3.06, 12.7 - r)} ${corner(3.06 + r, 12.7)} ` +
    `L ${p(21.57 - r, 12.7)} ${corner(21.57, 12.7 - r)} L ${p(21.57, -2.54 + r)} ${corner(21.57 - r, -2.54)} Z`;
  return createSvgElement("path", {
    d: `${tab} ${window}`,
    fill: "#3f3f3f",
    "fill-rule": "evenodd",
    stroke: "#070606",
    "stroke-width": 0.71,
    "stroke-linecap": "round",
    "stroke-linejoin": "round",
  });
}

// A text reading upward, centred on (x, y), with a strip in the mask colour behind it that hides
// the vertical line it sits on.
export function generateVerticalLabel(parent, x, y, s, text, size, font, colour = "#000", maskColour = "#c6c3c5") {
  parent.appendChild(
    createSvgElement("rect", {
      width: getTextWidth(text, font),
      height: 1,
      fill: maskColour,
      transform: `translate(${x}, ${y + s}) rotate(-90)`,
    }),
  );
  const label = createSvgText(
    {
      class: "grpText",
      transform: `translate(${x}, ${y}) rotate(-90)`,
      "text-anchor": "middle",
      "dominant-baseline": "middle",
      "font-family": FONT_FAMILY,
      "font-size": size,
      fill: colour,
    },
    text,
  );
  parent.appendChild(label);
  return label;
}

// A text wider than the room it is given is compressed to fit instead of being cut off at the
// drawing's edge; a text that fits is left as it is.
export function fitTextWidth(element, text, font, room) {
  if (getTextWidth(text, font) > room) {
    element.setAttribute("textLength", String(room));
    element.setAttribute("lengthAdjust", "spacingAndGlyphs");
  }
  return element;
}

export function setBottomText(svg, w, h, lines, size) {
  lines.forEach((line, k) => {
    svg.appendChild(
      createSvgText(
        {
          x: calcPercent(w, 50),
          y: calcPercent(h, 95 + 3 * k),
          "text-anchor": "middle",
          "dominant-baseline": "middle",
          "font-family": FONT_FAMILY,
          "font-weight": "bold",
          "font-size": size,
          fill: "black",
        },
        line,
      ),
    );
  });
}

// One screw terminal of the strip, 11.39 x 8.16 units.
export function generateTerminal(w, h, x, y) {
  const group = createSvgElement("g", { transform: `translate(${x}, ${y}) scale(${w / 11.39}, ${h / 8.16})` });
  group.appendChild(createSvgElement("rect", { width: 11.39, height: 8.16, fill: TERMINAL_GREEN }));
  group.appendChild(
    createSvgElement("polygon", {
      points: "11.37,0.31 10.23,1.46 1.44,1.46 1.44,6.73 0,8.16 0,0.03 11.37,0.03",
      fill: "#237d26",
    }),
  );
  group.appendChild(createSvgElement("rect", { x: 1.41, y: 1.38, width: 8.66, height: 5.46, fill: "#1a1a1a" }));
  group.appendChild(
    createSvgElement("polyline", {
      points: "11.39,0 11.39,8.16 0,8.16",
      fill: "none",
      stroke: "#caeab6",
      "stroke-width": 0.25,
    }),
  );
  return group;
}
