// Reads an 8-bit RGBA or RGB PNG (colour type 6 or 2, not interlaced) into RGBA pixels, with node's zlib.
import { inflateSync } from "node:zlib";

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// The filter's predictor from the left (a), upper (b) and upper-left (c) bytes.
function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Returns {width, height, pixels}, pixels being width * height * 4 bytes, rows top to bottom.
export function readRgbaPng(buffer) {
  const bytes = Buffer.from(buffer);
  if (!SIGNATURE.every((b, i) => bytes[i] === b)) throw new Error("not a PNG file");
  let header = null;
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    }
    else if (type === "IDAT") data.push(body);
    else if (type === "IEND") break;
    at += 12 + length;
  }
  if (header === null) throw new Error("PNG without a header");
  const { width, height, depth, colour, interlace } = header;
  // Colour type 6 is RGBA, 2 is RGB (what Chromium writes for an opaque picture).
  const channels = { 2: 3, 6: 4 }[colour];
  if (depth !== 8 || channels === undefined || interlace !== 0) {
    throw new Error(`PNG is not 8-bit RGB or RGBA without interlace (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length !== height * (stride + 1)) throw new Error(`PNG data holds ${raw.length} bytes, not ${height * (stride + 1)}`);
  const samples = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = y * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? samples[row + x - channels] : 0;
      const b = y > 0 ? samples[row - stride + x] : 0;
      const c = x >= channels && y > 0 ? samples[row - stride + x - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`PNG row ${y} has unknown filter ${filter}`);
      samples[row + x] = (line[x] + predictor) & 0xff;
    }
  }
  if (channels === 4) return { width, height, pixels: samples };
  const pixels = new Uint8Array(width * height * 4).fill(0xff);
  for (let i = 0; i < width * height; i++) pixels.set(samples.subarray(i * 3, i * 3 + 3), i * 4);
  return { width, height, pixels };
}
