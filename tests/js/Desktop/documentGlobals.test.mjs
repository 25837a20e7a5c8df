// Test of the module that publishes the document reader's page globals.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseSettingsFile, applySettingsToHardware } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";

test("the reader's entry points become page globals", async () => {
  globalThis.window = {};
  try {
    await import("../../../dist/QJ_Desktop/js/Desktop/documentGlobals.mjs");
    const mine = ["parseSettingsFile", "applySettingsToHardware", "hw", "VXT_Table", "VXT_Table_Column", "VXT_Alert", "ipHandler"];
    assert.deepEqual(Object.keys(window).filter((name) => mine.includes(name)), mine);
    assert.equal(window.parseSettingsFile, parseSettingsFile);
    assert.equal(window.applySettingsToHardware, applySettingsToHardware);
  } finally {
    delete globalThis.window;
  }
});
