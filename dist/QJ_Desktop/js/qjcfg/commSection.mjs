// Communication section (code 3): timeout, stop mode, protocol and addressing words, then the
// counted EtherNet/IP entry table. A timeout below the minimum is read as the minimum.
import { COMM_ENTRY_SIZE, COMM_FIXED_SIZE, MIN_COMM_TIMEOUT } from "./format.mjs";
import { PayloadCursor, toBytes } from "./cursor.mjs";
import { ByteWriter, asList } from "./byteWriter.mjs";

export function parseCommSettings(file, offset, length) {
  const cur = new PayloadCursor(toBytes(file), offset, length, "COMM");
  cur.need(COMM_FIXED_SIZE, "is too short for its settings");
  const timeout = cur.u32be();
  const section = {
    timeout: timeout < MIN_COMM_TIMEOUT ? MIN_COMM_TIMEOUT : timeout,
    shutdown: cur.u32be(),
    protocol: cur.u32be(),
    singleBuffer: cur.u32be(),
    entries: [],
  };
  if (length > COMM_FIXED_SIZE) {
    cur.need(4, "ends inside its entry count");
    const count = cur.u32be();
    cur.need(count * COMM_ENTRY_SIZE, `claims ${count} entries but its payload is too short`);
    for (let i = 0; i < count; i++) {
      section.entries.push({ majId: cur.u32be(), minId: cur.u32be(), start: cur.u16be(), bit: cur.u16be(), length: cur.u32be() });
    }
  }
  return section;
}

export function encodeCommSettings(section) {
  const entries = asList(section.entries);
  const w = new ByteWriter(COMM_FIXED_SIZE + 4 + COMM_ENTRY_SIZE * entries.length);
  w.u32(section.timeout);
  w.u32(section.shutdown);
  w.u32(section.protocol);
  w.u32(section.singleBuffer);
  w.u32(entries.length);
  for (const entry of entries) {
    w.u32(entry?.majId);
    w.u32(entry?.minId);
    w.u16(entry?.start);
    w.u16(entry?.bit);
    w.u32(entry?.length);
  }
  return w.toBytes();
}
