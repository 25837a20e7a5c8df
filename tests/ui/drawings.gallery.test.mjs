// The drawing gallery: one of every kind drawn in Chromium, each with a non-empty extent and every
// text inside its drawing; a screenshot is kept for a look (QJ_GALLERY_SHOT names the file).
import { test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import path from "node:path";
import { GALLERY_MOUNTS, openGallery, useBrowser } from "./harness.mjs";

useBrowser({ mounts: GALLERY_MOUNTS });

test("every drawing of the gallery has an extent and keeps its texts inside", async () => {
  const { page, errors } = await openGallery({ viewport: { width: 1400, height: 900 } });
  // Images must have loaded for the screenshot.
  await page.waitForFunction(() => [...document.querySelectorAll("image")].length > 0);
  await page.waitForLoadState("networkidle");
  const seen = await page.evaluate(() =>
    [...document.querySelectorAll("svg.drawing")].map((svg) => {
      const frame = svg.getBoundingClientRect();
      const box = svg.getBBox();
      const outside = [...svg.querySelectorAll("text")]
        .filter((text) => {
          const r = text.getBoundingClientRect();
          return r.left < frame.left - 0.5 || r.right > frame.right + 0.5 || r.top < frame.top - 0.5 || r.bottom > frame.bottom + 0.5;
        })
        .map((text) => text.textContent);
      return { caption: svg.dataset.caption, extent: box.width > 0 && box.height > 0, outside };
    }),
  );
  // 38 I/O modules and the unknown one, 3 large drawings, 8 lineup parts and 10 icons.
  assert.equal(seen.length, 38 + 1 + 3 + 8 + 10);
  for (const { caption, extent, outside } of seen) {
    assert.equal(extent, true, `${caption} has an extent`);
    assert.deepEqual(outside, [], `${caption}: texts outside the drawing`);
  }
  const shot = process.env.QJ_GALLERY_SHOT || path.join(os.tmpdir(), "qj-drawing-gallery.png");
  await page.screenshot({ path: shot, fullPage: true });
  assert.deepEqual(errors, []);
  await page.close();
});
