// Configuration words: a module's option selections to and from its configuration bytes.
import { config, getConfigByBaseValue, getCurProdLine, getModuleCfg } from "./catalog.mjs";

const TEMPLATE_GROUPS = ["global", "channels"];

function selectionNumber(selection) {
  const value = typeof selection === "string" ? Number.parseInt(selection, 10) : Number(selection);
  return Number.isFinite(value) ? value : 0;
}

function configWord(entry) {
  const base = Object.hasOwn(config, entry.type) ? config[entry.type].base : 0;
  return (base | (Number(entry.Index) << 8) | selectionNumber(entry.Selection)) & 0xffff;
}

export function parseModuleConfiguration(entries) {
  const bytes = [];
  for (const entry of entries ?? []) {
    const word = configWord(entry);
    bytes.push(word >> 8, word & 0xff);
  }
  return bytes;
}

function withPadding(bytes, template) {
  for (const [b0, b1] of template?.padding ?? []) bytes.push(b0, b1);
  return bytes;
}

export function buildModuleConfigBytes(entries, code) {
  return withPadding(parseModuleConfiguration(entries), getModuleCfg(code, getCurProdLine()));
}

export function parseModuleConfigurationBytes(bytes) {
  const entries = [];
  if (bytes == null) return entries;
  for (let i = 0; i < bytes.length; i += 2) {
    const b0 = bytes[i] ?? 0;
    const b1 = bytes[i + 1] ?? 0;
    const index = b0 & 0x0f;
    entries.push({
      type: getConfigByBaseValue((b0 & 0xf0) << 8),
      // A global word has index 0; channel c is stored as c and decoded as c - 1.
      Index: index > 0 ? index - 1 : 0,
      Selection: b1 & 0x0f,
    });
  }
  return entries;
}

// The entries new configuration bytes are made from: groups in template order, each index of a
// group, each field with its default selection.
export function defaultConfigEntries(template) {
  const entries = [];
  for (const name of TEMPLATE_GROUPS) {
    const group = template?.[name];
    if (!group) continue;
    for (let index = group.start; index <= group.end; index++) {
      for (const field of group.fields) entries.push({ type: field.type, Index: index, Selection: field.default });
    }
  }
  return entries;
}

export function getModuleDefaultCfgBytes(code, line = getCurProdLine()) {
  const template = getModuleCfg(code, line);
  return template ? withPadding(parseModuleConfiguration(defaultConfigEntries(template)), template) : null;
}
