// Puts a widget's content into an element: text stays text, and only elements built by the
// caller (our own constant markup) are inserted as nodes. Nothing here parses markup.

function asNodes(value) {
  if (value == null) return [];
  if (typeof Node !== "undefined" && value instanceof Node) return [value];
  if (value.jquery || Array.isArray(value)) return Array.from(value).flatMap(asNodes);
  return [document.createTextNode(String(value))];
}

export function putContent(element, value) {
  element.append(...asNodes(value));
  return element;
}

// An element from an element, a jQuery object or an element id.
export function resolveElement(target) {
  if (target == null) return null;
  if (typeof target === "string") return document.getElementById(target.replace(/^#/, ""));
  if (target.jquery) return target[0] ?? null;
  return target;
}

export function classList(classes) {
  if (classes == null) return [];
  const list = Array.isArray(classes) ? classes : String(classes).split(/\s+/);
  return list.filter((name) => name);
}

export function element(tag, classes = null, text = null) {
  const node = document.createElement(tag);
  node.classList.add(...classList(classes));
  if (text != null) node.textContent = String(text);
  return node;
}
