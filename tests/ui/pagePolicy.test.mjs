// The harness's page policy comes from the program's configuration source, read as the program builds it.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { pagePolicy, parsePolicyDirectives } from "./pagePolicy.mjs";

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const HEADER = 'inline constexpr std::string_view kPageScheme = "qj";\ninline constexpr std::string_view kPageOrigin = "qj://app";';

test("the program's policy: six directives in order, the channel's scheme and origin from the constants", async () => {
  const policy = await pagePolicy(repository);
  const directives = policy.split("; ");
  assert.deepEqual(directives.map((d) => d.split(" ")[0]), ["default-src", "script-src", "style-src", "img-src", "connect-src", "font-src"]);
  assert.equal(directives[0], "default-src 'self'");
  assert.equal(directives[4], "connect-src 'self' qj: qj://app");
});

test("directive lists: literals, constants, commas and '+' inside literals, comments; anything else is refused", () => {
  const list = (body) => parsePolicyDirectives(`.policy_directives = {${body}},`, HEADER);
  const cases = [
    ['"a", "b"', ["a", "b"]],
    ['"x, y" + std::string(kPageScheme), // a, comment\n "sha256-a+b="', ["x, yqj", "sha256-a+b="]],
    ['kPageOrigin + "/"', ["qj://app/"]],
    ['"say \\"hi\\""', ['say \\"hi\\"']],
  ];
  for (const [body, want] of cases) assert.deepEqual(list(body), want, body);
  for (const [body, error] of [["kUnknown", /cannot read "kUnknown"/], ["make()", /cannot read "make\(\)"/], ["", /empty/]]) {
    assert.throws(() => list(body), error, body);
  }
  assert.throws(() => parsePolicyDirectives("const int x = 1;", HEADER), /no \.policy_directives/);
});
