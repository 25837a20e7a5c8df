// The drawings in Chromium: sizes, positions, element ids, argument checks, text set as text, and
// the resolved copy for the PDF route.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import { GALLERY_MOUNTS, openGallery, useBrowser } from "./harness.mjs";

let page;

useBrowser({ mounts: GALLERY_MOUNTS });

before(async () => {
  ({ page } = await openGallery());
  await page.evaluate(async () => {
    window.T = await import("/js/hw/constants.mjs");
  });
});

// Runs `body` in the page with the drawing module as D, the catalog as C and the type codes as T.
const inPage = (body, arg) => page.evaluate(body, arg);

function near(actual, expected, what) {
  assert.ok(Math.abs(Number(actual) - expected) < 1e-6, `${what}: ${actual} is not ${expected}`);
}

test("drawing sizes, with the default height four times the width", async () => {
  const cases = [
    ["createHV1QJSVG(120)", "120", "480"],
    ["createHV1PSSVG(100)", "100", "400"],
    ['createHV1QJSVG("80", "320")', "80", "320"],
    ["createHV1PSSVG(100, 320)", "100", "320"],
    ['createHV1SVG("60", "320", "X", null, null, -1)', "60", "320"],
    ['createHV1EndConnector("60", "320", true, "addSign")', "60", "320"],
    ['createInsertionIcon("30", "320", "green", 0.7)', "30", "320"],
  ];
  for (const [call, width, height] of cases) {
    const size = await inPage((code) => {
      const svg = new Function("D", `return D.${code};`)(window.D);
      return [svg.namespaceURI, svg.tagName, svg.getAttribute("width"), svg.getAttribute("height"), svg.hasAttribute("viewBox")];
    }, call);
    assert.deepEqual(size, ["http://www.w3.org/2000/svg", "svg", width, height, false], call);
  }
});

test("model code and bottom texts at 60 x 320 and at 100 x 500", async () => {
  for (const [w, h, codeSize, bottomSize] of [
    ["60", "320", 7.5, 6],
    ["100", "500", 12.5, 10],
  ]) {
    const seen = await inPage(
      ([w, h]) => {
        const record = window.C.getModule("HV1", "HV1-DI8-24N");
        const svg = window.D.createHV1SVG(w, h, "HV1-DI8-24N", record.labels, record.shortDesc, record.type, 1, record.groups);
        const texts = [...svg.querySelectorAll("text")];
        const code = texts.find((t) => t.textContent === "HV1-DI8-24N");
        const bottom = texts.filter((t) => record.shortDesc.includes(t.textContent));
        const pick = (t, ...names) => names.map((n) => t.getAttribute(n));
        return {
          code: pick(code, "x", "y", "font-size", "font-weight", "text-anchor", "dominant-baseline", "font-family"),
          bottom: bottom.map((t) => [t.textContent, ...pick(t, "x", "y", "font-size", "font-weight", "text-anchor")]),
        };
      },
      [w, h],
    );
    near(seen.code[0], Number(w) / 2, "code x");
    near(seen.code[1], (Number(h) * 9.5) / 100, "code y");
    assert.deepEqual(seen.code.slice(2), [String(codeSize), "bold", "middle", "middle", "Arial, sans-serif"]);
    assert.equal(seen.bottom.length, 2);
    seen.bottom.forEach(([, x, y, size, weight, anchor], k) => {
      near(x, Number(w) / 2, "bottom x");
      near(y, (Number(h) * (95 + 3 * k)) / 100, `bottom line ${k} y`);
      assert.deepEqual([size, weight, anchor], [String(bottomSize), "bold", "middle"]);
    });
  }
});

test("terminal strip: short with 10 labels, long with 8 and 18; rows step by 4.1 %", async () => {
  for (const [count, top, height] of [
    [10, 48, 42],
    [8, 14, 76],
    [18, 14, 76],
  ]) {
    const seen = await inPage((count) => {
      const labels = Array.from({ length: count }, (_, i) => ({ label: `T${i + 1}`, common: false, light: false, point: i + 1 }));
      const svg = window.D.createHV1SVG("60", "320", "M", labels, null, window.T.IO_TYPE_DI);
      const strip = [...svg.querySelectorAll("rect")].find((r) => r.getAttribute("fill") === "#3da42a" && r.parentNode === svg);
      const rows = [...svg.querySelectorAll("text")].filter((t) => /^T\d+$/.test(t.textContent));
      const terminals = [...svg.querySelectorAll(":scope > g[transform^='translate']")].filter((g) => g.children.length === 4);
      return {
        strip: ["x", "y", "width", "height"].map((n) => Number(strip.getAttribute(n))),
        rows: rows.map((t) => [Number(t.getAttribute("x")), Number(t.getAttribute("y")), t.getAttribute("font-size")]),
        terminals: terminals.map((g) => g.getAttribute("transform")),
      };
    }, count);
    near(seen.strip[0], 2.4, "strip x");
    near(seen.strip[1], 3.2 * top, "strip y");
    near(seen.strip[2], 12, "strip width");
    near(seen.strip[3], 3.2 * height, "strip height");
    assert.equal(seen.rows.length, count);
    assert.equal(seen.terminals.length, count);
    seen.rows.forEach(([x, y, size], k) => {
      near(x, 16.2, "label x");
      near(y, 3.2 * (top + 1 + 4.1 * k + 2.5), `label ${k} y`);
      assert.equal(size, "10");
    });
    const [tx, ty] = seen.terminals[1].match(/translate\(([^,]+), ([^)]+)\)/).slice(1).map(Number);
    near(tx, 4.8, "terminal x");
    near(ty, 3.2 * (top + 1 + 4.1), "second terminal y");
  }
});

test("LED counts and ids of a digital input, a digital output and the digital combo", async () => {
  const cases = [
    ["HV1-DI8-24N", 3, null, ["DI", 8, 0]],
    ["HV1-DO8-24N", 3, null, ["DO", 8, 0]],
    ["HV1-DC8-8", 5, "_preview", ["DC", 8, 8]],
  ];
  for (const [code, slot, suffix, [kind, inputs, outputs]] of cases) {
    const ids = await inPage(
      ([code, slot, suffix]) => {
        const r = window.C.getModule("HV1", code);
        const svg = window.D.createHV1SVG("60", "320", code, r.labels, r.shortDesc, r.type, slot, r.groups, suffix);
        return [...svg.querySelectorAll("use")].filter((u) => u.id).map((u) => [u.id, u.getAttribute("fill"), u.getAttributeNS("http://www.w3.org/1999/xlink", "href")]);
      },
      [code, slot, suffix],
    );
    const want = [];
    const prefix = kind === "DO" ? "DO" : "DI";
    for (let p = 1; p <= inputs; p++) want.push([`${prefix}-0_1_${slot}_${p}${suffix ?? ""}`, "gray", "#ioPoint"]);
    for (let p = 1; p <= outputs; p++) want.push([`DO-0_1_${slot}_${p}${suffix ?? ""}`, "gray", "#ioPoint"]);
    assert.deepEqual(ids, want, code);
  }
  const shape = await inPage(() => {
    const svg = window.D.createHV1SVG("60", "320", "M", [], null, 0);
    const led = svg.querySelector("defs > #ioPoint");
    return ["x", "y", "width", "height", "fill"].map((n) => led.getAttribute(n));
  });
  assert.deepEqual(shape, ["3%", "0", "13%", "3%", null]);
});

test("common bus, groups with and without captions, and the group LED", async () => {
  const seen = await inPage(() => {
    const labels = Array.from({ length: 18 }, (_, i) => ({ label: `T${i}`, common: i === 2 || i === 5, light: false, point: null }));
    const groups = [[0, 9, "INPUTS"], [10, 12], [13, 15, null], [16, 17, "X", true]];
    const svg = window.D.createHV1SVG("60", "320", "M", labels, null, 0, 1, groups);
    const rects = [...svg.querySelectorAll(":scope > rect")].map((r) => ["x", "y", "width", "height", "fill"].map((n) => r.getAttribute(n)));
    const captions = [...svg.querySelectorAll("text.grpText")].map((t) => [t.textContent, t.getAttribute("transform"), t.getAttribute("font-size")]);
    const groupLeds = [...svg.querySelectorAll("use")].filter((u) => !u.id).map((u) => [u.getAttribute("x"), u.getAttribute("y")]);
    return { rects, captions, groupLeds };
  });
  const at = (x, y) => seen.rects.filter((r) => Math.abs(r[0] - x) < 1e-6 && Math.abs(r[1] - y) < 1e-6);
  // Common bars at rows 2 and 5, the bus from the first to the last.
  const row = (k) => 15 + 4.1 * k;
  assert.equal(at(42, 3.2 * (row(2) + 1)).length, 1);
  const bus = at(54, 3.2 * (row(2) + 0.5 + 0.5))[0];
  assert.deepEqual([bus[2], bus[4]], ["1px", "black"]);
  near(bus[3], 3.2 * (row(5) - row(2) + 0.3), "bus height");
  // Group [0, 9, "INPUTS"]: 14 % to 50.9 %, the line running 37.2 %, caption centred at 32.45 %.
  const line = at(36, 3.2 * 14).find((r) => r[2] === "1px");
  near(line[3], 3.2 * 37.2, "group line height");
  assert.equal(at(18, 3.2 * 14).length, 1);
  assert.equal(at(18, 3.2 * 50.9).length, 1);
  assert.deepEqual(
    seen.captions.map(([text, , size]) => [text, size]),
    [["INPUTS", "9"], ["X", "9"]],
  );
  const [cx, cy] = seen.captions[0][1].match(/translate\(([^,]+), ([^)]+)\) rotate\(-90\)/).slice(1).map(Number);
  near(cx, 36, "caption x");
  near(cy, 3.2 * 32.45, "caption y");
  // Only the four-element group draws an LED, without an id, halfway down its span.
  assert.equal(seen.groupLeds.length, 1);
  near(seen.groupLeds[0][0], 42, "group LED x");
  near(seen.groupLeds[0][1], 3.2 * (14 + 4.1 * 16.5), "group LED y");
});

test("the unknown module draws body, orange band and name only", async () => {
  const seen = await inPage(() => {
    const svg = window.D.createHV1SVG("60", "320", "Unknown", null, null, window.T.IO_TYPE_UNKNOWN, 4, [[0, 1, "G"]]);
    return {
      texts: [...svg.querySelectorAll("text")].map((t) => t.textContent),
      band: [...svg.querySelectorAll(":scope > path")].map((p) => p.getAttribute("fill")).filter((f) => f !== "#3f3f3f"),
      uses: svg.querySelectorAll("use").length,
    };
  });
  assert.deepEqual(seen, { texts: ["Unknown"], band: ["orange"], uses: 0 });
});

test("band colours by IO type", async () => {
  // The side connector is the first path, the band the second.
  const bands = await inPage(() =>
    [-1, 0, 1, 2, 3, 4, 5, 6, 7, 8].map((type) => [
      window.D.createHV1SVG("60", "320", "M", null, null, type).querySelectorAll(":scope > path")[1].getAttribute("fill"),
      window.D.createHV1SIMSVG("60", "320", "M", [], [], type).querySelectorAll(":scope > path")[1].getAttribute("fill"),
    ]),
  );
  const [blue, red] = ["#3669a5", "#fe0807"];
  assert.deepEqual(bands, [
    ["orange", blue], [blue, blue], [blue, blue], [red, red], [red, red],
    [blue, blue], [blue, blue], ["white", "white"], ["white", "white"], [blue, blue],
  ]);
});

test("the simulator: 16 lever groups, the blur filter, LED ids by row", async () => {
  const seen = await inPage(() => {
    const r = window.C.getModule("HV1", "HV1-SWITCHBOX");
    const svg = window.D.createHV1SIMSVG("60", "320", "HV1-SWITCHBOX", r.labels, r.shortDesc, r.type, 2, r.groups, "_detail");
    const filter = svg.querySelector("defs > filter#gaussianBlurFilter");
    const blur = filter.firstElementChild;
    const levers = [...svg.querySelectorAll(":scope > g[opacity]")];
    return {
      blur: [filter.children.length, blur.localName, blur.getAttribute("in"), blur.getAttribute("stdDeviation")],
      levers: levers.map((g) => [g.getAttribute("opacity"), g.getAttribute("transform"), g.lastElementChild.getAttribute("filter")]),
      leds: [...svg.querySelectorAll("use")].map((u) => [u.id, Number(u.getAttribute("y"))]),
      labelY: [...svg.querySelectorAll("text")].filter((t) => /^SW\d$/.test(t.textContent)).map((t) => Number(t.getAttribute("y"))),
      strip: [...svg.querySelectorAll("rect")].some((x) => x.getAttribute("fill") === "#3da42a"),
    };
  });
  assert.deepEqual(seen.blur, [1, "feGaussianBlur", "SourceGraphic", "1"]);
  assert.equal(seen.levers.length, 16);
  seen.levers.forEach(([opacity, transform, filter], i) => {
    const k = Math.floor(i / 2);
    assert.equal(opacity, i % 2 === 0 ? "1" : "0");
    const [x, y] = transform.match(/^translate\(([^,]+), ([^)]+)\)$/).slice(1).map(Number);
    near(x, 18, "lever x");
    near(y, 3.2 * (14 + 9.7 * k + 4), `lever ${k} y`);
    assert.equal(filter, "url(#gaussianBlurFilter)");
  });
  assert.equal(seen.leds.length, 8);
  seen.leds.forEach(([id, y], k) => {
    assert.equal(id, `DI-0_1_2_${k + 1}_detail`);
    near(y, 3.2 * (14 + 9.7 * k + 4.3), "simulator LED y");
  });
  seen.labelY.forEach((y, k) => near(y, 3.2 * (14 + 9.7 * k + 2.5), "simulator label y"));
  assert.equal(seen.strip, false);
});

test("icon groups place their makers by count", async () => {
  const cases = [
    [1, [[20, 10, 0]]],
    [2, [[20, 0, 0], [20, 20, 0]]],
    [3, [[20, 0, 0], [20, 20, 0], [20, 10, 20]]],
    [4, [[20, 0, 0], [20, 20, 0], [20, 0, 20], [20, 20, 20]]],
    [0, []],
    [5, []],
  ];
  for (const [count, want] of cases) {
    const seen = await inPage((count) => {
      const calls = [];
      const maker = (size, parent, x, y) => calls.push([size, x, y, parent.getAttribute("viewBox")]);
      const svg = new window.D.ICON_GENERATOR().createIconGroup(40, 40, Array(count).fill(maker));
      return { calls, size: [svg.getAttribute("width"), svg.getAttribute("height"), svg.getAttribute("viewBox")], children: svg.children.length };
    }, count);
    assert.deepEqual(seen.calls, want.map((c) => [...c, "0 0 40 40"]), `${count} makers`);
    assert.deepEqual(seen.size, ["40", "40", "0 0 40 40"]);
    assert.equal(seen.children, 0);
  }
  const drawn = await inPage(() => {
    const icons = new window.D.ICON_GENERATOR();
    const svg = icons.createIconGroup(40, 40, [icons.createErrorIcon, icons.createDiscoverIcon, icons.createEditIcon]);
    return {
      error: [...svg.querySelectorAll(":scope > circle")].map((c) => [c.getAttribute("cx"), c.getAttribute("cy"), c.getAttribute("r")]),
      grids: [...svg.querySelectorAll(":scope > g")].map((g) => g.getAttribute("transform")),
    };
  });
  assert.deepEqual(drawn.error, [["10", "10", "10"]]);
  assert.deepEqual(drawn.grids, ["translate(20, 0) scale(1, 1)", "translate(10, 20) scale(1, 1)"]);
});

test("single icons, the exit icon and the makers drawing into a parent", async () => {
  const seen = await inPage(() => {
    const icons = new window.D.ICON_GENERATOR();
    const single = icons.createWarningIcon(25);
    const parent = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    const into = icons.createErrorIcon(20, parent, 5, 7);
    const exit = icons.createExitIcon(20, 20, "alertExit");
    return {
      single: [single.getAttribute("width"), single.getAttribute("viewBox"), single.querySelector("polygon").getAttribute("points")],
      into: [into === parent, parent.querySelector("circle").getAttribute("cx"), parent.querySelectorAll("rect")[0].getAttribute("x")],
      exit: [exit.id, exit.getAttribute("viewBox"), exit.getAttribute("cursor"), exit.querySelector("rect").getAttribute("rx"),
        [...exit.querySelectorAll("line")].map((l) => ["x1", "y1", "x2", "y2", "stroke-width"].map((n) => l.getAttribute(n)).join(" "))],
    };
  });
  assert.deepEqual(seen.single, ["25", "0 0 25 25", "12.5,0 25,25 0,25 "]);
  assert.deepEqual(seen.into, [true, "15", "14"]);
  assert.deepEqual(seen.exit, ["alertExit", "0 0 20 20", "pointer", "3", ["5 5 15 15 3", "15 5 5 15 3"]]);
});

test("argument checks throw their texts", async () => {
  const cases = [
    ['createErrorIcon("20")', "size  must be a positive number"],
    ["createMismatchIcon(0)", "size  must be a positive number"],
    ["createWarningIcon(-3)", "size  must be a positive number"],
    ["createEditIcon(NaN)", "size  must be a positive number"],
    ["createDiscoverIcon(null, document.createElementNS('http://www.w3.org/2000/svg', 'svg'))", "size  must be a positive number"],
    ['createIconGroup("40", 40, [])', "width  must be a positive number"],
    ["createIconGroup(40, 0, [])", "height must be a positive number"],
    ['createExitIcon(20, 20, "")', "id must be a non-empty string"],
    ["createExitIcon(20, 20, 7)", "id must be a non-empty string"],
    ['createExitIcon(0, 20, "alertExit")', "width  must be a positive number"],
    ['createExitIcon(20, "20", "alertExit")', "height must be a positive number"],
  ];
  for (const [call, message] of cases) {
    const thrown = await inPage((call) => {
      try {
        new Function("icons", `return icons.${call};`)(new window.D.ICON_GENERATOR());
        return null;
      } catch (error) {
        return [error instanceof Error, error.message];
      }
    }, call);
    assert.deepEqual(thrown, [true, message], call);
  }
});

test("end cap: the add sign is there when inactive, only faded out", async () => {
  for (const [active, opacity] of [
    [true, "0.7"],
    [false, "0"],
  ]) {
    const seen = await inPage((active) => {
      const svg = window.D.createHV1EndConnector("60", "320", active, "addSign");
      const circle = svg.querySelector("#addSign");
      const plus = svg.querySelector("#addSign_txt");
      return [
        circle.localName, circle.getAttribute("opacity"), circle.getAttribute("cx"), circle.getAttribute("r"),
        plus.textContent, plus.getAttribute("opacity"), plus.getAttribute("y"), plus.getAttribute("font-size"),
        svg.querySelector("rect").getAttribute("y"),
      ];
    }, active);
    assert.deepEqual(seen, ["circle", opacity, "54%", "20", "+", opacity, "53%", "30px", "40%"]);
  }
});

test("adapter at 80 x 320: switch, status, port and Ethernet positions", async () => {
  const seen = await inPage(() => {
    const svg = window.D.createHV1QJSVG("80", "320");
    const text = (content) => [...svg.querySelectorAll("text")].find((t) => t.textContent === content);
    const at = (content) => {
      const t = text(content);
      return [t.getAttribute("x"), t.getAttribute("y"), t.getAttribute("font-size"), t.getAttribute("fill"), t.id || null];
    };
    const lever = (id) => [svg.querySelector(`#${id}`).getAttribute("opacity"), svg.querySelector(`#${id}`).getAttribute("transform")];
    const images = [...svg.querySelectorAll("image")].map((i) => [i.getAttributeNS("http://www.w3.org/1999/xlink", "href"), i.getAttribute("width"), i.getAttribute("height"), i.getAttribute("transform")]);
    const name = text("HV1-QJ");
    return {
      run: at("RUN"), stop: at("STOP"), pwr: at("PWR"), conn: at("CONN"), err: at("ERR"),
      name: [name.getAttribute("x"), name.getAttribute("y"), name.getAttribute("text-anchor"), name.getAttribute("font-size")],
      ethernet: [...at("ETHERNET").slice(0, 3), text("ETHERNET").getAttribute("text-anchor")],
      switchRun: lever("SWITCH_RUN"), switchStop: lever("SWITCH_STOP"),
      vertical: ["USB", "LINK", "PCM"].map((c) => [text(c).getAttribute("transform"), text(c).getAttribute("fill"), text(c).getAttribute("class")]),
      images,
      defs: svg.querySelector("defs").children.length,
    };
  });
  assert.deepEqual(seen.run, ["38px", "72px", "6", "black", null]);
  assert.deepEqual(seen.stop, ["38px", "100px", "6", "black", null]);
  assert.deepEqual(seen.pwr, ["68px", "72px", "6", "lightgreen", null]);
  assert.deepEqual(seen.conn, ["68px", "86px", "6", "green", "CONN_STATUS"]);
  assert.deepEqual(seen.err, ["68px", "100px", "6", "red", null]);
  assert.deepEqual(seen.name, ["40", "38.4", "end", "10"]);
  assert.deepEqual(seen.ethernet, ["20", "281.6", "6", "middle"]);
  assert.deepEqual(seen.switchRun, ["1", "translate(48, 96) rotate(-90)"]);
  assert.deepEqual(seen.switchStop, ["0", "translate(48, 96) rotate(-90)"]);
  // The port labels stand at x - 0.2n, x + 0.6n and x + 0.85n (n = 30.4), 1.25l (l = 12) above y = 134.4.
  const labelX = seen.vertical.map(([t]) => Number(t.match(/translate\(([^,]+),/)[1]));
  [41.92, 66.24, 73.84].forEach((x, i) => near(labelX[i], x, "port label x"));
  assert.deepEqual(seen.vertical.map(([, fill, cls]) => [fill, cls]), [["black", "grpText"], ["green", "grpText"], ["black", "grpText"]]);
  assert.equal(seen.images.length, 2);
  assert.equal(seen.images[0][0], "../../images/vextorn_logo.png");
  near(seen.images[0][1], 0.242 * 320, "maker logo length");
  near(seen.images[0][2], 0.022 * 320, "maker logo height");
  assert.equal(seen.images[0][3], "translate(4, 160) rotate(-90)");
  assert.equal(seen.images[1][0], "../../images/halLogoBlack.svg");
  assert.equal(seen.defs, 0);
});

test("supply HV1-MAINS48 at 100 x 320: rating lines and terminal names", async () => {
  const seen = await inPage(() => {
    const wire = window.C.getPowerSupply("HV1", "HV1-MAINS48").wireDesc;
    const svg = window.D.createHV1PSSVG(100, 320, "HV1-MAINS48", wire);
    return [...svg.querySelectorAll("text")].map((t) => [t.textContent, Number(t.getAttribute("x")), Number(t.getAttribute("y")), t.getAttribute("text-anchor"), t.getAttribute("font-size"), t.getAttribute("font-weight")]);
  });
  const want = [
    ["100-240V 48VA", 32.5, 51.5, "middle"],
    ["50-60Hz", 32.5, 54, "middle"],
    ["125VDC, 20W", 32.5, 56.5, "middle"],
    ["AC(L)", 51, 64, "start"],
    ["DC", 51, 67, "start"],
    ["AC(N)", 51, 72, "start"],
    ["DC(-V)", 51, 75, "start"],
    ["⏚ G", 51, 82.5, "start"],
    ["⏚ LG", 51, 91.5, "start"],
  ];
  assert.equal(seen[0][0], "HV1-MAINS48");
  assert.equal(seen.length, 1 + want.length);
  want.forEach(([text, x, y, anchor], i) => {
    const [seenText, seenX, seenY, seenAnchor, size, weight] = seen[i + 1];
    assert.deepEqual([seenText, seenAnchor, size, weight], [text, anchor, "8", "bold"]);
    near(seenX, x, `${text} x`);
    near(seenY, 3.2 * y, `${text} y`);
  });
});

test("supplies without wiring, with two rows only, and the default name", async () => {
  const seen = await inPage(() => {
    const summary = (svg) => ({
      texts: [...svg.querySelectorAll("text")].map((t) => t.textContent),
      lines: [...svg.querySelectorAll(":scope > rect")].filter((r) => r.getAttribute("height") === "1px").map((r) => Number(r.getAttribute("y"))),
      // four screws and the cover
      scaled: svg.querySelectorAll(":scope > g[transform*='scale']").length,
      images: svg.querySelectorAll("image").length,
    });
    return {
      none: summary(window.D.createHV1PSSVG(100, 320, "HV1-DC48")),
      two: summary(window.D.createHV1PSSVG(100, 320, "HV1-X", [["R"], ["A", "B"], ["C"]])),
      defaults: summary(window.D.createHV1PSSVG(100)),
    };
  });
  assert.deepEqual(seen.none.texts, ["HV1-DC48"]);
  assert.deepEqual(seen.none.lines.map((y) => Math.round(y * 100) / 100), [198.4, 224, 249.6, 275.2, 300.8]);
  assert.equal(seen.none.scaled, 5);
  assert.equal(seen.none.images, 2);
  assert.deepEqual(seen.two.texts, ["HV1-X", "R", "A", "B", "C"]);
  assert.deepEqual(seen.defaults.texts, ["HV1-MAINS48"]);
});

test("catalog and document texts are set as text, never as markup", async () => {
  const seen = await inPage(() => {
    const hostile = '<img src=x onerror="window.__owned=1">&amp;';
    const labels = [{ label: hostile, common: false, light: true, point: 1 }];
    const drawings = [
      window.D.createHV1SVG("60", "320", hostile, labels, [hostile], 0, 1, [[0, 0, hostile]]),
      window.D.createHV1SIMSVG("60", "320", hostile, labels, [hostile], 0),
      window.D.createHV1QJSVG(80, 320, hostile),
      window.D.createHV1PSSVG(100, 320, hostile, [[hostile], [hostile, hostile], [hostile]]),
    ];
    document.body.append(...drawings);
    const result = drawings.map((svg) => [
      svg.querySelectorAll("img").length,
      [...svg.querySelectorAll("text")].filter((t) => t.textContent === hostile && t.children.length === 0).length,
    ]);
    drawings.forEach((svg) => svg.remove());
    return { result, owned: window.__owned ?? null };
  });
  assert.deepEqual(seen.result, [[0, 4], [0, 3], [0, 1], [0, 5]]);
  assert.equal(seen.owned, null);
});

test("a model code wider than the module is compressed to fit; a short one is left alone", async () => {
  const seen = await inPage(() =>
    ["HV1-SWITCHBOX", "HV1-DI8-24N"].map((code) => {
      const svg = window.D.createHV1SVG("60", "320", code, null, null, 0);
      const t = [...svg.querySelectorAll("text")][0];
      return [t.getAttribute("font-size"), t.getAttribute("textLength"), t.getAttribute("lengthAdjust")];
    }),
  );
  assert.deepEqual(seen, [["7.5", "56", "spacingAndGlyphs"], ["7.5", null, null]]);
});

test("text widths follow Arial's metrics", async () => {
  // Arial advance widths (2048 units an em): "ETHERNET" is 11037 units, "HV1-QJ" in bold 7398.
  const widths = await inPage(() => [
    window.D.svgTools.getTextWidth("ETHERNET", "100px Arial, sans-serif"),
    window.D.svgTools.getTextWidth("HV1-QJ", "bold 100px Arial, sans-serif"),
  ]);
  assert.ok(Math.abs(widths[0] - (11037 / 2048) * 100) < 0.01, `ETHERNET: ${widths[0]}`);
  assert.ok(Math.abs(widths[1] - (7398 / 2048) * 100) < 0.01, `HV1-QJ: ${widths[1]}`);
});

test("the utilities: percent, path texts, triangles and images", async () => {
  const seen = await inPage(() => {
    const t = window.D.svgTools;
    const g = document.createElementNS("http://www.w3.org/2000/svg", "g");
    const image = t.generateVerticalImage(g, 4, 160, 7, 11, "a.png");
    return {
      percent: [t.calcPercent("60", 50), t.calcPercent(320, 4.1)],
      half: t.drawHalfRoundRect(2, 10, 20, 8, 30),
      right: t.rightRoundedRectPath(0, 0, 10, 4, 9),
      triangle: t.drawTriangle(g, [[1, 2], [3, 4], [5, 6]], "red", 2).outerHTML,
      image: [image.getAttribute("width"), image.getAttribute("height"), image.getAttribute("visibility")],
    };
  });
  assert.deepEqual(seen.percent, [30, 13.12]);
  assert.equal(seen.half, "M 2 18 V 20 A 10 10 0 0 1 12 10 H 12 A 10 10 0 0 1 22 20 V 18 Z");
  assert.equal(seen.right, "M 0 0 H 8 A 2 2 0 0 1 10 2 V 2 A 2 2 0 0 1 8 4 H 0 Z");
  assert.equal(seen.triangle, '<polygon points="1,2 3,4 5,6 " fill="red" stroke="black" stroke-width="2"></polygon>');
  assert.deepEqual(seen.image, ["77", "7", "visible"]);
});
