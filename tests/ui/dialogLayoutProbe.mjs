// Runs in the page, in the real program's tests and in Chromium's alike: window.__dialogProblems(mode)
// opens each dialog as a user would (clicks on the lineup and the dialogs' own buttons) and returns
// "dialog: problem" lines for its controls. "in view": the control lies inside the dialog box and
// the page as the dialog opened, and its centre and the points 1 px inside each corner (inside the
// arc of a rounded corner) hit it. "reachable": the same once it is scrolled to, where only
// containers that offer a scroll bar that way may have moved. "in view" also holds a settings
// dialog to its arrangement: its columns on one row, the drawing right of the tables with its top
// at theirs, and no scroll bar of the box or its content besides the one of the columns. In every
// mode the settings content of each kind of module paints no table, table title or drawing over
// another, and the discovery dialog's box does not scroll and keeps its columns above its actions.
/* global qjBase */
window.__dialogProblems = async (mode) => {
  const found = [];
  const press = (selector) => {
    const node = document.querySelector(selector);
    if (!node) throw new Error("nothing to click at " + selector);
    node.click();
  };
  const choose = (selector, value) => {
    const select = document.querySelector(selector);
    select.value = value;
    select.dispatchEvent(new Event("change"));
  };
  const closeAll = () => document.querySelectorAll(".alert").forEach((dialog) => dialog.remove());
  const confirm = () => press("#confirm_alert button.btn:not(.cancel-btn)");
  const corners = (node, r) => {
    const style = getComputedStyle(node);
    const length = (text, whole) => (text.endsWith("%") ? (parseFloat(text) / 100) * whole : parseFloat(text) || 0);
    const inset = (value) => {
      const [first, second = first] = value.split(" ");
      return [length(first, r.width), length(second, r.height)].map((v, i) => 1 + Math.min(v, [r.width, r.height][i] / 2) * (1 - Math.SQRT1_2));
    };
    const [tl, tr, bl, br] = ["TopLeft", "TopRight", "BottomLeft", "BottomRight"].map((c) => inset(style["border" + c + "Radius"]));
    return [[r.left + tl[0], r.top + tl[1]], [r.right - tr[0], r.top + tr[1]], [r.left + bl[0], r.bottom - bl[1]], [r.right - br[0], r.bottom - br[1]]];
  };
  // What the user sees: the dialog once it has been drawn (a sticky bar takes its place only then)
  // with its pictures, and its controls stay where they are. The real program's tests give the
  // page window.__drawn for that; elsewhere two frames are enough.
  const frames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const drawn = (dialog) => (window.__drawn ? window.__drawn(dialog) : frames());
  const check = async (label, id, selectors) => {
    if (document.getElementById(id)) await drawn(document.getElementById(id));
    if (!document.getElementById(id)) {
      found.push(label + ": no dialog " + id);
      return;
    }
    for (const selector of selectors) {
      const node = document.querySelector("#" + id + " " + selector);
      const say = (text) => found.push(label + ": " + selector + " " + text);
      if (!node) {
        say("missing");
        continue;
      }
      if (mode === "reachable") {
        node.scrollIntoView({ block: "nearest", inline: "nearest" });
        for (let up = node.parentElement; up; up = up.parentElement) {
          const style = getComputedStyle(up);
          const scrolls = (overflow) => overflow === "auto" || overflow === "scroll";
          if ((up.scrollLeft !== 0 && !scrolls(style.overflowX)) || (up.scrollTop !== 0 && !scrolls(style.overflowY))) {
            say("reached only by moving a container without a scroll bar");
          }
        }
      }
      const box = node.closest(".alert-box").getBoundingClientRect();
      const r = node.getBoundingClientRect();
      const where = "[" + [r.left, r.top, r.right, r.bottom].map(Math.round).join(", ") + "]";
      if (r.width === 0 || r.height === 0) {
        say("not shown");
      } else if (r.left < Math.max(box.left, 0) || r.top < Math.max(box.top, 0) ||
                 r.right > Math.min(box.right, innerWidth) || r.bottom > Math.min(box.bottom, innerHeight)) {
        say(where + " outside the box or page");
      } else {
        const points = [[(r.left + r.right) / 2, (r.top + r.bottom) / 2], ...corners(node, r)];
        const missed = points.filter(([x, y]) => !hits(node, document.elementFromPoint(x, y)));
        if (missed.length) say(where + " covered at " + missed.map((p) => p.map(Math.round).join(",")).join(" "));
      }
    }
  };
  const arranged = async (label) => {
    const dialog = document.getElementById("module_alert");
    await drawn(dialog);
    const say = (text) => found.push(label + ": " + text);
    const [left, middle, drawing] = ["#global", "#iocolumn", "#imgcolumn svg"].map((s) => dialog.querySelector("#modInfoContainer " + s).getBoundingClientRect());
    const tables = dialog.querySelector("#iocolumn > :first-child").getBoundingClientRect();
    if (middle.left < left.right - 1 || Math.abs(middle.top - left.top) > 1) say("the input and output column " + where(middle) + " is not beside the settings column " + where(left));
    if (drawing.left < middle.right - 1 || Math.abs(drawing.top - tables.top) > 20) say("the drawing " + where(drawing) + " is not beside the tables " + where(tables));
    unscrolled(dialog, say);
  };
  // No scroll bar of the box or its content: what does not fit scrolls inside the columns.
  const unscrolled = (dialog, say) => {
    for (const node of [dialog.querySelector(".alert-box"), dialog.querySelector(".alert-content")]) {
      if (node.scrollHeight > node.clientHeight || node.scrollWidth > node.clientWidth) {
        say(node.className + " content " + node.scrollWidth + " x " + node.scrollHeight + " px in a " + node.clientWidth + " x " + node.clientHeight + " px box");
      }
    }
  };
  // The discovery dialog holds its content in its box, and none of it lies under the action row.
  const contained = async (label) => {
    const dialog = document.getElementById("discovery_alert");
    await drawn(dialog);
    const say = (text) => found.push(label + ": " + text);
    unscrolled(dialog, say);
    const columns = dialog.querySelector(".alert-content > div:nth-last-child(2)").getBoundingClientRect();
    const actions = dialog.querySelector(".alert-content > div:last-child").getBoundingClientRect();
    if (columns.bottom > actions.top + 1) say("the columns " + where(columns) + " reach under the action row " + where(actions));
  };
  // The settings content never paints one thing over another: no table, table title or drawing
  // box intersects another, wherever the columns stand (one row, or wrapped).
  const apart = async (label) => {
    const dialog = document.getElementById("module_alert");
    await drawn(dialog);
    const parts = [...dialog.querySelectorAll("#modInfoContainer .table-title, #modInfoContainer .tcontent, #modInfoContainer #imgcolumn")];
    const name = (node) => (node.id === "imgcolumn" ? "the drawing" : node.classList.contains("table-title") ? "title \"" + node.textContent.trim() + "\"" : "the table under \"" + (node.previousElementSibling?.textContent.trim() ?? "") + "\"");
    parts.forEach((a, i) => parts.slice(i + 1).forEach((b) => {
      if (a.contains(b) || b.contains(a)) return;
      const [r, q] = [a.getBoundingClientRect(), b.getBoundingClientRect()];
      const across = Math.min(r.right, q.right) - Math.max(r.left, q.left);
      const down = Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top);
      if (across > 1 && down > 1) found.push(label + ": " + name(a) + " " + where(r) + " and " + name(b) + " " + where(q) + " overlap");
    }));
  };
  const where = (r) => "[" + [r.left, r.top, r.right, r.bottom].map(Math.round).join(", ") + "]";
  // A module of each kind added at the end cap of the empty lineup, looked at, and removed again.
  for (const [kind, code] of [["an analog input", "HV1-AI4-VI"], ["a mixed analog", "HV1-AC8-2"], ["an analog output", "HV1-AO4-VI"],
    ["the largest analog input", "HV1-AI16-V"], ["a digital", "HV1-DI8-24N"]]) {
    press("#module1");
    choose("#modPicker #modpick", code);
    press("#modPicker #addModBtn");
    await apart("settings of " + kind + " module (" + code + ")");
    press("#module_alert #removeModBtn");
    confirm();
    closeAll();
  }

  // A radio button's own label selects it as well.
  const hits = (node, hit) => node.contains(hit) || (hit?.closest("label")?.control === node);
  const CLOSE = ".closebtn";
  const AREA = ".alert-content > div:last-child";

  press("#module1");
  await check("picker from the end cap", "module_alert", ["#modpick", "#addModBtn", CLOSE]);
  choose("#modPicker #modpick", "HV1-DI8-24N");
  press("#modPicker #addModBtn");
  if (mode === "in view") await arranged("settings of a digital module");
  closeAll();
  // As after Save: slot 1's module becomes the discovered one.
  qjBase.applyUserEditsToConfiguration();
  qjBase.displayModules();

  press("#module1left");
  await check("picker from a strip", "module_alert", ["#modpick", "#insertModBtn", "#addModBtn", CLOSE]);
  choose("#modPicker #modpick", "HV1-AC8-2");
  press("#modPicker #addModBtn");
  confirm();
  await check("settings of the largest module", "module_alert", ["#actionBtns", "#saveModSettingsBtn",
    "#resetModSettingsBtn", "#modpick", "#addModBtn", "#removeModBtn",
    "button[data-text='View the module page']", "button[data-text='View the discovered module at this slot']", CLOSE]);
  if (mode === "in view") await arranged("settings of the largest module");
  press("#module_alert button[data-text='View the discovered module at this slot']");
  await check("discovery from View Discovery", "discovery_alert", [AREA, "#replaceDiscModBtn", CLOSE]);
  await contained("discovery from View Discovery");
  closeAll();

  qjBase.loadModule(2, 0, "0x78FFFFF0", true);
  qjBase.displayModules();
  press("#mod2_icon");
  await check("discovery of an unknown module", "discovery_alert", [AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  await contained("discovery of an unknown module");
  closeAll();

  press("#module1");
  press("#module_alert #removeModBtn");
  confirm();
  press("#mod1_icon");
  await check("discovery from the slot icon", "discovery_alert", [AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  await contained("discovery from the slot icon");
  closeAll();
  press("#module1");
  await check("discovery from the end cap", "discovery_alert", [AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  await contained("discovery from the end cap");
  closeAll();

  press("#cpu");
  const stopStates = ["#iooff", "#iohold", "#ioTerm", "#applyCommsButton", CLOSE];
  await check("adapter under ModbusTCP", "cpuAlert", ["#modtcp", "#ethip", "#contig", "#notcontig", "#commtimeout", ...stopStates]);
  press("#ethip");
  await check("adapter under EtherNet/IP", "cpuAlert", ["#modtcp", "#ethip", ...stopStates]);
  closeAll();
  return found;
};
