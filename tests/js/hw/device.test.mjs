// Device state: bring-up state, loading, promotion, lineup editing through hw, settings-dialog state, reset.
import { test } from "node:test";
import assert from "node:assert/strict";
import { HardwareHandler, HW_COMM_INTERFACE, hw } from "../../../dist/QJ_Desktop/js/hwInterface.js";
import { NO_OP_VIEW, noOpView } from "../../../dist/QJ_Desktop/js/hw/view.mjs";
import { turnOnEditing } from "../../../dist/QJ_Desktop/js/views/editingSwitch.mjs";
import { getMSTList, getModuleId, getProductLine } from "../../../dist/QJ_Desktop/js/hw/catalog.mjs";
import { getModuleDefaultCfgBytes } from "../../../dist/QJ_Desktop/js/hw/codec.mjs";
import { IO_TYPE_UNKNOWN } from "../../../dist/QJ_Desktop/js/hw/model.mjs";
import { ADAPTER_ID, FULL_LINEUP, liveModel } from "../support/lineup.mjs";

// A view that records the calls the interface makes into the lineup view and dialogs, and keeps what
// it would show: the lineup of its last redraw, the dialog and IO map it opened, the slots whose strips
// offer the picker, the menu items it switched on and whether the end cap offers the picker.
function recordingView() {
  const calls = [];
  const seen = { lineup: null, detail: null, ioMap: null, offered: new Set(), editing: null, endCap: false };
  const view = {
    ...noOpView(),
    displayModules(handler) {
      calls.push(["displayModules"]);
      seen.lineup = names(handler);
    },
    showModuleDetail(handler, slot, element) {
      calls.push(["showModuleDetail", slot, element]);
      seen.detail = { slot, module: handler.getModuleName(slot), parent: element };
    },
    allowSlotInteraction(slot) {
      calls.push(["allow", slot]);
      seen.offered.add(slot);
    },
    removeSlotInteraction(slot) {
      calls.push(["remove", slot]);
      seen.offered.delete(slot);
    },
    enableFinalSlot() {
      calls.push(["enableFinalSlot"]);
      seen.endCap = true;
    },
    turnOnEditing(btnTags) {
      calls.push(["turnOnEditing", btnTags]);
      seen.editing = btnTags;
    },
    showIOMapDialog(text) {
      calls.push(["showIOMapDialog", text]);
      seen.ioMap = text;
    },
  };
  return { view, calls, seen };
}

// The state bring-up leaves (the adapter loaded into both copies) with `codes` placed from slot 1,
// drawing through `view`, editing on.
function withLineup(codes, view = null) {
  const { handler, face } = liveModel(codes);
  if (view) handler.setView(view);
  face.turnOnEditing();
  return { handler, face };
}

const bringUp = (view = null) => withLineup([], view);
const names = (handler) => Array.from({ length: 8 }, (_, i) => handler.getModuleName(i + 1));
const select = (slot, code) => ({
  getAttribute: (name) => (name === "data-slot" ? String(slot) : null),
  options: [{ text: "Discrete Inputs" }, { text: code }],
  selectedIndex: 1,
});
const userModule = (handler, slot) => handler.user.getBaseByIndex(0).modules[slot - 1];

test("the state after bring-up", () => {
  const { handler } = bringUp();
  assert.deepEqual(
    [handler.getMaxSlotWithModule(), handler.getCPUName(), handler.getPSName(), handler.cpuHasEdits(), handler.editsAllowed],
    [0, "HV1-QJ", null, false, true],
  );
  for (let n = 1; n <= 8; n++) {
    assert.equal(handler.getModuleIdAtSlot(n), 0);
    assert.deepEqual(handler.getModuleTerminalValues(n - 1), []);
  }
  assert.deepEqual(
    [handler.getCommProtocolCode(), handler.getCommTimeout(), handler.getCommShutdown(), handler.getCommAddrTypeString()],
    [0, 1000, "All Disabled", "Non-Contiguous"],
  );
  assert.equal(handler.cfg.comms.timeout, 1000);
  assert.deepEqual([handler.getPL(), handler.getMaxSlots(), handler.commissioningMode], ["HV1", 8, false]);
});

test("editing sequences through hw", () => {
  const [A, B, C, D, E, F, G, H] = FULL_LINEUP;
  const X = "HV1-DO16-24P";
  const cases = [
    ["add into slot 1 of an empty lineup", [], (hwi) => hwi.addModuleToLineup(select(1, A)), [A], 1],
    ["insert at slot 1 of A, B", [A, B], (hwi) => hwi.insertModuleToLineup(select(1, X)), [X, A, B], 3],
    ["insert at slot 2 of A, B, C", [A, B, C], (hwi) => hwi.insertModuleToLineup(select(2, X)), [A, X, B, C], 4],
    ["insert at slot 3 of a full lineup drops slot 8", FULL_LINEUP, (hwi) => hwi.insertModuleToLineup(select(3, X)), [A, B, X, C, D, E, F, G], 8],
    ["remove slot 2 of A, B, C", [A, B, C], (hwi) => hwi.removeModuleFromLineup(2), [A, C], 2],
    ["remove slot 3 (the mark) of A, B, C", [A, B, C], (hwi) => hwi.removeModuleFromLineup(3), [A, B], 2],
    ["remove slot 1 of A, (empty), C", [A, null, C], (hwi) => hwi.removeModuleFromLineup(1), [null, C], 2],
    ["remove with the slot as text", [A, B, C], (hwi) => hwi.removeModuleFromLineup("1"), [B, C], 2],
    ["remove an empty slot above the mark", [A, B], (hwi) => hwi.removeModuleFromLineup(5), [A, B], 2],
    ["remove slot 8 of a full lineup", FULL_LINEUP, (hwi) => hwi.removeModuleFromLineup(8), FULL_LINEUP.slice(0, 7), 7],
    ["replace slot 2", [A, B, C], (hwi) => hwi.addModuleToLineup(select(2, X)), [A, X, C], 3],
    ["add an unknown code", [A], (hwi) => hwi.addModuleToLineup(select(2, "HV1-NOPE")), [A], 1],
    ["a slot outside the lineup", [A], (hwi) => hwi.addModuleToLineup(select(9, X)), [A], 1],
    ["add with no option selected empties the slot", [A, G, E], (hwi) => hwi.addModuleToLineup({ ...select(2, X), selectedIndex: -1 }), [A, null, E], 3],
    ["remove all modules", [A, B, C], (hwi) => hwi.cleanModules(), [], 0],
    ["button group with data-modname", [A, B], (hwi) => hwi.addModuleToLineup({ dataset: { slot: "2", modname: H } }), [A, H], 2],
  ];
  for (const [name, start, action, after, mark] of cases) {
    const { handler, face } = withLineup(start);
    action(face);
    const expected = [...after, ...Array(8 - after.length).fill(null)];
    assert.deepEqual(names(handler), expected, name);
    assert.equal(handler.getMaxSlotWithModule(), mark, name);
    // Every module carries its slot number, and every address is recomputed.
    handler.user.getBaseByIndex(0).modules.forEach((m, i) => assert.equal(m.slot, i + 1, `${name}: slot ${i + 1}`));
    const fresh = withLineup(names(handler)).handler;
    assert.deepEqual(
      names(handler).map((_, i) => handler.getModuleAddresses(i + 1)),
      names(handler).map((_, i) => fresh.getModuleAddresses(i + 1)),
      `${name}: addresses`,
    );
  }
});

test("an insert renumbers the point tags of the modules it moves", () => {
  const { handler, face } = withLineup(["HV1-DI8-24N", "HV1-DO8-24N"]);
  face.insertModuleToLineup(select("1", "HV1-AO4-VI"));
  assert.equal(userModule(handler, 2).getModuleIOTags()[0][0], "DI-0.1.2.1");
  assert.equal(userModule(handler, 3).getModuleIOTags()[1][0], "DO-0.1.3.1");
  assert.equal(handler.getModuleAddresses(2)[1][1], "100801");
});

test("a placed or replaced module starts from the catalog defaults", () => {
  const { handler, face } = withLineup(["HV1-AO4-VI", "HV1-AI4-TC"]);
  assert.deepEqual(handler.getModuleTerminalValues(0), [0, 0, 0, 0]);
  assert.equal(handler.getModuleCfgBytes(1), null);
  handler.setModuleCfgBytes(2, true, [0x40, 0x01]);
  face.addModuleToLineup(select(2, "HV1-AI4-TC"));
  assert.deepEqual(handler.getModuleCfgBytes(2), getModuleDefaultCfgBytes("HV1-AI4-TC"));
});

test("what the view shows after each lineup edit through hw, and no edit marks the document changed", (t) => {
  const { view, seen } = recordingView();
  let dirty = 0;
  globalThis.dm = { markDirty: () => dirty++ };
  t.after(() => delete globalThis.dm);
  const [DI, AI, DO] = FULL_LINEUP;
  const { handler, face } = withLineup([DI, DO], view);
  const btnTags = [{ id: "cleanItem", action: () => {} }];
  face.setInteractionBtns(btnTags);
  handler.genIOTxtMap = () => "HV1-QJ IO Map\n";
  const shown = (...codes) => [...codes, ...Array(8 - codes.length).fill(null)];
  // Each step: the action, then the lineup shown, the strips that offer the picker, and what it opened.
  const steps = [
    ["editing on", (f) => f.turnOnEditing(), null, [1, 2], { editing: btnTags, endCap: true }],
    ["add into slot 3", (f) => f.addModuleToLineup(select("3", AI)), shown(DI, DO, AI), [1, 2, 3], { detail: { slot: 3, module: AI, parent: "mainBody" } }],
    ["insert at slot 1", (f) => f.insertModuleToLineup(select(1, AI)), shown(AI, DI, DO, AI), [1, 2, 3, 4], {}],
    ["remove slot 2", (f) => f.removeModuleFromLineup(2), shown(AI, DO, AI), [1, 2, 3], {}],
    ["Show IO Map", (f) => f.showIOMap(), shown(AI, DO, AI), [1, 2, 3], { ioMap: "HV1-QJ IO Map\n" }],
    ["File > New", (f) => f.resetToEmptyHV1QJ(), shown(), [], {}],
    ["add into slot 1", (f) => f.addModuleToLineup(select(1, DO)), shown(DO), [1], { detail: { slot: 1, module: DO, parent: "mainBody" } }],
    ["Remove All Modules", (f) => f.cleanModules(), shown(), [], {}],
    ["editing on again", (f) => f.turnOnEditing(), shown(), [], { editing: btnTags, endCap: true }],
  ];
  for (const [name, step, lineup, offered, opened] of steps) {
    Object.assign(seen, { detail: null, ioMap: null, editing: null, endCap: false });
    step(face);
    assert.deepEqual(
      { lineup: seen.lineup, offered: [...seen.offered].sort((a, b) => a - b), detail: seen.detail, ioMap: seen.ioMap, editing: seen.editing, endCap: seen.endCap },
      { lineup, offered, detail: null, ioMap: null, editing: null, endCap: false, ...opened },
      name,
    );
  }
  assert.equal(dirty, 0);
});

test("Show IO Map without a text opens nothing", () => {
  const { view, calls } = recordingView();
  const { handler, face } = bringUp(view);
  handler.genIOTxtMap = () => "";
  calls.length = 0;
  face.showIOMap();
  assert.deepEqual(calls, []);
});

test("turnOnEditing enables the menu items and shows the end cap's add sign", () => {
  const elements = {
    cleanItem: { onclick: null, classList: new Set(["menu-item", "disabled-div"]) },
    addSign: { style: {} },
    addSign_txt: { style: {} },
  };
  for (const el of Object.values(elements)) if (el.classList) el.classList.remove = el.classList.delete;
  const page = { getElementById: (id) => elements[id] ?? null };
  const handler = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  handler.setView({ ...noOpView(), turnOnEditing: (btnTags) => turnOnEditing(btnTags, page) });
  const face = new HW_COMM_INTERFACE();
  const action = () => {};
  face.setBackend(handler);
  face.setInteractionBtns([{ id: "cleanItem", action }, { id: "missing", action }]);
  face.turnOnEditing();
  assert.equal(elements.cleanItem.onclick, action);
  assert.deepEqual([...elements.cleanItem.classList], ["menu-item"]);
  assert.deepEqual([elements.addSign.style.opacity, elements.addSign_txt.style.opacity], ["0.7", "0.7"]);
  assert.equal(handler.editsAllowed, true);
});

test("promotion makes the baseline an independent copy of the working lineup", () => {
  const { handler } = withLineup(["HV1-AO4-VI", null, "HV1-AI4-TC"]);
  handler.setModuleTerminalValues(0, true, [1, -2, 3, 2147483647]);
  handler.setModuleCfgBytes(3, true, [0x40, 0x01]);
  handler.loadCommSettings(1, 2500, 2, 1, true);
  assert.equal(handler.cpuHasEdits(), true);
  assert.equal(userModule(handler, 1).isEqual(handler.cfg.getBaseByIndex(0).modules[0]), false);

  handler.applyUserEditsToConfiguration();
  const cfgBase = handler.cfg.getBaseByIndex(0);
  assert.equal(handler.cpuHasEdits(), false);
  assert.equal(cfgBase.maxSlotWithModule, 3);
  for (let n = 1; n <= 8; n++) {
    assert.equal(userModule(handler, n).isEqual(cfgBase.modules[n - 1]), true, `slot ${n}`);
    assert.equal(handler.getModuleIdAtSlot(n, true), handler.getModuleIdAtSlot(n), `discovered ${n}`);
  }
  assert.deepEqual([cfgBase.inputBuffer.size, cfgBase.modules[2].inputs.offset], [handler.getInputSize(), userModule(handler, 3).inputs.offset]);

  // No object is shared between the copies.
  userModule(handler, 1).terms[0] = 99;
  userModule(handler, 3).cfgData[1] = 7;
  assert.deepEqual(cfgBase.modules[0].terms, [1, -2, 3, 2147483647]);
  assert.deepEqual(cfgBase.modules[2].cfgData, [0x40, 0x01]);
  handler.setModuleCfgBytes(3, false, [0x40, 0x02]);
  cfgBase.modules[2].cfgData[1] = 3;
  assert.deepEqual(handler.getModuleCfgBytes(3), [0x40, 0x02]);
  handler.getModuleCfgBytes(3)[0] = 0;
  assert.deepEqual(handler.getModuleCfgBytes(3), [0x40, 0x02]);
  handler.user.comms.timeout = 100;
  assert.equal(handler.cfg.comms.timeout, 2500);
});

test("loading writes the baseline, and the working copy with setUser", () => {
  const { handler } = bringUp();
  const ai = getModuleId("modules", "HV1-AI4-VI");
  handler.loadModule(2, ai, ai, false);
  assert.deepEqual([handler.getModuleIdAtSlot(2), handler.getModuleIdAtSlot(2, true), handler.cfg.getBaseByIndex(0).maxSlotWithModule], [0, ai, 2]);
  handler.loadModule(2, ai, "0x12345678", true);
  assert.deepEqual([handler.getModuleIdAtSlot(2), handler.getModuleIdAtSlot(2, true), handler.getMaxSlotWithModule()], [ai, "0x12345678", 2]);
  handler.loadModule(12, ai, ai, true);
  assert.equal(handler.getModuleIdAtSlot(12), 0);
  assert.equal(handler.getModuleIdAtSlot(0), 0);
  assert.equal(handler.getMaxSlotWithModule(), 2);
  handler.loadModule(3, 0x78110001, 0x78110001, true);
  assert.equal(handler.getModuleIdAtSlot(3), "0x78110001");

  handler.loadBase("0x7800FC08", true);
  handler.loadPS("0x7800FD01", "0x7800FD01", true);
  assert.deepEqual([handler.user.getBaseByIndex(0).id, handler.cfg.getBaseByIndex(0).discID, handler.getPSName()], ["0x7800FC08", "0x7800FC08", "HV1-MAINS48"]);
  handler.loadPS(0x12345678, 0x12345678, true);
  assert.deepEqual([handler.getPSName(), handler.user.getBaseByIndex(0).ps.id], [null, "0x12345678"]);
  handler.loadPS(0, 0, false);
  assert.deepEqual([handler.cfg.getBaseByIndex(0).ps.id, handler.user.getBaseByIndex(0).ps.id], [0, "0x12345678"]);

  handler.loadCommSettings(1, 500, 1, 0, true);
  assert.deepEqual([handler.cpuHasEdits(), handler.getCommShutdown(), handler.cfg.comms.protocol], [true, "Analog Hold Current", 0]);
  handler.loadCommSettings(1, 500, 7, 0);
  assert.deepEqual([handler.cpuHasEdits(), handler.getCommShutdown(), handler.getCommShutdownCode()], [false, "Analog Presets", 7]);

  handler.cleanAllUserModules();
  assert.deepEqual([handler.getMaxSlotWithModule(), names(handler).every((n) => n === null)], [0, true]);
  assert.equal(handler.getModuleIdAtSlot(2, true), "0x12345678");
  assert.equal(handler.cfg.getBaseByIndex(0).maxSlotWithModule, 3);
});

test("presets by 0-based index, configuration bytes by 1-based slot, local or both copies", () => {
  const { handler } = withLineup(["HV1-AO4-VI", "HV1-DI8-24N", "HV1-AI4-TC"]);
  handler.applyUserEditsToConfiguration();
  const cfgModules = handler.cfg.getBaseByIndex(0).modules;
  handler.setModuleTerminalValues(0, true, ["5", 6, 7, 8]);
  assert.deepEqual([handler.getModuleTerminalValues(0), cfgModules[0].terms], [[5, 6, 7, 8], [0, 0, 0, 0]]);
  handler.setModuleTerminalValues("0", false, [1, 2, 3, 4]);
  assert.deepEqual(cfgModules[0].terms, [1, 2, 3, 4]);
  handler.setModuleTerminalValues(8, false, [9]);
  handler.setModuleTerminalValues(-1, false, [9]);
  // A discrete module's presets reach the model but are not reported.
  handler.setModuleTerminalValues(1, true, [1, 2]);
  assert.deepEqual(handler.getModuleTerminalValues(1), []);
  assert.deepEqual(handler.getModuleTerminalValues(8), []);

  handler.setModuleCfgBytes(3, true, Uint8Array.from([0x40, 0x02]));
  assert.deepEqual([handler.getModuleCfgBytes(3), cfgModules[2].cfgData.length], [[0x40, 0x02], 20]);
  handler.setModuleCfgBytes("3", false, null);
  assert.deepEqual([handler.getModuleCfgBytes(3), cfgModules[2].cfgData], [null, null]);
  handler.setModuleCfgBytes(9, false, [1, 2]);
  assert.equal(handler.getModuleCfgBytes(9), null);
  assert.equal(handler.getModuleCfgBytes(2), null);
});

test("a module the catalog does not know keeps the presets and option bytes of its document", () => {
  const { handler } = bringUp();
  handler.loadModule(4, "0x12345678", "0x12345678", true);
  handler.setModuleTerminalValues(3, true, [10, -20]);
  handler.setModuleCfgBytes(4, true, [0x40, 0x03, 0x21, 0x05]);
  assert.deepEqual(
    [handler.getModuleName(4), userModule(handler, 4).type, handler.getModuleTerminalValues(3), handler.getModuleCfgBytes(4)],
    [null, IO_TYPE_UNKNOWN, [10, -20], [0x40, 0x03, 0x21, 0x05]],
  );
  handler.applyUserEditsToConfiguration();
  assert.deepEqual([handler.getModuleTerminalValues(3), handler.getModuleCfgBytes(4), handler.getMaxSlotWithModule()], [[10, -20], [0x40, 0x03, 0x21, 0x05], 4]);
  assert.equal(userModule(handler, 4).isEqual(handler.cfg.getBaseByIndex(0).modules[3]), true);
});

// The form state of an open settings dialog, with selects and preset fields as the dialog builds them.
function formState(moduleName, selections, presets = null) {
  const cfg = [[], [], [], [], []];
  const fields = [
    ["enable", 0], ["SF1", 0],
    ["range", 1], ["range", 2], ["range", 3], ["range", 4],
  ];
  fields.forEach(([type, index], i) => cfg[index].push({ type, index, element: { value: String(selections[i]) } }));
  return { cfg, terms: presets && presets.map((value) => ({ value: String(value) })), moduleName };
}

test("settings-dialog state to bytes and presets, and the change check", () => {
  const { handler } = bringUp();
  const unchanged = handler.getUserCfgBytes(formState("HV1-AI4-TC", [3, 1, 0, 0, 0, 0]));
  assert.deepEqual(unchanged, [getModuleDefaultCfgBytes("HV1-AI4-TC"), null]);
  const edited = handler.getUserCfgBytes(formState("HV1-AI4-TC", [1, 5, 0, 9, 0, 0], [-5, "12"]));
  assert.deepEqual(edited[0].slice(0, 10), [0x40, 0x01, 0x60, 0x05, 0x21, 0x00, 0x22, 0x09, 0x23, 0x00]);
  assert.deepEqual(edited[1], [-5, 12]);
  // A field without a select stands at the option its selected text names.
  const textOnly = { cfg: [[{ type: "enable", index: 0, element: null, selection: "Channels 1-2", options: [{ id: 0, label: "Channel 1" }, { id: 1, label: "Channels 1-2" }] }]], terms: null, moduleName: "HV1-AI8-V" };
  assert.deepEqual(handler.getUserCfgBytes(textOnly), [[0x40, 0x01], null]);
  assert.deepEqual(handler.getUserCfgBytes({ cfg: null, terms: null, moduleName: "HV1-DI8-24N" }), [null, null]);

  const b = [0x40, 0x03];
  const cases = [
    [[b, null], [[0x40, 0x03], null], false],
    [[b, null], [b, []], true],
    [[b, [0, 0]], [b, [0, 0]], false],
    [[b, [0, 0]], [b, [0, 5]], true],
    [[b, [0, 0]], [b, [0]], true],
    [[b, null], [[0x40, 0x02], null], true],
    [[null, null], [null, null], false],
    [[null, [1]], [[], [1]], true],
  ];
  for (const [x, y, changed] of cases) assert.equal(handler.hasUserCfgChanged(x, y), changed, `${JSON.stringify(x)} ${JSON.stringify(y)}`);
});

test("accepting the settings dialog changes only the working slot", () => {
  const { view, calls } = recordingView();
  const { handler } = withLineup(["HV1-AO4-VI", "HV1-AI4-TC"], view);
  handler.applyUserEditsToConfiguration();
  const baseline = handler.cfg.getBaseByIndex(0).modules;
  handler.applyModuleConfiguration(1, { cfg: null, terms: [{ value: "0" }, { value: "0" }, { value: "0" }, { value: "0" }], moduleName: "HV1-AO4-VI" });
  assert.equal(userModule(handler, 1).isEqual(baseline[0]), true);
  handler.applyModuleConfiguration("1", { cfg: null, terms: [{ value: "7" }, { value: "0" }, { value: "0" }, { value: "-1" }], moduleName: "HV1-AO4-VI" });
  assert.deepEqual([handler.getModuleTerminalValues(0), baseline[0].terms], [[7, 0, 0, -1], [0, 0, 0, 0]]);
  assert.equal(userModule(handler, 1).isEqual(baseline[0]), false);
  handler.applyModuleConfiguration(2, formState("HV1-AI4-TC", [3, 1, 0, 0, 0, 0]));
  assert.equal(userModule(handler, 2).isEqual(baseline[1]), true);
  handler.applyModuleConfiguration(2, formState("HV1-AI4-TC", [2, 1, 0, 0, 0, 0]));
  assert.equal(handler.getModuleCfgBytes(2)[1], 2);
  assert.deepEqual(baseline[1].cfgData, getModuleDefaultCfgBytes("HV1-AI4-TC"));
  // Without preset fields the presets stay.
  handler.setModuleTerminalValues(1, true, [3]);
  handler.applyModuleConfiguration(2, formState("HV1-AI4-TC", [3, 1, 0, 0, 0, 0]));
  assert.deepEqual(userModule(handler, 2).terms, [3]);
  assert.equal(calls.filter(([name]) => name === "displayModules").length, 5);
});

test("accepting a settings dialog that shows no option fields keeps the slot's stored option bytes", () => {
  const { handler } = withLineup(["HV1-AO4-VI"]);
  // As a document may hold them for a module whose catalog record offers no options.
  handler.setModuleCfgBytes(1, true, [0x40, 0x07, 0x21, 0x03]);
  handler.applyModuleConfiguration(1, { cfg: null, terms: [{ value: "5" }, { value: "0" }, { value: "0" }, { value: "0" }], moduleName: "HV1-AO4-VI" });
  assert.deepEqual([handler.getModuleCfgBytes(1), handler.getModuleTerminalValues(0)], [[0x40, 0x07, 0x21, 0x03], [5, 0, 0, 0]]);
});

test("File > New: before bring-up nothing, afterwards the bring-up state", () => {
  const early = new HW_COMM_INTERFACE();
  early.resetToEmptyHV1QJ();
  assert.equal(early.hw, null);
  assert.equal(hw.hw, null);

  const { handler, face } = withLineup(FULL_LINEUP);
  handler.loadBase("0x7800FC08", true);
  handler.loadPS("0x7800FD01", "0x7800FD01", true);
  handler.loadCommSettings(1, 3000, 2, 1, true);
  handler.setModuleTerminalValues(3, true, [4, 4, 4, 4]);
  face.resetToEmptyHV1QJ();
  const fresh = bringUp().handler;
  for (const h of [handler, fresh]) {
    assert.deepEqual(
      [h.getMaxSlotWithModule(), h.getPSName(), h.getCPUName(), h.cpuHasEdits(), h.user.getBaseByIndex(0).id, h.cfg.getBaseByIndex(0).ps.id],
      [0, null, "HV1-QJ", false, 0, 0],
    );
    assert.deepEqual({ ...h.user.comms }, { protocol: 0, timeout: 1000, shutdown: 0, addrtype: 0 });
    for (let n = 1; n <= 8; n++) {
      assert.equal(h.getModuleIdAtSlot(n), 0);
      assert.equal(h.getModuleIdAtSlot(n, true), 0);
      assert.equal(userModule(h, n).isEqual(h.cfg.getBaseByIndex(0).modules[n - 1]), true);
    }
  }
  assert.equal(handler.user.getBaseByIndex(0).cpu.id, ADAPTER_ID);
  assert.equal(handler.cfg.getBaseByIndex(0).cpu.discId, ADAPTER_ID);
});

test("option groups and drawing generators of the line", () => {
  const { handler } = bringUp();
  assert.deepEqual(handler.getModuleCfgFields("HV1-AI4-TC"), ["global", "channels"]);
  assert.deepEqual(handler.getModuleCfgFields("HV1-AI8-V"), ["global"]);
  assert.equal(handler.getModuleCfgFields("HV1-DI8-24N"), null);

  const drawn = [];
  handler.setView({
    ...noOpView(),
    drawings: Object.fromEntries(
      ["createHV1PSSVG", "createHV1QJSVG", "createHV1SVG", "createHV1SIMSVG", "createHV1EndConnector"].map((name) => [name, (...args) => drawn.push([name, ...args])]),
    ),
  });
  const gen = handler.getModuleGenerators();
  const line = getProductLine("HV1");
  const di = line.modules["HV1-DI8-24N"];
  gen.ps(100, 320, "HV1-MAINS48", line.power["HV1-MAINS48"]);
  gen.cpu("80", "320", "HV1-QM");
  gen.io("60", "320", "HV1-DI8-24N", di, 3);
  gen.sim("100", "500", "HV1-SWITCHBOX", line.modules["HV1-SWITCHBOX"], 2, "_preview");
  gen.unknown(60, 320, 4);
  gen.end("60", "320", true, "addSign");
  assert.equal(gen.simName, "HV1-SWITCHBOX");
  assert.deepEqual(drawn, [
    ["createHV1PSSVG", 100, 320, "HV1-MAINS48", line.power["HV1-MAINS48"].wireDesc],
    ["createHV1QJSVG", "80", "320", "HV1-QJ"],
    ["createHV1SVG", "60", "320", "HV1-DI8-24N", di.labels, di.shortDesc, di.type, 3, di.groups, null],
    ["createHV1SIMSVG", "100", "500", "HV1-SWITCHBOX", line.modules["HV1-SWITCHBOX"].labels, line.modules["HV1-SWITCHBOX"].shortDesc, 0, 2, null, "_preview"],
    ["createHV1SVG", 60, 320, "Unknown", null, null, IO_TYPE_UNKNOWN, 4],
    ["createHV1EndConnector", "60", "320", true, "addSign"],
  ]);
});

test("each handler starts with the no-op view and draws only through the view it is given", () => {
  const first = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  const second = new HardwareHandler("HV1", 8, getProductLine("HV1"), getMSTList());
  assert.equal(first.view, NO_OP_VIEW);
  assert.equal(Object.isFrozen(NO_OP_VIEW) && Object.isFrozen(NO_OP_VIEW.drawings), true);
  // The no-op view answers every call of an editing sequence without drawing anything.
  const face = new HW_COMM_INTERFACE();
  face.setBackend(first);
  face.turnOnEditing();
  face.addModuleToLineup(select(1, "HV1-DI8-24N"));
  face.removeModuleFromLineup(1);
  face.showIOMap();
  assert.equal(first.getModuleGenerators().io(60, 320, "HV1-DI8-24N", getProductLine("HV1").modules["HV1-DI8-24N"], 1), null);

  const { view, calls } = recordingView();
  second.setView(view);
  second.displayModules();
  first.displayModules();
  assert.deepEqual(calls, [["displayModules"]]);
  second.setView(null);
  assert.equal(second.view, NO_OP_VIEW);
});
