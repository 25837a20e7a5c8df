// Front view of the QJ adapter: RUN/STOP switch, status LEDs, port block and Ethernet port mark.
import { FAMILY_LOGO_URL, FONT_FAMILY, MAKER_LOGO_URL } from "./constants.mjs";
import { generateLatch, generateModuleBody, generateVerticalLabel } from "./parts.mjs";
import { svgTools } from "./svgTools.mjs";

const { createSvgElement, createSvgText, calcPercent, getTextWidth, drawTriangle, generateVerticalImage, generateLeverSwitch } =
  svgTools;

function hook(parent, d) {
  parent.appendChild(createSvgElement("path", { d, stroke: "black", "stroke-width": 1, fill: "none" }));
}

function centredLabel(parent, x, y, size, fill, text, id = null) {
  parent.appendChild(
    createSvgText(
      {
        x: `${x}px`,
        y: `${y}px`,
        "text-anchor": "middle",
        "dominant-baseline": "middle",
        "font-family": FONT_FAMILY,
        "font-weight": "normal",
        "font-size": size,
        fill,
        id,
      },
      text,
    ),
  );
}

// The switch hole is c wide and l high; the switch labels stand left of it, the status labels right.
export function generateRUNSwitch(parent, x, y, c, l, first, second, extra, secondId) {
  const size = 0.6 * c;
  const switchX = x - c;
  const statusX = x + 2 * c;
  const hookX = x - 0.1 * l;
  const runY = y - 1.2 * l;
  const stopY = y + 0.2 * l;
  centredLabel(parent, switchX, runY, size, "black", "RUN");
  centredLabel(parent, switchX, stopY, size, "black", "STOP");
  hook(parent, `M ${hookX} ${runY} h ${0.125 * l} q ${0.25 * l} 0 ${0.25 * l} ${0.15 * l}`);
  hook(parent, `M ${hookX} ${stopY} h ${0.125 * l} q ${0.25 * l} 0 ${0.25 * l} ${-0.15 * l}`);
  generateLeverSwitch(parent, x, y, l, c, false, true, true, `SWITCH_RUN${extra}`);
  generateLeverSwitch(parent, x, y, l, c, true, true, false, `SWITCH_STOP${extra}`);
  const status = [
    [first, "lightgreen", null],
    [second, "green", secondId],
    ["ERR", "red", null],
  ];
  status.forEach(([text, fill, id], k) => {
    const offset = status.length > 1 ? (k / (status.length - 1)) * 1.4 * l : 0.7 * l;
    centredLabel(parent, statusX, y - 1.2 * l + offset, size, fill, text, id);
  });
}

// n measures along the drawing's height, l along its width; each rectangle is turned by -90 degrees
// so that its own width runs upward.
export function generatePortBlock(parent, x, y, n, l) {
  const upright = (width, height, rx, fill, tx, ty) =>
    parent.appendChild(
      createSvgElement("rect", { width, height, rx, fill, transform: `translate(${tx}, ${ty}) rotate(-90)` }),
    );
  upright(n, l, 0.25 * n, "black", x, y);
  upright(0.9 * n, 0.75 * l, 0.25 * n - 4, "#BCC6CC", x + 0.05 * n, y - 0.125 * l);
  upright(0.8 * n, 0.5 * l, 0.25 * n - 5, "black", x + 0.1 * n, y - 0.25 * l);
  upright(0.66 * n, 0.15 * l, null, "#363737", x + 0.168 * n, y - 0.4 * l);
  const size = 0.25 * n;
  const font = `${size}px ${FONT_FAMILY}`;
  generateVerticalLabel(parent, x - 0.2 * n, y - 1.25 * l, 0, "USB", size, font, "black");
  generateVerticalLabel(parent, x + 0.6 * n, y - 1.25 * l, 0, "LINK", size, font, "green");
  generateVerticalLabel(parent, x + 0.85 * n, y - 1.25 * l, 0, "PCM", size, font, "black");
  const u = 0.033 * n;
  const d = 0.2 * n;
  const a = 0.33 * l;
  hook(parent, `M ${x} ${y - 0.95 * n} h ${-u} q ${-d} 0 ${-d} ${a}`);
  hook(parent, `M ${x} ${y - 0.05 * n} h ${-u} q ${-d} 0 ${-d} ${-a}`);
  hook(parent, `M ${x + 0.4 * n} ${y - 0.95 * n} h ${7 * u} q ${d} 0 ${d} ${a}`);
  hook(parent, `M ${x + 0.4 * n} ${y - 2} h ${7 * u} q ${d} 0 ${d} ${-a}`);
}

export function createHV1QJSVG(w, h = null, name = "HV1-QJ") {
  const width = Number(w);
  const height = h == null ? 4 * width : Number(h);
  const svg = createSvgElement("svg", { width: w, height: h ?? height });
  svg.appendChild(createSvgElement("defs", {}));
  svg.appendChild(generateLatch(0.45 * width, 0.1 * height, 0.2 * width, 5));
  svg.appendChild(generateModuleBody(0, calcPercent(height, 7), width, calcPercent(height, 93)));
  svg.appendChild(
    createSvgText(
      {
        x: calcPercent(width, 50),
        y: calcPercent(height, 12),
        "text-anchor": "end",
        "dominant-baseline": "middle",
        "font-family": FONT_FAMILY,
        "font-weight": "bold",
        "font-size": 0.125 * width,
        fill: "black",
      },
      name,
    ),
  );
  generateRUNSwitch(svg, 0.6 * width, 0.3 * height, 0.125 * width, 0.0625 * height, "PWR", "CONN", "", "CONN_STATUS");
  generatePortBlock(svg, 0.6 * width, 0.42 * height, 0.095 * height, 0.15 * width);
  generateVerticalImage(svg, 0.05 * width, 0.5 * height, 0.022 * height, 11, MAKER_LOGO_URL);
  generateVerticalImage(svg, 0.15 * width, 0.54 * height, 0.028 * height, 11, FAMILY_LOGO_URL);
  const etherSize = 0.075 * width;
  svg.appendChild(
    createSvgText(
      {
        x: calcPercent(width, 25),
        y: calcPercent(height, 88),
        "text-anchor": "middle",
        "dominant-baseline": "middle",
        "font-family": FONT_FAMILY,
        "font-weight": "normal",
        "font-size": etherSize,
        fill: "black",
      },
      "ETHERNET",
    ),
  );
  const underline = getTextWidth("ETHERNET", `${etherSize}px ${FONT_FAMILY}`) - 5;
  hook(svg, `M ${0.1 * width} ${0.89 * height} h ${underline} q 6 10 5 ${0.08 * height}`);
  drawTriangle(
    svg,
    [
      [0.45 * width, 0.96 * height],
      [0.51 * width, 0.98 * height],
      [0.57 * width, 0.96 * height],
    ],
    "black",
  );
  return svg;
}
