// The pages' content-security policy as the program builds it, read from the program's own
// configuration source (config/app_config.cpp, constants from config/app_config.hpp), so that the
// UI harness serves the pages under exactly the policy the program sends.
import { readFile } from "node:fs/promises";
import path from "node:path";

// `inline constexpr std::string_view kName = "text";` of the header.
function stringConstants(header) {
  const constants = new Map();
  for (const [, name, text] of header.matchAll(/constexpr\s+std::string_view\s+(k\w+)\s*=\s*"((?:[^"\\]|\\.)*)"\s*;/g)) {
    constants.set(name, text);
  }
  return constants;
}

// One element of the directive list: string literals and named constants joined with "+".
function evaluate(expression, constants) {
  const token = /\s*(?:"((?:[^"\\]|\\.)*)"|(?:std::string\()?(k\w+)\)?)\s*(\+|$)/y;
  let text = "";
  let done = false;
  while (!done) {
    const at = token.lastIndex;
    const match = token.exec(expression);
    if (!match || (match[2] !== undefined && !constants.has(match[2]))) {
      throw new Error(`page policy: cannot read "${expression.slice(at)}" in config/app_config.cpp`);
    }
    text += match[1] ?? constants.get(match[2]);
    done = match[3] === "";
  }
  return text;
}

// The elements of a brace list: split at commas outside string literals, line comments dropped.
function listElements(body) {
  const elements = [];
  let current = "";
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (c === '"') {
      let j = body.indexOf('"', i + 1);
      while (j > 0 && body[j - 1] === "\\") j = body.indexOf('"', j + 1);
      if (j < 0) throw new Error("page policy: unterminated string in config/app_config.cpp");
      current += body.slice(i, j + 1);
      i = j;
    } else if (c === "/" && body[i + 1] === "/") {
      const eol = body.indexOf("\n", i);
      i = eol < 0 ? body.length : eol;
    } else if (c === ",") {
      elements.push(current.trim());
      current = "";
    } else {
      current += c;
    }
  }
  elements.push(current.trim());
  return elements.filter(Boolean);
}

// The directive list of `.policy_directives = { ... }`.
export function parsePolicyDirectives(source, header) {
  const match = /\.policy_directives\s*=\s*\{([\s\S]*?)\}\s*,/.exec(source);
  if (!match) throw new Error("page policy: no .policy_directives in config/app_config.cpp");
  const elements = listElements(match[1]);
  if (elements.length === 0) throw new Error("page policy: the directive list is empty");
  const constants = stringConstants(header);
  return elements.map((element) => evaluate(element, constants));
}

// As content_security_policy() joins them.
export async function pagePolicy(repository) {
  const [source, header] = await Promise.all([
    readFile(path.join(repository, "config/app_config.cpp"), "utf8"),
    readFile(path.join(repository, "config/app_config.hpp"), "utf8"),
  ]);
  return parsePolicyDirectives(source, header).join("; ");
}
