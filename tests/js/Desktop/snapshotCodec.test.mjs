// JSON autosave form: round trip of real documents, and hostile or broken text.
import { test } from "node:test";
import assert from "node:assert/strict";
import { encodeSnapshot, decodeSnapshot } from "../../../dist/QJ_Desktop/js/Desktop/snapshotCodec.mjs";
import { parseSettingsFile } from "../../../dist/QJ_Desktop/js/HalvernSettingsFile.js";
import { serialize } from "../../../dist/QJ_Desktop/js/Desktop/qjcfgSerializer.mjs";
import { EIGHT, documentBytes, templateDoc } from "./support.mjs";

const text = (bytes) => new TextDecoder().decode(bytes);
const json = (value) => new TextEncoder().encode(typeof value === "string" ? value : JSON.stringify(value));

test("snapshot: the written text is one unindented object, filePath first, bytes as numbers", () => {
  const doc = { header: { versionID: 2 }, sections: { hw: { ps_id: 1, cpu_id: 2, base_id: 3 } }, _rawSections: { 5: new Uint8Array([1, 2]) } };
  assert.equal(text(encodeSnapshot("C:\\a.qjcfg", doc)),
    '{"filePath":"C:\\\\a.qjcfg","parsedDoc":{"header":{"versionID":2},"sections":{"hw":{"ps_id":1,"cpu_id":2,"base_id":3}},"_rawSections":{"5":[1,2]}}}');
  assert.equal(text(encodeSnapshot(null, null)), '{"filePath":null,"parsedDoc":null}');
});

for (const [name, doc] of [["the empty template", templateDoc()], ["a full eight-module document", parseSettingsFile(documentBytes(EIGHT))]]) {
  test(`snapshot: ${name} comes back equal, byte fields as bytes, presets as numbers`, () => {
    const back = decodeSnapshot(encodeSnapshot("/home/u/a.qjcfg", doc));
    assert.equal(back.filePath, "/home/u/a.qjcfg");
    assert.deepEqual(back.parsedDoc, doc);
    const module = back.parsedDoc.sections.io.modules[0];
    assert.ok(module.usedMSTs instanceof Uint8Array);
    assert.ok(Array.isArray(module.terminalValues));
    assert.ok(back.parsedDoc._rawSections[4] instanceof Uint8Array);
    assert.ok(back.parsedDoc.sections.eth1.ip instanceof Uint8Array);
    // and the writer makes the same file of it
    assert.deepEqual(serialize(back.parsedDoc), serialize(doc));
  });
}

test("snapshot: __proto__ keys and unknown members are not carried into the document", () => {
  const hostile = `{"filePath":"/x.qjcfg","__proto__":{"polluted":1},"parsedDoc":{"__proto__":{"polluted":2},
    "constructor":{"prototype":{"polluted":3}},"version":2,"extra":"no",
    "sections":{"__proto__":{"hw":{"ps_id":9}},"hw":{"ps_id":1,"__proto__":{"cpu_id":7},"toString":"x"}},
    "_rawSections":{"__proto__":[1,2],"constructor":[3],"4":[5,6],"-1":[1],"1e3":[1],"4294967296":[1]}}}`;
  const back = decodeSnapshot(json(hostile));
  assert.equal({}.polluted, undefined);
  assert.equal(Object.getPrototypeOf(back.parsedDoc), Object.prototype);
  assert.equal(Object.getPrototypeOf(back.parsedDoc.sections), Object.prototype);
  assert.deepEqual(Object.keys(back.parsedDoc), ["version", "sections", "_rawSections"]);
  assert.deepEqual(back.parsedDoc.sections, { hw: { ps_id: 1 } });
  assert.equal(back.parsedDoc.sections.hw.cpu_id, undefined);
  assert.deepEqual(Object.keys(back.parsedDoc._rawSections), ["4"]);
  assert.deepEqual(back.parsedDoc._rawSections[4], new Uint8Array([5, 6]));
  assert.equal(back.parsedDoc.polluted, undefined);
});

test("snapshot: numbers the JSON cannot hold as finite values are left out, huge finite ones kept", () => {
  const back = decodeSnapshot(json('{"filePath":null,"parsedDoc":{"header":{"dateCode":1e400,"imageID":18446744073709551615,"length":"12"},"version":2}}'));
  assert.deepEqual(back.parsedDoc.header, { imageID: 2 ** 64 });
  assert.equal(back.parsedDoc.version, 2);
});

const BROKEN = [
  ["not JSON", "{", SyntaxError],
  ["invalid UTF-8", new Uint8Array([0x7b, 0xff, 0x7d]), TypeError],
  ["an array", "[1,2]", /not a JSON object/],
  ["a number", "5", /not a JSON object/],
  ["a document that is a string", '{"parsedDoc":"x"}', /document is not a JSON object/],
  ["a byte above 255", '{"parsedDoc":{"_rawSections":{"4":[256]}}}', /outside 0 to 255/],
  ["a fraction for a byte", '{"parsedDoc":{"sections":{"eth1":{"ip":[1.5]}}}}', /outside 0 to 255/],
];
for (const [name, input, error] of BROKEN) {
  test(`snapshot: ${name} is refused`, () => {
    assert.throws(() => decodeSnapshot(input instanceof Uint8Array ? input : json(input)), error);
  });
}

test("snapshot: missing members read as null", () => {
  assert.deepEqual(decodeSnapshot(json("{}")), { filePath: null, parsedDoc: null });
  assert.deepEqual(decodeSnapshot(json('{"filePath":7,"parsedDoc":null}')), { filePath: null, parsedDoc: null });
});
