// The page widgets in Chromium: dialog stacking, close box and Escape, box sizes, bounded number
// fields, forms that never submit, box tables, radio groups, tooltips, and markup kept as text.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import { enterIn, openMainPage, useBrowser } from "./harness.mjs";

let page;

useBrowser();

before(async () => {
  ({ page } = await openMainPage());
  await page.evaluate(async () => {
    window.__widgets = {
      ...(await import("/js/widgets/alert.mjs")),
      ...(await import("/js/widgets/table.mjs")),
      ...(await import("/js/widgets/form.mjs")),
      ...(await import("/js/widgets/tooltip.mjs")),
    };
  });
});

async function reset() {
  await page.evaluate(() => {
    document.querySelectorAll(".alert, #scratch").forEach((node) => node.remove());
    const scratch = document.createElement("div");
    scratch.id = "scratch";
    document.getElementById("mainBody").append(scratch);
  });
}

const alerts = () => page.evaluate(() => [...document.querySelectorAll(".alert")].map((node) => node.dataset.tag ?? node.id));

// Opens a dialog with a close button; data-tag tells dialogs of the same id apart.
const openDialog = (id, tag, classes = null) =>
  page.evaluate(
    ({ id, tag, classes }) => {
      const dialog = new window.__widgets.VXT_Alert(document.getElementById("mainBody"), id, classes, true);
      dialog.addBanner(`Title ${tag}`, null);
      dialog.overlay.dataset.tag = tag;
      dialog.display();
    },
    { id, tag, classes },
  );

test("the close box of the upper of two same-id dialogs removes the lower one first", async () => {
  await reset();
  await openDialog("twin", "lower");
  await openDialog("twin", "upper");
  await page.click('[data-tag="upper"] .closebtn');
  assert.deepEqual(await alerts(), ["upper"]);
  await page.click('[data-tag="upper"] .closebtn');
  assert.deepEqual(await alerts(), []);
});

// Asks a confirmation over the page; window.__answers records which button answered it.
const ask = (description) =>
  page.evaluate((text) => {
    window.__answers ??= [];
    new window.__widgets.VXT_Alert(document.getElementById("mainBody"), "confirm_alert").throwAcceptDeclineAlert(
      text,
      "Confirm",
      () => window.__answers.push(`${text}:accept`),
      "Decline",
      () => window.__answers.push(`${text}:decline`),
    );
  }, description);
const answers = () => page.evaluate(() => window.__answers.splice(0));

test("a confirmation stays above a dialog and Escape answers it Decline, leaving the dialog beneath", async () => {
  await reset();
  await openDialog("module_alert", "dialog");
  await ask("Sure?");
  assert.equal(await page.$eval("#confirm_alert", (node) => getComputedStyle(node).zIndex), "1000");
  assert.equal(await page.$eval("#module_alert", (node) => getComputedStyle(node).zIndex), "999");
  for (const key of ["Control+Escape", "Shift+Escape", "Alt+Escape"]) {
    await page.keyboard.press(key);
    assert.deepEqual(await alerts(), ["dialog", "confirm_alert"], key);
  }
  await page.keyboard.press("Escape");
  assert.deepEqual(await alerts(), ["dialog"]);
  assert.deepEqual(await answers(), ["Sure?:decline"]);
  // With no question open, Escape removes the dialogs built with a close box.
  await page.keyboard.press("Escape");
  assert.deepEqual(await alerts(), []);
  // Escape with every dialog gone changes nothing and throws nothing.
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.keyboard.press("Escape");
  assert.deepEqual(await alerts(), []);
  assert.deepEqual(errors, []);
});

test("a question asked while one is open is not shown, and an answer removes the question answered", async () => {
  await reset();
  await ask("First?");
  await ask("Second?");
  assert.deepEqual(await page.$$eval("#confirm_alert .alert-description", (nodes) => nodes.map((node) => node.textContent)), ["First?"]);
  // An element of the same id earlier in the page is not the one answered.
  await page.evaluate(() => {
    const other = document.createElement("div");
    other.id = "confirm_alert";
    other.className = "alert";
    other.dataset.tag = "earlier";
    document.getElementById("mainBody").prepend(other);
  });
  await page.click("#confirm_alert >> text=Confirm");
  assert.deepEqual(await answers(), ["First?:accept"]);
  assert.deepEqual(await alerts(), ["earlier"]);
});

test("closing every dialog for another document removes them all, and a question asked before answers nothing", async () => {
  await reset();
  await openDialog("module_alert", "dialog");
  await ask("Stale?");
  await page.evaluate(() => {
    window.__stale = [...document.querySelectorAll("#confirm_alert button")];
    window.__widgets.closeAllDialogs();
  });
  assert.deepEqual(await alerts(), []);
  // Its buttons, pressed after all (as a click or key already on its way would), do nothing.
  await page.evaluate(() => window.__stale.forEach((node) => node.click()));
  await page.keyboard.press("Escape");
  assert.deepEqual(await answers(), []);
  // A question asked on the new document is shown and answered as always.
  await ask("Fresh?");
  await page.click("#confirm_alert >> text=Confirm");
  assert.deepEqual(await answers(), ["Fresh?:accept"]);
  assert.deepEqual(await alerts(), []);
});

test("box sizes follow the viewport", async () => {
  const cases = [
    { viewport: [1280, 800], classes: "small", size: [500, 400] },
    { viewport: [1280, 800], classes: "large", size: [850, 600] },
    { viewport: [1280, 800], classes: "xlarge", size: [1216, 768] },
    { viewport: [1920, 1080], classes: "xlarge", size: [1200, 800] },
    { viewport: [1280, 700], classes: "small", size: [500, 700] },
    { viewport: [500, 800], classes: "large", size: [500, 600] },
  ];
  for (const { viewport, classes, size } of cases) {
    await page.setViewportSize({ width: viewport[0], height: viewport[1] });
    await reset();
    await openDialog("sized", classes, classes);
    const rect = await page.$eval("#sized .alert-box", (node) => node.getBoundingClientRect().toJSON());
    assert.deepEqual([Math.round(rect.width), Math.round(rect.height)], size, `${classes} at ${viewport}`);
    assert.ok(Math.abs(rect.left + rect.width / 2 - viewport[0] / 2) <= 1, `${classes} centred at ${viewport}`);
  }
  await page.setViewportSize({ width: 1280, height: 800 });
  await reset();
});

// Builds a form with one number field (and a radio group) into #scratch.
const buildForm = (min, max) =>
  page.evaluate(
    ({ min, max }) => {
      const form = new window.__widgets.VXT_Form("f", "f", "", false);
      form.addNumericField("Timeout", "large", "timeout", "num", undefined, min, max, false, "Between the bounds");
      form.addRadioButtons("Mode", "modeGroup", "mode", [{ id: "m0", label: "First" }, { id: "m1", label: "Second" }, { id: "m2", label: "Third" }], 1, false);
      form.generateFormHTML(document.getElementById("scratch"));
    },
    { min, max },
  );

test("a number field from 100 to 10000 filters keys and clamps on leaving", async () => {
  const cases = [
    { typed: "-", value: "", left: "100" },
    { typed: ".5", value: "5", left: "100" },
    { typed: "50", value: "50", left: "100" },
    { typed: "12345", value: "12345", left: "10000" },
    { typed: "250", value: "250", left: "250" },
  ];
  for (const { typed, value, left } of cases) {
    await reset();
    await buildForm(100, 10000);
    assert.equal(await page.inputValue("#num"), "0");
    await page.fill("#num", "");
    await page.type("#num", typed);
    assert.equal(await page.inputValue("#num"), value, typed);
    await page.click("#scratch h1, body", { position: { x: 5, y: 700 } });
    assert.equal(await page.inputValue("#num"), left, typed);
  }
});

test("a negative minimum takes one minus sign, only into an empty or wholly selected field", async () => {
  const cases = [
    { start: "", keys: "-5", value: "-5" },
    { start: "", keys: "--5", value: "-5" },
    { start: "7", keys: "-", value: "7", end: true },
    { start: "7", keys: "-3", value: "-3", selectAll: true },
  ];
  for (const { start, keys, value, end, selectAll } of cases) {
    await reset();
    await buildForm(-100, 100);
    await page.fill("#num", start);
    await page.focus("#num");
    if (selectAll) await page.keyboard.press("Control+A");
    if (end) await page.keyboard.press("End");
    await page.keyboard.type(keys);
    assert.equal(await page.inputValue("#num"), value, JSON.stringify({ start, keys }));
  }
});

test("Enter in a form without a submit button leaves the page as it is", async () => {
  await reset();
  await buildForm(100, 10000);
  await page.evaluate(() => (window.__stillHere = true));
  const url = page.url();
  assert.deepEqual(await enterIn(page, "#num", "300"), []);
  assert.equal(await page.evaluate(() => window.__stillHere), true);
  assert.equal(page.url(), url);
  assert.equal(await page.inputValue("#num"), "300");
  assert.equal(await page.locator("#scratch input[type=submit]").count(), 0);
});

test("a vertical radio group shows one option per line and a label click selects its option", async () => {
  await reset();
  await buildForm(100, 10000);
  assert.equal(await page.isChecked("#m1"), true);
  const tops = await page.$$eval("#modeGroup input[type=radio]", (nodes) => nodes.map((node) => node.getBoundingClientRect().top));
  assert.ok(tops[0] < tops[1] && tops[1] < tops[2], JSON.stringify(tops));
  await page.click('label[for="m2"]');
  assert.equal(await page.isChecked("#m2"), true);
  assert.equal(await page.isChecked("#m1"), false);
});

test("a table draws its head row and one row per entry of the first column", async () => {
  const rows = async (entries) => {
    await reset();
    return page.evaluate((entries) => {
      const { VXT_Table, VXT_Table_Column } = window.__widgets;
      const first = new VXT_Table_Column("Name", [], ["moduleItem"], "80px");
      const second = new VXT_Table_Column("Value", [], ["moduleItem"]);
      for (const [a, b] of entries) {
        first.addEntry("text", a);
        second.addEntry("text", b, `value_${a}`);
      }
      const table = new VXT_Table("Title", 3, "t", [first, second], ["hwTableHead"], [["roweven"], ["rowodd"]], true);
      const node = table.display();
      document.getElementById("scratch").append(node);
      return {
        width: node.style.width,
        head: [...node.querySelectorAll(".hwTableHead h4")].map((cell) => cell.textContent),
        rows: [...node.querySelectorAll(".trow")].map((row) => [row.className, row.textContent]),
      };
    }, entries);
  };
  const empty = await rows([]);
  assert.deepEqual(empty, { width: "80px", head: ["Name", "Value"], rows: [] });
  const filled = await rows([["a", "1"], ["b", "2"], ["c", "3"]]);
  assert.deepEqual(filled.rows, [["trow roweven", "a1"], ["trow rowodd", "b2"], ["trow roweven", "c3"]]);
  assert.equal(await page.textContent("#value_b"), "2");
});

test("markup in titles, labels, table entries and tooltips stays text", async () => {
  await reset();
  const MARKUP = "<b>bold</b><img src=x onerror=window.__ran=1>";
  const result = await page.evaluate((text) => {
    const { VXT_Alert, VXT_Table, VXT_Table_Column, VXT_Form } = window.__widgets;
    const dialog = new VXT_Alert(document.getElementById("mainBody"), "markup", "large", true);
    dialog.addBanner(text, text);
    const table = new VXT_Table(text, 2, "t", [new VXT_Table_Column(text, [{ type: "text", value: text, id: null }])], null, null, false, text);
    dialog.getContentBox().append(table.display());
    const form = new VXT_Form("mf", "mf", "", false);
    form.addRadioButtons(text, "rg", "rg", [{ id: "r0", label: text }], 0, true, true, text);
    form.addSelectField(text, "sel", "sel", [{ id: 0, label: text }], 0);
    form.generateFormHTML(dialog.getAlertBox());
    dialog.display();
    const node = document.getElementById("markup");
    return {
      elements: node.querySelectorAll("b, img[src=x]").length,
      banner: node.querySelector(".alert-banner").textContent,
      option: node.querySelector("#sel option").text,
    };
  }, MARKUP);
  assert.deepEqual(result, { elements: 0, banner: MARKUP, option: MARKUP });
  assert.equal(await page.evaluate(() => window.__ran), undefined);
  // A tooltip holds its icon only; the text comes from its attribute.
  const tip = await page.evaluate((text) => {
    const node = window.__widgets.buildToolTip(`${text}\nsecond line`, "top", "center");
    document.getElementById("scratch").append(node);
    return {
      classes: node.className,
      children: [...node.children].map((child) => `${child.tagName}:${child.getAttribute("src")}`),
      after: getComputedStyle(node, "::after").content,
    };
  }, MARKUP);
  assert.equal(tip.classes, "tooltip top center");
  assert.deepEqual(tip.children, ["IMG:images/knowmore.svg"]);
  assert.equal(tip.after, JSON.stringify(`${MARKUP}\nsecond line`).replace("\\n", "\\a "));
});

test("a tooltip's box shows after the pointer rests a second and goes at once when it leaves", async () => {
  await reset();
  await page.evaluate(() => document.getElementById("scratch").append(window.__widgets.buildToolTip("Hint")));
  const visibility = () => page.$eval("#scratch .tooltip", (node) => getComputedStyle(node, "::after").visibility);
  const rested = performance.now();
  await page.hover("#scratch .tooltip");
  assert.equal(await visibility(), "hidden");
  // Shown within two seconds of the rest, and not before about one.
  await page.waitForFunction(() => getComputedStyle(document.querySelector("#scratch .tooltip"), "::after").visibility === "visible", null, { timeout: 2000 });
  assert.ok(performance.now() - rested >= 950, "not before the pointer has rested about a second");
  assert.equal(await visibility(), "visible");
  await page.mouse.move(5, 700);
  assert.equal(await visibility(), "hidden");
});
