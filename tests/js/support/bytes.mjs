// Byte helpers of the document tests: big- and little-endian words, zero runs, framed sections, hex text.

export const be32 = (v) => [(v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];
export const be16 = (v) => [(v >>> 8) & 0xff, v & 0xff];
export const le32 = (v) => [v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff, (v >>> 24) & 0xff];
export const zeros = (n) => new Array(n).fill(0);
// A section as the body holds it: code and payload length (big-endian), then the payload.
export const section = (code, payload) => [...be32(code), ...be32(payload.length), ...payload];
export const hex = (bytes) => Buffer.from(bytes).toString("hex");
