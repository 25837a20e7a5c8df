// Shared steps of the dialog page tests: the main page with the stand-in bridge, driven as a user
// (lineup clicks, picker, dialog buttons), with the document manager's change marks counted.
import { countChangeMarks, openMainPage } from "./harness.mjs";

// The main page after bring-up with its change marks counted; page errors and console errors are
// collected in `errors`.
export async function openPage() {
  const opened = await openMainPage({ viewport: { width: 1600, height: 1000 } });
  await countChangeMarks(opened.page);
  return opened;
}

// Add Module through the end cap of `slot` and the picker; the new module's settings dialog opens.
export async function addModule(page, slot, code) {
  await page.click(`#module${slot}`);
  await page.waitForSelector("#modPicker #modpick");
  await page.selectOption("#modPicker #modpick", code);
  await page.click("#modPicker #addModBtn");
  await page.waitForSelector(`#module_alert #modInfoContainer`);
}

export async function closeBox(page, dialogId) {
  await page.click(`#${dialogId} .closebtn`);
}

// Answers the confirmation on top with the button of that text.
export async function answer(page, text) {
  await page.click(`#confirm_alert button:text-is("${text}")`);
}

// As after Save: the working lineup becomes the last saved one.
export const promoteLineup = (page) =>
  page.evaluate(() => {
    window.qjBase.applyUserEditsToConfiguration();
    window.qjBase.displayModules();
  });

// Slot 1 saved with HV1-DI8-24N, then replaced by HV1-DO8-24N in its settings dialog, which stays
// open: the discovery dialog then has the saved module to offer back.
export async function replaceSavedModule(page) {
  await addModule(page, 1, "HV1-DI8-24N");
  await closeBox(page, "module_alert");
  await promoteLineup(page);
  await page.click("#module1");
  await page.selectOption("#module_alert #modpick", "HV1-DO8-24N");
  await page.click("#module_alert #addModBtn");
  await answer(page, "Confirm");
  await page.waitForSelector("#module_alert button:text-is('View Discovery')");
}

export const exists = (page, selector) => page.evaluate((s) => document.querySelector(s) != null, selector);

// The texts of a table's column cells (the head excluded), by the head label.
export function columnTexts(page, scope, label) {
  return page.evaluate(
    ([scopeSelector, headLabel]) => {
      for (const body of document.querySelectorAll(`${scopeSelector} .tcontent`)) {
        const head = body.firstElementChild;
        const index = [...head.children].findIndex((cell) => cell.textContent === headLabel);
        if (index < 0) continue;
        return [...body.children].slice(1).map((row) => row.children[index].textContent);
      }
      return null;
    },
    [scope, label],
  );
}

// The heading texts of the tables inside `scope`.
export const tableTitles = (page, scope) =>
  page.evaluate((s) => [...document.querySelectorAll(`${s} .table-title`)].map((row) => row.textContent.trim()), scope);
