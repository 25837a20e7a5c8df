// Front views of the I/O modules and the input simulator, the end cap and the insertion strip.
import { IO_TYPE_AO, IO_TYPE_ACOMBO, IO_TYPE_DCOMBO, IO_TYPE_DO, IO_TYPE_UNKNOWN } from "../hw/constants.mjs";
import { BODY_GREY, FONT_FAMILY, INPUT_BLUE, OUTPUT_RED, ROW_PITCH, TERMINAL_GREEN } from "./constants.mjs";
import {
  generateConnector,
  generateLatch,
  generateModuleBody,
  generateTerminal,
  fitTextWidth,
  generateVerticalLabel,
  setBottomText,
} from "./parts.mjs";
import { svgTools } from "./svgTools.mjs";

const { createSvgElement, createSvgText, calcPercent, drawHalfRoundRect, rightRoundedRectPath, generateLeverSwitch } =
  svgTools;

const XLINK_HREF = "xlink:href";

function bandColour(ioType, withUnknown) {
  if (ioType === IO_TYPE_DO || ioType === IO_TYPE_AO) return OUTPUT_RED;
  if (ioType === IO_TYPE_DCOMBO || ioType === IO_TYPE_ACOMBO) return "white";
  if (withUnknown && ioType === IO_TYPE_UNKNOWN) return "orange";
  return INPUT_BLUE;
}

// The LED shape; every use gives it its own fill.
function ioPointShape() {
  return createSvgElement("rect", { id: "ioPoint", x: "3%", y: "0", width: "13%", height: "3%" });
}

function drawingRoot(w, h) {
  return createSvgElement("svg", { width: w, height: h });
}

// Latch, side connector, body, colour band and model code, common to modules and the simulator.
function drawModuleFrame(svg, w, h, name, ioType, withUnknown) {
  svg.appendChild(generateLatch(calcPercent(w, 55), calcPercent(h, 10), calcPercent(w, 17), 5));
  svg.appendChild(generateConnector(calcPercent(w, 45), calcPercent(h, 5), calcPercent(w, 5), calcPercent(h, 5)));
  svg.appendChild(generateModuleBody(0, calcPercent(h, 7), Number(w), calcPercent(h, 93)));
  svg.appendChild(
    createSvgElement("path", {
      d: drawHalfRoundRect(2, calcPercent(h, 7) + 1, Number(w) - 4, calcPercent(h, 4), 3),
      fill: bandColour(ioType, withUnknown),
    }),
  );
  const code = createSvgText(
    {
      x: calcPercent(w, 50),
      y: calcPercent(h, 9.5),
      "text-anchor": "middle",
      "dominant-baseline": "middle",
      "font-family": FONT_FAMILY,
      "font-weight": "bold",
      "font-size": Number(w) / 8,
      fill: "black",
    },
    name,
  );
  // A long model code (the simulator's) would run past the band on both sides.
  svg.appendChild(fitTextWidth(code, name, `bold ${Number(w) / 8}px ${FONT_FAMILY}`, Number(w) - 4));
}

function ledUse(x, y, id) {
  return createSvgElement("use", { [XLINK_HREF]: "#ioPoint", x, y, fill: "gray", id });
}

function blackBar(x, y, width, height) {
  return createSvgElement("rect", { x, y, width, height, fill: "black" });
}

function rowText(x, y, text) {
  return createSvgText(
    {
      x,
      y,
      "text-anchor": "start",
      "dominant-baseline": "start",
      "font-family": FONT_FAMILY,
      "font-size": 10,
      "font-weight": "normal",
      fill: "black",
    },
    text,
  );
}

function drawTerminalRows(svg, w, h, labels, ioType, slot, idSuffix) {
  const top = labels.length === 10 ? 48 : 14;
  svg.appendChild(
    createSvgElement("rect", {
      x: calcPercent(w, 4),
      y: calcPercent(h, top),
      width: calcPercent(w, 20),
      height: calcPercent(h, labels.length === 10 ? 42 : 76),
      fill: TERMINAL_GREEN,
      stroke: "gray",
      "stroke-width": 2,
    }),
  );
  let row = top + 1;
  let ledCount = 0;
  let firstCommon = null;
  let lastCommon = null;
  for (const label of labels) {
    svg.appendChild(generateTerminal(calcPercent(w, 13), calcPercent(h, 3), calcPercent(w, 8), calcPercent(h, row)));
    svg.appendChild(rowText(calcPercent(w, 27), calcPercent(h, row + 2.5), label.label));
    if (label.common) {
      svg.appendChild(blackBar(calcPercent(w, 70), calcPercent(h, row + 1), calcPercent(w, 20), "1px"));
      if (firstCommon === null) firstCommon = row + 0.5;
      lastCommon = row + 0.5;
    }
    if (label.light) {
      // Combo modules number their outputs from 1 again, so the point stops matching the count.
      const output = ioType === IO_TYPE_DO || (ioType === IO_TYPE_DCOMBO && label.point !== ledCount + 1);
      const id = `${output ? "DO" : "DI"}-0_1_${slot}_${label.point}${idSuffix ?? ""}`;
      svg.appendChild(ledUse(calcPercent(w, 70), calcPercent(h, row), id));
      ledCount += 1;
    }
    row += ROW_PITCH;
  }
  if (firstCommon !== null) {
    svg.appendChild(
      blackBar(calcPercent(w, 90), calcPercent(h, firstCommon + 0.5), "1px", calcPercent(h, lastCommon - firstCommon + 0.3)),
    );
  }
  return top;
}

function drawGroups(svg, w, h, groups, top) {
  for (const group of groups) {
    const [a, b] = group;
    const g1 = ROW_PITCH * a + top;
    const g2 = ROW_PITCH * b + top;
    const middle = g1 + (g2 - g1) / 2;
    svg.appendChild(blackBar(calcPercent(w, 60), calcPercent(h, g1), "1px", calcPercent(h, g2 - g1 + 0.3)));
    svg.appendChild(blackBar(calcPercent(w, 30), calcPercent(h, g1), calcPercent(w, 30), "1px"));
    svg.appendChild(blackBar(calcPercent(w, 30), calcPercent(h, g2), calcPercent(w, 30), "1px"));
    if (group.length > 2 && group[2] != null) {
      generateVerticalLabel(
        svg,
        calcPercent(w, 60),
        calcPercent(h, middle),
        (g2 - g1) / 2,
        group[2],
        9,
        `9px ${FONT_FAMILY}`,
      );
    }
    if (group.length === 4) svg.appendChild(ledUse(calcPercent(w, 70), calcPercent(h, middle), null));
  }
}

export function createHV1SVG(w, h, name, labels, shortDesc, ioType, slot = 0, groups = null, idSuffix = null) {
  const svg = drawingRoot(w, h);
  const defs = createSvgElement("defs", {});
  defs.appendChild(ioPointShape());
  svg.appendChild(defs);
  drawModuleFrame(svg, w, h, name, ioType, true);
  if (labels == null) return svg;
  const top = drawTerminalRows(svg, w, h, labels, ioType, slot, idSuffix);
  if (groups != null) drawGroups(svg, w, h, groups, top);
  if (shortDesc != null) setBottomText(svg, w, h, shortDesc, Number(w) / 10);
  return svg;
}

// The simulator has no terminal strip: each point is a label, an LED and a toggle switch whose
// two lever positions are drawn on top of each other, one of them hidden.
export function createHV1SIMSVG(w, h, name, labels, shortDesc, ioType, slot = 0, _groups = null, idSuffix = null) {
  const svg = drawingRoot(w, h);
  const defs = createSvgElement("defs", {});
  defs.appendChild(ioPointShape());
  const filter = createSvgElement("filter", { id: "gaussianBlurFilter" });
  filter.appendChild(createSvgElement("feGaussianBlur", { in: "SourceGraphic", stdDeviation: 1 }));
  defs.appendChild(filter);
  svg.appendChild(defs);
  drawModuleFrame(svg, w, h, name, ioType, false);
  let row = 14;
  labels.forEach((label, index) => {
    const k = index + 1;
    svg.appendChild(
      createSvgText(
        {
          x: calcPercent(w, 45),
          y: calcPercent(h, row + 2.5),
          "text-anchor": "start",
          "dominant-baseline": "start",
          "font-family": FONT_FAMILY,
          "font-size": 10,
          fill: "black",
        },
        label.label,
      ),
    );
    if (label.light) svg.appendChild(ledUse(calcPercent(w, 70), calcPercent(h, row + 4.3), `DI-0_1_${slot}_${k}${idSuffix ?? ""}`));
    const x = calcPercent(w, 30);
    const y = calcPercent(h, row + 4);
    generateLeverSwitch(svg, x, y, calcPercent(w, 40), calcPercent(h, 3.5), false, false, true);
    generateLeverSwitch(svg, x, y, calcPercent(w, 40), calcPercent(h, 3.5), true, false, false);
    row += 9.7;
  });
  setBottomText(svg, w, h, shortDesc, Number(w) / 10);
  return svg;
}

export function generateEndCap(parent, x, w, h, active, id) {
  const width = Number(w);
  const height = Number(h);
  const opacity = active ? 0.7 : 0;
  parent.appendChild(createSvgElement("rect", { x, y: "40%", width: 0.15 * width, height: "20%", fill: "#3f3f3f" }));
  parent.appendChild(
    createSvgElement("path", { d: rightRoundedRectPath(x, 0.44 * height, 0.2 * width, 0.12 * height, 2), fill: BODY_GREY }),
  );
  parent.appendChild(
    createSvgElement("path", {
      d: rightRoundedRectPath(x + 0.15 * width, 0.44 * height, 0.05 * width, 0.12 * height, 2),
      fill: "#999",
    }),
  );
  parent.appendChild(
    createSvgElement("circle", {
      cx: "54%",
      cy: "50%",
      r: "20",
      fill: "green",
      stroke: "black",
      "stroke-width": "2",
      opacity,
      id,
    }),
  );
  parent.appendChild(
    createSvgText(
      {
        x: "54%",
        y: "53%",
        "font-family": "sans-serif",
        "font-size": "30px",
        fill: "white",
        "text-anchor": "middle",
        opacity,
        id: id == null ? null : `${id}_txt`,
      },
      "+",
    ),
  );
}

export function createHV1EndConnector(w, h, active = false, id) {
  const svg = drawingRoot(w, h);
  generateEndCap(svg, 0, w, h, active, id);
  return svg;
}

export function createInsertionIcon(w, h, fill = "gray", opacity = 1) {
  const svg = drawingRoot(w, h);
  svg.appendChild(createSvgElement("rect", { width: "100%", height: "100%", fill: "none" }));
  svg.appendChild(
    createSvgElement("rect", {
      x: "0%",
      y: "7%",
      width: "100%",
      height: "93%",
      fill,
      opacity,
      stroke: "black",
      "stroke-width": "2",
    }),
  );
  svg.appendChild(
    createSvgText(
      {
        x: "49%",
        y: "53%",
        "font-family": "sans-serif",
        "font-size": `${0.5 * Number(w)}px`,
        fill: "white",
        opacity,
        "text-anchor": "middle",
      },
      "+",
    ),
  );
  return svg;
}
