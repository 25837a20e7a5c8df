// Every dialog's controls can be clicked at the window sizes the program is used at: fully inside
// the dialog box and the viewport and hit at their centre and corners without scrolling down to
// 1024 x 700, and at smaller sizes at least reachable by scrolling (nothing pushed off to the left
// or top where no scroll bar reaches). The dialogs are opened through the lineup as a user would.
import { test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { openPage } from "./dialogs.helpers.mjs";
import { useBrowser } from "./harness.mjs";

useBrowser();

// [width, height, what must hold]; 1280 x 800 is the main window's default size, and the program's
// page is a little lower than its window (the menu bar), hence the 770 high rows.
const SIZES = [
  [1280, 800, "in view"],
  [1280, 770, "in view"],
  [1024, 700, "in view"],
  [1024, 670, "in view"],
  [800, 600, "reachable"],
  [800, 570, "reachable"],
];

// Defines window.__dialogProblems(mode), the check the real program's layout test runs too.
const PROBE = fileURLToPath(new URL("./dialogLayoutProbe.mjs", import.meta.url));

for (const [width, height, mode] of SIZES) {
  test(`at ${width} x ${height} every dialog's controls are ${mode}`, async () => {
    const { page, errors } = await openPage();
    await page.setViewportSize({ width, height });
    await page.addScriptTag({ path: PROBE });
    assert.deepEqual(await page.evaluate((m) => window.__dialogProblems(m), mode), []);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
