// Error logger lines and the export save glue.
import { test } from "node:test";
import assert from "node:assert/strict";
import { installLogger, detailText } from "../../../dist/QJ_Desktop/js/Desktop/logger.mjs";
import { saveAs, exportExtension } from "../../../dist/QJ_Desktop/js/Desktop/saveAs.mjs";
import { flush, stubHost } from "./support.mjs";

function loggedTarget(commands) {
  const host = stubHost(commands);
  const target = new EventTarget();
  const others = [];
  target.addEventListener("error", () => others.push("error"));
  installLogger(host, target);
  const fire = (type, fields) => target.dispatchEvent(Object.assign(new Event(type), fields));
  return { host, fire, others, lines: () => host.commandsSent("log_error").map((a) => a.line) };
}

test("logger: thrown errors, messages and rejections become one line each", async () => {
  const { fire, lines, others } = loggedTarget();
  const boom = new Error("boom");
  fire("error", { error: boom, message: "Uncaught Error: boom" });
  fire("error", { error: null, message: "Script error." });
  fire("error", { error: null, message: "" });
  fire("unhandledrejection", { reason: "boom" });
  fire("unhandledrejection", { reason: undefined });
  fire("unhandledrejection", { reason: { message: "plain" } });
  fire("unhandledrejection", { reason: null });
  fire("unhandledrejection", {});
  await flush();
  assert.deepEqual(lines(), [
    `[error] ${boom.stack}`,
    "[error] Script error.",
    "[error] [object Event]",
    "[unhandledrejection] boom",
    "[unhandledrejection] undefined",
    "[unhandledrejection] plain",
    "[unhandledrejection] null",
    "[unhandledrejection] [object Event]",
  ]);
  assert.match(lines()[0], /^\[error\] Error: boom\n/);
  assert.deepEqual(others, ["error", "error", "error"], "other handlers still run");
});

test("logger: a failing or missing log command never throws", async () => {
  const { fire } = loggedTarget({ log_error: () => { throw "log gone"; } });
  fire("error", { error: new Error("x") });
  const bare = new EventTarget();
  installLogger({}, bare);
  bare.dispatchEvent(new Event("error"));
  await flush();
});

test("logger: detail of values that refuse to be read", () => {
  const hostile = { get stack() { throw new Error("no"); } };
  assert.equal(detailText(hostile), "[object Object]");
  assert.equal(detailText(Object.create(null)), "[object Object]");
  assert.equal(detailText(42), "42");
});

const NAMES = [
  ["qj_IO_Map_20261214093133.csv", "csv", "CSV"],
  ["report", "bin", "BIN"],
  ["report.", "bin", "BIN"],
  ["a.tar.gz", "gz", "GZ"],
  ["map.md", "md", "MD"],
  ["odd.t-x", "bin", "BIN"],
];
for (const [name, extension, label] of NAMES) {
  test(`desktopSaveAs of ${name}: filter ${label}`, async () => {
    const host = stubHost();
    host.answer("save", "/out/file");
    const path = await saveAs(host, new Uint8Array([1, 2, 255]), name, "text/csv");
    assert.equal(exportExtension(name), extension);
    assert.deepEqual(host.calls, [
      ["save", { defaultPath: name, filters: [{ name: label, extensions: [extension] }] }],
      ["invoke", "write_file", { path: "/out/file", bytes: [1, 2, 255] }],
    ]);
    assert.equal(path, "/out/file");
  });
}

test("desktopSaveAs cancelled resolves null and sends nothing", async () => {
  const host = stubHost();
  assert.equal(await saveAs(host, new Uint8Array([1]), "a.csv"), null);
  assert.deepEqual(host.kinds(), ["save"]);
});

test("desktopSaveAs takes a raw buffer and a view into a larger buffer", async () => {
  const host = stubHost();
  host.answer("save", "/a", "/b");
  await saveAs(host, new Uint8Array([9, 8]).buffer, "a.bin");
  await saveAs(host, new Uint8Array([0, 7, 6, 0]).subarray(1, 3), "b.bin");
  assert.deepEqual(host.commandsSent("write_file").map((a) => a.bytes), [[9, 8], [7, 6]]);
});

test("desktopSaveAs whose write fails shows the failure and passes it on", async () => {
  const host = stubHost({ write_file: () => { throw "write tmp: Permission denied (os error 13)"; } });
  host.answer("save", "/ro/qj_IO_Map.csv");
  await assert.rejects(saveAs(host, new Uint8Array([1]), "qj_IO_Map.csv"), (error) => error === "write tmp: Permission denied (os error 13)");
  assert.deepEqual(host.messages(), ["Could not save /ro/qj_IO_Map.csv: write tmp: Permission denied (os error 13)"]);
});
