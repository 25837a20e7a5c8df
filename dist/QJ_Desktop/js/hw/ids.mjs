// Catalog ids: numeric value of an id given as text or number, and the "0x" + 8 hex digit text form.

const HEX_ID = /^0x[0-9a-f]+$/i;
const DECIMAL_ID = /^[0-9]+$/;

// Anything that is not a non-negative integer or its hex ("0x...") or decimal text means "no module".
export function idValue(id) {
  if (typeof id === "number") return Number.isInteger(id) && id >= 0 ? id : 0;
  if (typeof id === "string") {
    const text = id.trim();
    if (HEX_ID.test(text)) return Number.parseInt(text.slice(2), 16);
    if (DECIMAL_ID.test(text)) return Number(text);
  }
  return 0;
}

export function idText(id) {
  return "0x" + idValue(id).toString(16).toUpperCase().padStart(8, "0");
}

// The model keeps 0 for "no module" and the text form for every other id.
export function normalizeId(id) {
  const value = idValue(id);
  return value === 0 ? 0 : idText(value);
}

export function sameId(a, b) {
  return idValue(a) === idValue(b);
}
