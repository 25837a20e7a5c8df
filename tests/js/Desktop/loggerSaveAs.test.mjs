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

const FAILING_LOGS = [
  { name: "a rejecting log command", host: () => stubHost({ log_error: () => { throw "log gone"; } }) },
  { name: "an invoke that throws at once", host: () => ({ calls: [], invoke(command, args) { this.calls.push(["invoke", command, args]); throw new Error("gone"); } }) },
  { name: "a host without invoke", host: () => ({}) },
  { name: "no host", host: () => null },
];
for (const { name, host: makeHost } of FAILING_LOGS) {
  test(`logger: ${name} never throws and leaves nothing unhandled`, async (t) => {
    const escaped = [];
    const note = (kind) => (reason) => escaped.push([kind, reason]);
    const onException = note("uncaughtException");
    const onRejection = note("unhandledRejection");
    process.on("uncaughtException", onException);
    process.on("unhandledRejection", onRejection);
    t.after(() => {
      process.off("uncaughtException", onException);
      process.off("unhandledRejection", onRejection);
    });
    const host = makeHost();
    const target = new EventTarget();
    installLogger(host, target);
    const later = [];
    for (const type of ["error", "unhandledrejection"]) target.addEventListener(type, () => later.push(type));
    target.dispatchEvent(Object.assign(new Event("error"), { error: new Error("x") }));
    target.dispatchEvent(Object.assign(new Event("unhandledrejection"), { reason: "y" }));
    await flush();
    await flush();
    assert.deepEqual(escaped, [], "nothing escapes the logger");
    assert.deepEqual(later, ["error", "unhandledrejection"], "listeners after the logger still run");
    if (host?.calls) {
      const lines = host.calls.filter(([kind, command]) => kind === "invoke" && command === "log_error").map(([, , args]) => args.line);
      assert.equal(lines.length, 2, "each event was still sent once");
      assert.match(lines[0], /^\[error\] Error: x\n/);
      assert.equal(lines[1], "[unhandledrejection] y");
    }
  });
}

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
