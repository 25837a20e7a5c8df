// Lineup check run before every save and autosave: hard errors stop a save, soft warnings ask first.
import { idText, idValue } from "../hw/ids.mjs";

export const DEFAULT_THRESHOLDS = Object.freeze({
  scanRateMin: 5,
  scanRateMax: 500,
  ioBufferMax: 1000,
  psCurrentBudget: null,
});

const isNumber = (value) => typeof value === "number" && !Number.isNaN(value);

function issue(severity, code, message, location) {
  const found = { severity, code, message };
  if (location) found.location = location;
  return found;
}

function member(target, name) {
  return target != null && typeof target[name] === "function" ? target[name].bind(target) : null;
}

export function validate(doc, opts = {}) {
  const hardErrors = [];
  const softWarnings = [];
  const lineup = doc?.hw;
  if (lineup == null) return { hardErrors, softWarnings };

  const options = opts ?? {};
  const catalog = member(options.moduleCatalog, "getModule");
  const productLine = typeof options.productLine === "string" && options.productLine !== "" ? options.productLine : "HV1";
  const maxSlots = isNumber(options.maxSlots) ? options.maxSlots : 8;
  const limits = options.thresholds ?? DEFAULT_THRESHOLDS;
  const nameAt = member(lineup, "getModuleName");
  const idAt = member(lineup, "getModuleIdAtSlot");
  const highWater = member(lineup, "getMaxSlotWithModule");

  const mark = highWater ? Number(highWater()) || 0 : 0;
  if (mark > maxSlots) {
    hardErrors.push(issue("error", "slot-count-exceeded",
      `Hardware lineup has ${mark} populated slots; max is ${maxSlots}.`));
  }

  let total = 0;
  let currentSeen = false;
  for (let slot = 1; slot <= mark; slot++) {
    const name = nameAt ? nameAt(slot) : null;
    const named = name != null && name !== "";
    // The model gives no name to an id the catalog does not know; such a slot is still filled.
    const id = named || !idAt ? 0 : idValue(idAt(slot));
    if (!named && id === 0) continue;
    if (slot < 1 || slot > maxSlots) {
      hardErrors.push(issue("error", "slot-out-of-range", `Slot ${slot} is out of range (1-${maxSlots}).`, { slot }));
      continue;
    }
    if (!catalog) continue;
    const entry = named ? catalog(productLine, name) : null;
    if (entry == null) {
      const label = named ? name : idText(id);
      hardErrors.push(issue("error", "unknown-module", `Unknown module "${label}" in slot ${slot}.`, { slot, field: "name" }));
    } else if (isNumber(entry.currentDrawMa)) {
      total += entry.currentDrawMa;
      currentSeen = true;
    }
  }

  let rating = null;
  if (catalog && nameAt) {
    const supply = nameAt(0);
    if (supply != null && supply !== "") {
      const entry = catalog(productLine, supply);
      if (entry != null && isNumber(entry.psRatingMa)) rating = entry.psRatingMa;
    }
  }
  const budget = limits.psCurrentBudget != null ? limits.psCurrentBudget : rating;
  if (currentSeen && isNumber(budget) && total > budget) {
    softWarnings.push(issue("warning", "power-budget-exceeded",
      `Total module current draw (${total} mA) exceeds power supply rating (${budget} mA).`));
  }

  const scanRateOf = member(lineup, "getScanRate");
  const rate = scanRateOf ? scanRateOf() : lineup.scanRate;
  if (isNumber(rate) && (rate < limits.scanRateMin || rate > limits.scanRateMax)) {
    softWarnings.push(issue("warning", "scan-rate-out-of-range",
      `Scan rate ${rate} ms is outside the recommended ${limits.scanRateMin}-${limits.scanRateMax} ms range.`));
  }

  const size = lineup.user?.comms?.bufferSize;
  if (isNumber(size) && size > limits.ioBufferMax) {
    softWarnings.push(issue("warning", "io-buffer-over-guidance",
      `IO buffer size ${size} exceeds the recommended maximum of ${limits.ioBufferMax}.`));
  }

  return { hardErrors, softWarnings };
}
