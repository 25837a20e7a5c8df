// CRC-16/MCRF4XX of a document body: reflected polynomial 0x8408, initial value 0xFFFF, one table lookup per byte.

function buildCrcTable() {
  const table = new Uint16Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let bit = 0; bit < 8; bit++) c = c & 1 ? (c >>> 1) ^ 0x8408 : c >>> 1;
    table[n] = c;
  }
  return table;
}

export const crctab16 = buildCrcTable();

export function crc16(data, start, end) {
  let crc = 0xffff;
  for (let i = start; i < end; i++) crc = (crc >>> 8) ^ crctab16[(crc ^ data[i]) & 0xff];
  return crc;
}
