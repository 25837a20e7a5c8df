// Device state of the page (baseline and working lineup, loading, promotion, editing, getters) and the
// hardware interface through which the page's menu and dialogs edit the lineup.
import { getModuleCfg, getModuleId, getNameById } from "./hw/catalog.mjs";
import { buildModuleConfigBytes } from "./hw/codec.mjs";
import {
  CPU,
  IO_TYPE_ACOMBO,
  IO_TYPE_AO,
  IO_TYPE_UNKNOWN,
  Powersupply,
  QJ,
  STOP_STATE_TEXTS,
  emptyIOModule,
  isContiguousAddressing,
  isEipProtocol,
  slotNumber,
} from "./hw/model.mjs";
import { idValue } from "./hw/ids.mjs";
import { moduleAddressRows, moduleMSTRows } from "./hw/addresses.mjs";
import { NO_OP_VIEW } from "./hw/view.mjs";
import { genIOCSVMap, genIOMarkdownMap, genIOTxtMap } from "./exports/ioMaps.mjs";

export const ADAPTER_CODE = "HV1-QJ";
export const SIMULATOR_CODE = "HV1-SWITCHBOX";
// A new lineup carries the adapter dialog's default timeout, which is also the empty document's value.
export const NEW_LINEUP_TIMEOUT_MS = 1000;

const copyList = (values) => (values == null ? null : Array.from(values, Number));

function keepsPresets(module) {
  // An unknown module keeps whatever presets its document held, so that saving does not drop them.
  return (
    module.type === IO_TYPE_AO ||
    module.type === IO_TYPE_ACOMBO ||
    (module.type === IO_TYPE_UNKNOWN && idValue(module.id) !== 0)
  );
}

function controlValue(control) {
  if (control == null) return undefined;
  return typeof control.val === "function" ? control.val() : control.value;
}

// The option index a settings-dialog field stands at: its selector's value, else the position of
// its selected option text.
function selectedOption(entry) {
  const value = controlValue(entry.element);
  if (value !== undefined) return value;
  const option = entry.options?.find((candidate) => candidate.label === entry.selection);
  return option ? option.id : entry.selection;
}

function differ(a, b) {
  if (a == null && b == null) return false;
  if (a == null || b == null || a.length !== b.length) return true;
  for (let i = 0; i < a.length; i++) if (Number(a[i]) !== Number(b[i])) return true;
  return false;
}

// The handler made last: the page keeps it as hwInstance (published by js/hw/publishGlobals.mjs).
let lastHandler = null;

export function currentHandler() {
  return lastHandler;
}

export function setCurrentHandler(handler) {
  lastHandler = handler;
}

export class HardwareHandler {
  constructor(productLine, maxSlots, moduleLibrary, mstLibrary) {
    this.productLine = productLine;
    this.moduleLibrary = moduleLibrary;
    this.mstLibrary = mstLibrary;
    this.editsAllowed = false;
    this.commissioningMode = false;
    this.cfg = new QJ(1, maxSlots, productLine);
    this.user = new QJ(1, maxSlots, productLine);
    for (const copy of [this.cfg, this.user]) copy.setCommSettings(0, NEW_LINEUP_TIMEOUT_MS, 0, 0);
    // Lineup view, dialogs and drawings: nothing until the page installs its view.
    this.view = NO_OP_VIEW;
    lastHandler = this;
  }

  setView(view) {
    this.view = view ?? NO_OP_VIEW;
  }

  #base(copy) {
    return copy.getBaseByIndex(0);
  }

  #copies(both) {
    return both ? [this.cfg, this.user] : [this.cfg];
  }

  #slot(slot) {
    return this.#base(this.user).slotIndex(slot);
  }

  #userModule(slot) {
    const n = this.#slot(slot);
    return Number.isNaN(n) ? null : this.#base(this.user).modules[n - 1];
  }

  #userModuleAtIndex(index) {
    const i = slotNumber(index);
    return Number.isInteger(i) ? this.#userModule(i + 1) : null;
  }

  // Loading (document and bring-up)

  loadBase(id, setUser) {
    for (const copy of this.#copies(setUser)) this.#base(copy).setID(id, id);
  }

  loadPS(cfgId, discId, setUser) {
    for (const copy of this.#copies(setUser)) {
      const ps = new Powersupply(cfgId, getNameById("power", cfgId, this.productLine));
      ps.setID(cfgId, discId);
      this.#base(copy).ps = ps;
    }
  }

  // Every caller passes the same id twice; the adapter takes the discovered one.
  loadCPU(_cfgId, discId, setUser) {
    for (const copy of this.#copies(setUser)) {
      const cpu = new CPU(discId, getNameById("cpus", discId, this.productLine));
      cpu.setID(discId, discId);
      this.#base(copy).cpu = cpu;
    }
  }

  loadModule(slot, cfgId, discId, setUser) {
    const n = this.#slot(slot);
    if (Number.isNaN(n)) return;
    this.cfg.setModule(0, n, cfgId);
    this.cfg.setDiscoveredModule(0, n, discId);
    if (setUser) this.user.setModule(0, n, cfgId);
  }

  loadCommSettings(protocol, timeout, shutdown, addrtype, fromUser = false) {
    this.user.setCommSettings(protocol, timeout, shutdown, addrtype);
    if (!fromUser) this.cfg.setCommSettings(protocol, timeout, shutdown, addrtype);
  }

  cleanAllUserModules() {
    const base = this.#base(this.user);
    base.modules = base.modules.map((_, i) => emptyIOModule(i + 1));
    base.maxSlotWithModule = 0;
    this.user.recalculate();
  }

  setModuleCfgBytes(slot, local, bytes) {
    const n = this.#slot(slot);
    if (Number.isNaN(n)) return;
    this.#base(this.user).modules[n - 1].cfgData = copyList(bytes);
    if (!local) this.#base(this.cfg).modules[n - 1].cfgData = copyList(bytes);
  }

  setModuleTerminalValues(index, local, values) {
    const n = this.#slot(slotNumber(index) + 1);
    if (Number.isNaN(n)) return;
    this.#base(this.user).modules[n - 1].terms = copyList(values);
    if (!local) this.#base(this.cfg).modules[n - 1].terms = copyList(values);
  }

  // Promotion: the baseline becomes a copy of the working lineup and settings.
  applyUserEditsToConfiguration() {
    const { protocol, timeout, shutdown, addrtype } = this.user.comms;
    this.cfg.setCommSettings(protocol, timeout, shutdown, addrtype);
    const from = this.#base(this.user);
    const to = this.#base(this.cfg);
    from.modules.forEach((working, i) => {
      const n = i + 1;
      if (idValue(working.id) === 0) to.modules[i] = emptyIOModule(n);
      else to.addModuleToBase(n, working.id);
      to.addDiscoveredModuleToBase(n, working.id);
      to.modules[i].cfgData = copyList(working.cfgData);
      to.modules[i].terms = copyList(working.terms);
    });
    to.maxSlotWithModule = from.maxSlotWithModule;
    this.cfg.recalculate();
  }

  // Editing of the working lineup

  setEditsEnabled(flag) {
    this.editsAllowed = flag;
  }

  setModule(slot, code) {
    const n = this.#slot(slot);
    if (Number.isNaN(n) || code == null) return;
    this.user.setModule(0, n, getModuleId("modules", code, this.productLine));
  }

  cleanUserModuleConfiguration(slot) {
    const lowered = this.#base(this.user).resetModule(slot);
    // Recomputed here as well, so that no edit leaves stale addresses even when nothing is placed after it.
    this.user.recalculate();
    return lowered;
  }

  shiftModuleConfiguration(start, end, up, decrement = true) {
    const base = this.#base(this.user);
    const first = base.slotIndex(start);
    if (Number.isNaN(first)) return;
    const requested = slotNumber(end);
    const last = Number.isNaN(requested) ? base.maxSlots : Math.min(Math.max(requested, first), base.maxSlots);
    const move = (from, to) => {
      base.modules[to - 1] = base.modules[from - 1];
      base.modules[to - 1].setSlot(to);
    };
    if (up) {
      for (let n = last; n > first; n--) move(n - 1, n);
      base.modules[first - 1] = emptyIOModule(first);
      if (base.maxSlotWithModule >= first && base.maxSlotWithModule < last) base.maxSlotWithModule += 1;
    } else {
      for (let n = first; n < last; n++) move(n + 1, n);
      base.modules[last - 1] = emptyIOModule(last);
      // Nothing moves down when the shift starts above the mark, so the mark stays.
      if (decrement && base.maxSlotWithModule >= first) base.maxSlotWithModule -= 1;
    }
    this.user.recalculate();
  }

  getUserCfgBytes(formState) {
    let bytes = null;
    if (formState?.cfg) {
      const entries = [];
      for (const fields of formState.cfg) {
        for (const entry of fields ?? []) entries.push({ type: entry.type, Index: entry.index, Selection: selectedOption(entry) });
      }
      bytes = buildModuleConfigBytes(entries, formState.moduleName);
    }
    const presets = formState?.terms ? Array.from(formState.terms, (field) => Number(controlValue(field))) : null;
    return [bytes, presets];
  }

  hasUserCfgChanged(a, b) {
    return differ(a?.[0], b?.[0]) || differ(a?.[1], b?.[1]);
  }

  applyModuleConfiguration(slot, formState) {
    const [bytes, presets] = this.getUserCfgBytes(formState);
    // A dialog that shows no option fields has not chosen any: the stored option bytes stay.
    if (formState?.cfg) this.setModuleCfgBytes(slot, true, bytes);
    if (formState?.terms) this.setModuleTerminalValues(slotNumber(slot) - 1, true, presets);
    this.displayModules();
  }

  // Getters (working copy unless stated)

  getPL() {
    return this.productLine;
  }

  getMaxSlots() {
    return this.#base(this.user).maxSlots;
  }

  getMaxSlotWithModule() {
    return this.#base(this.user).maxSlotWithModule;
  }

  getModuleIdAtSlot(slot, disc = false) {
    const n = this.#slot(slot);
    if (Number.isNaN(n)) return 0;
    return disc ? this.#base(this.cfg).discovery[n - 1].id : this.#base(this.user).modules[n - 1].id;
  }

  getModuleName(slot) {
    return this.#base(this.user).getModuleName(slot);
  }

  getModuleCfgBytes(slot) {
    return copyList(this.#userModule(slot)?.cfgData);
  }

  getModuleTerminalValues(index) {
    const module = this.#userModuleAtIndex(index);
    return module && keepsPresets(module) ? copyList(module.terms) : [];
  }

  getModuleCfgFields(code) {
    const template = getModuleCfg(code, this.productLine);
    return template ? ["global", "channels"].filter((group) => template[group]) : null;
  }

  getPSName() {
    return this.#base(this.user).ps.name;
  }

  getCPUName() {
    return this.#base(this.user).cpu.name;
  }

  cpuHasEdits() {
    return !this.user.equals(this.cfg);
  }

  getCommProtocolCode() {
    return isEipProtocol(this.user.comms.protocol) ? 1 : 0;
  }

  getCommTimeout() {
    return this.user.comms.timeout;
  }

  getCommShutdown() {
    const code = Number(this.user.comms.shutdown);
    return STOP_STATE_TEXTS[code === 0 || code === 1 ? code : 2];
  }

  getCommShutdownCode() {
    return this.user.comms.shutdown;
  }

  getCommAddrType() {
    return isContiguousAddressing(this.user.comms.addrtype);
  }

  getCommAddrTypeString() {
    return this.getCommAddrType() ? "Contiguous" : "Non-Contiguous";
  }

  getInputSize() {
    return this.#base(this.user).inputBuffer.size;
  }

  getOutputSize() {
    return this.#base(this.user).outputBuffer.size;
  }

  getModuleGenerators() {
    const draw = this.view.drawings;
    return {
      simName: SIMULATOR_CODE,
      ps: (width, height, code, record) => draw.createHV1PSSVG(width, height, code, record?.wireDesc),
      cpu: (width, height) => draw.createHV1QJSVG(width, height, ADAPTER_CODE),
      io: (width, height, code, record, slot, idSuffix = null) =>
        draw.createHV1SVG(width, height, code, record.labels, record.shortDesc, record.type, slot, record.groups, idSuffix),
      sim: (width, height, code, record, slot, idSuffix = null) =>
        draw.createHV1SIMSVG(width, height, code, record.labels, record.shortDesc, record.type, slot, record.groups, idSuffix),
      unknown: (width, height, slot) => draw.createHV1SVG(width, height, "Unknown", null, null, IO_TYPE_UNKNOWN, slot),
      end: (width, height, active, id) => draw.createHV1EndConnector(width, height, active, id),
    };
  }

  getModuleAddresses(slot) {
    const module = this.#userModule(slot);
    const { protocol, addrtype } = this.user.comms;
    return module ? moduleAddressRows(module, protocol, addrtype) : [];
  }

  getSysdataAddresses() {
    return this.user.sysdata.map((_, i) => this.user.getSysData(i).slice(0, 2));
  }

  getModuleMSTs(slot, width, csv = false) {
    const module = this.#userModule(slot);
    const { protocol, addrtype } = this.user.comms;
    return module ? moduleMSTRows(module, protocol, addrtype, width, csv) : [];
  }

  // Lineup view and dialogs, through the view the page installed.

  displayModules() {
    this.view.displayModules(this);
  }

  showModuleDetail(slot, element) {
    this.view.showModuleDetail(this, slot, element);
  }

  // IO maps of the working lineup: plain text, CSV and Markdown.
  genIOTxtMap() {
    return genIOTxtMap(this);
  }

  genIOCSVMap() {
    return genIOCSVMap(this);
  }

  genIOMarkdownMap() {
    return genIOMarkdownMap(this);
  }
}

// Slot and model code of a picker select (selected option's text) or a button group (data-modname).
function lineupTarget(element) {
  const node = element?.jquery ? element[0] : element;
  if (node == null) return { slot: NaN, code: null };
  const attribute = (name) => node.getAttribute?.(name) ?? node.dataset?.[name.slice(5)] ?? null;
  const slot = slotNumber(attribute("data-slot"));
  if (node.options && typeof node.selectedIndex === "number") {
    const option = node.options[node.selectedIndex];
    return { slot, code: option ? (option.text ?? option.textContent) : null };
  }
  return { slot, code: attribute("data-modname") };
}

export class HW_COMM_INTERFACE {
  constructor() {
    this.hw = null;
    this.btnTags = [];
  }

  setBackend(handler) {
    this.hw = handler;
  }

  setInteractionBtns(btnTags) {
    this.btnTags = btnTags ?? [];
  }

  turnOnEditing() {
    this.hw.setEditsEnabled(true);
    const view = this.hw.view;
    view.turnOnEditing(this.btnTags);
    for (let n = 1; n <= this.hw.getMaxSlotWithModule(); n++) view.allowSlotInteraction(n);
    view.enableFinalSlot();
  }

  cleanModules() {
    this.hw.cleanAllUserModules();
    for (let n = 1; n <= this.hw.getMaxSlots(); n++) this.hw.view.removeSlotInteraction(n);
    this.hw.displayModules();
  }

  addModuleToLineup(element) {
    const { slot, code } = lineupTarget(element);
    if (Number.isNaN(slot)) return;
    this.hw.cleanUserModuleConfiguration(slot);
    this.hw.setModule(slot, code);
    this.hw.displayModules();
    this.hw.view.allowSlotInteraction(this.hw.getMaxSlotWithModule());
    this.hw.showModuleDetail(slot, "mainBody");
  }

  insertModuleToLineup(element) {
    const { slot, code } = lineupTarget(element);
    if (Number.isNaN(slot)) return;
    this.hw.shiftModuleConfiguration(slot, this.hw.getMaxSlots(), true);
    this.hw.cleanUserModuleConfiguration(slot);
    this.hw.setModule(slot, code);
    this.hw.view.allowSlotInteraction(this.hw.getMaxSlotWithModule());
    this.hw.displayModules();
  }

  removeModuleFromLineup(slot) {
    const n = slotNumber(slot);
    if (Number.isNaN(n)) return;
    const lowered = this.hw.cleanUserModuleConfiguration(n);
    this.hw.shiftModuleConfiguration(n, this.hw.getMaxSlots(), false, !lowered);
    this.hw.view.removeSlotInteraction(this.hw.getMaxSlotWithModule() + 1);
    this.hw.displayModules();
  }

  showIOMap() {
    const text = this.hw.genIOTxtMap();
    if (text) this.hw.view.showIOMapDialog(text);
  }

  // File > New: the lineup of bring-up. Before bring-up has made the model there is nothing to reset.
  resetToEmptyHV1QJ() {
    const handler = this.hw;
    if (!handler) return;
    handler.cleanAllUserModules();
    handler.loadBase(0, true);
    handler.loadPS(0, 0, true);
    const adapterId = getModuleId("cpus", ADAPTER_CODE, handler.getPL());
    handler.loadCPU(adapterId, adapterId, true);
    handler.loadCommSettings(0, NEW_LINEUP_TIMEOUT_MS, 0, 0);
    handler.applyUserEditsToConfiguration();
    for (let n = 1; n <= handler.getMaxSlots(); n++) handler.view.removeSlotInteraction(n);
    handler.displayModules();
  }
}

export const hw = new HW_COMM_INTERFACE();
