// IO section (code 4): five buffer entries, then fifteen module records laid out by document version.
import {
  IO_BUFFER_ENTRY_SIZE,
  IO_TYPE_COUNT,
  MAX_CONFIG_SIZE,
  MAX_SLOTS,
  USED_MST_BUFSIZE,
  onePairIsInput,
  padTo4,
  recordHasBlocks,
  recordHasOnePair,
} from "./format.mjs";
import { PayloadCursor, SettingsFileError, defaultLength, toBytes } from "./cursor.mjs";
import { ByteWriter, asList, present, toU32 } from "./byteWriter.mjs";

export function parseIOSettings(version, file, offset, length) {
  const bytes = toBytes(file);
  const cur = new PayloadCursor(bytes, offset, length ?? defaultLength(bytes, offset), "IO");
  cur.need(IO_TYPE_COUNT * IO_BUFFER_ENTRY_SIZE, "is too short for its buffer entries");
  const buffers = [];
  for (let i = 0; i < IO_TYPE_COUNT; i++) buffers.push({ slot: cur.u32be(), size: cur.u32be() });
  const modules = [];
  for (let k = 0; k < MAX_SLOTS; k++) modules.push(readModuleRecord(cur, Number(version), k + 1));
  return { buffers, modules };
}

function readModuleRecord(cur, version, slot) {
  const where = `ends inside module record ${slot}`;
  cur.need(12, where);
  const record = { id: cur.u32be(), scanRate: cur.u32be(), ioType: cur.u32be(),
    ioInOffset: 0, ioInSize: 0, ioOutOffset: 0, ioOutSize: 0 };
  if (recordHasOnePair(version)) {
    cur.need(8, where);
    const pairOffset = cur.u32be();
    const pairSize = cur.u32be();
    if (onePairIsInput(record.ioType)) {
      record.ioInOffset = pairOffset;
      record.ioInSize = pairSize;
    } else {
      record.ioOutOffset = pairOffset;
      record.ioOutSize = pairSize;
    }
  } else {
    cur.need(16, where);
    record.ioInOffset = cur.u32be();
    record.ioInSize = cur.u32be();
    record.ioOutOffset = cur.u32be();
    record.ioOutSize = cur.u32be();
  }
  cur.need(8 + USED_MST_BUFSIZE, where);
  record.mstOffset = cur.u32be();
  record.mstSize = cur.u32be();
  record.usedMSTs = cur.take(USED_MST_BUFSIZE);
  record.terminalValues = [];
  record.configData = null;
  if (recordHasBlocks(version)) readRecordBlocks(cur, record, slot, where);
  return record;
}

function readRecordBlocks(cur, record, slot, where) {
  cur.need(4, where);
  const termByteSize = cur.u32be();
  const count = Math.ceil(termByteSize / 4);
  cur.need(count * 4, `module record ${slot} claims ${termByteSize} bytes of terminal values but its payload is too short`);
  for (let i = 0; i < count; i++) record.terminalValues.push(cur.u32be());
  cur.need(4, where);
  const configSize = cur.u32be();
  if (configSize > MAX_CONFIG_SIZE) {
    throw new SettingsFileError(
      `IO section module record ${slot} holds ${configSize} configuration bytes; at most ${MAX_CONFIG_SIZE} are supported.`);
  }
  if (configSize > 0) {
    const pad = padTo4(configSize);
    cur.need(configSize + pad, `module record ${slot} claims ${configSize} configuration bytes but its payload is too short`);
    record.configData = cur.take(configSize);
    cur.skip(pad);
  }
}

// `raw` is the IO payload the reader recorded, or none; pad bytes are taken from it where it reaches.
export function encodeIOSettings(version, section, raw) {
  const v = toU32(version);
  const recorded = present(raw) ? asList(raw) : null;
  const buffers = asList(section?.buffers);
  const modules = asList(section?.modules);
  const w = new ByteWriter(1024);
  for (let i = 0; i < IO_TYPE_COUNT; i++) {
    w.u32(buffers[i]?.slot);
    w.u32(buffers[i]?.size);
  }
  for (let k = 0; k < MAX_SLOTS; k++) {
    const record = modules[k] ?? {};
    w.u32(record.id);
    w.u32(record.scanRate);
    w.u32(record.ioType);
    if (recordHasOnePair(v)) {
      const input = onePairIsInput(toU32(record.ioType));
      w.u32(input ? record.ioInOffset : record.ioOutOffset);
      w.u32(input ? record.ioInSize : record.ioOutSize);
    } else {
      w.u32(record.ioInOffset);
      w.u32(record.ioInSize);
      w.u32(record.ioOutOffset);
      w.u32(record.ioOutSize);
    }
    w.u32(record.mstOffset);
    w.u32(record.mstSize);
    const used = asList(record.usedMSTs);
    w.field(used.length === USED_MST_BUFSIZE ? used : null, USED_MST_BUFSIZE);
    if (recordHasBlocks(v)) writeRecordBlocks(w, record, recorded, k + 1);
  }
  return w.toBytes();
}

function writeRecordBlocks(w, record, recorded, slot) {
  const values = asList(record.terminalValues);
  w.u32(4 * values.length);
  for (const value of values) w.u32(value);
  const config = asList(record.configData);
  if (config.length > MAX_CONFIG_SIZE) {
    throw new Error(`qjcfgSerializer: module record ${slot} has ${config.length} configuration bytes; at most ${MAX_CONFIG_SIZE} are supported`);
  }
  w.u32(config.length);
  w.bytes(config);
  const pad = padTo4(config.length);
  const at = w.length;
  const fromRecorded = recorded && at + pad <= recorded.length;
  for (let i = 0; i < pad; i++) w.u8(fromRecorded ? recorded[at + i] : 0);
}
