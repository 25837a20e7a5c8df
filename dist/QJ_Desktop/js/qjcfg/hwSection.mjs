// Hardware section (code 5): the ids of the power supply, the adapter and the base.
import { HW_SIZE } from "./format.mjs";
import { PayloadCursor, defaultLength, toBytes } from "./cursor.mjs";
import { ByteWriter } from "./byteWriter.mjs";

export function parseHWSettings(file, offset, length) {
  const bytes = toBytes(file);
  const cur = new PayloadCursor(bytes, offset, length ?? defaultLength(bytes, offset), "HW");
  cur.need(HW_SIZE, "is too short for its three ids");
  return { ps_id: cur.u32be(), cpu_id: cur.u32be(), base_id: cur.u32be() };
}

export function encodeHWSettings(section) {
  const w = new ByteWriter(HW_SIZE);
  w.u32(section.ps_id);
  w.u32(section.cpu_id);
  w.u32(section.base_id);
  return w.toBytes();
}
