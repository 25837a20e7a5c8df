// Owner of the one document open in the main window: New, Open, Save, Save As, autosave, close prompt, title.
import { parseBytes, serializeDocument } from "./qjcfgIO.mjs";
import { extractSettingsFromHardware } from "./qjcfgExtract.mjs";
import { decodeSnapshot, encodeSnapshot } from "./snapshotCodec.mjs";
import { withModelRollback, withoutRedraw } from "./modelRollback.mjs";
import { versionZeroDropsEdits } from "../qjcfg/oldFormat.mjs";
import { PRODUCT } from "../product.mjs";

export const PRODUCT_NAME = PRODUCT.name;
export const DOCUMENT_FILTER = Object.freeze({ name: "QJ Configuration", extensions: Object.freeze(["qjcfg"]) });
export const UNTITLED_NAME = "untitled.qjcfg";

export const MESSAGES = Object.freeze({
  discard: "Discard unsaved changes?",
  cannotOpen: (path, error) => `Could not open ${path}: ${errorText(error)}`,
  cannotParse: (path, error) => `Could not parse ${path}: ${errorText(error)}`,
  cannotSave: (lines) => `Cannot save:\n\n${lines}`,
  warnings: (lines) => `This configuration has warnings:\n\n${lines}\n\nSave anyway?`,
  noTemplate: "Cannot save: default template not loaded. Restart the application.",
  oldFormat:
    "This document is in the old format (version 0), which does not keep stop-mode values or module options. " +
    "Saving it drops the changes made to them.",
  cannotEncode: (error) => `Could not encode .qjcfg: ${errorText(error)}`,
  cannotWrite: (path, error) => `Could not save ${path}: ${errorText(error)}`,
  closePrompt: "You have unsaved changes. Save before closing?",
});

// A failure's message, or its plain text form when it has none.
export function errorText(error) {
  if (error != null && typeof error === "object" && typeof error.message === "string" && error.message !== "") {
    return error.message;
  }
  return String(error);
}

export function issueLines(issues) {
  return issues.map((found) => `\u2022 ${found.message}`).join("\n");
}

export function baseName(path) {
  if (path == null || path === "") return "Untitled";
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut < 0 ? path : path.slice(cut + 1);
}

const ignore = () => {};

export class DocumentManager {
  constructor(options = {}) {
    this.hw = options.hw ?? null;
    this.hostApi = options.hostApi;
    this.parser = options.parser ?? null;
    this.applySettings = options.applySettings ?? null;
    this.serializer = options.serializer ?? null;
    this.validator = options.validator ?? null;
    this.validatorOpts = options.validatorOpts ?? {};
    this._autosaveDebounceMs = options.autosaveDebounceMs ?? 1000;
    // Closes every dialog and question of the page (the bootstrap hands in the page's).
    this.closeDialogs = options.closeDialogs ?? null;

    this.filePath = null;
    this.isDirty = false;
    this.parsedDoc = null;
    this._defaultParsedDoc = null;
    this._autosaveTimer = null;

    // Counts change marks, so that a save can tell whether edits came in while it was written.
    this._changeCount = 0;
    // The save being written, which a second save or a close waits for.
    this._saving = null;
    // While the start-up snapshot has not been answered, clearing the autosave store is held back.
    this._autosaveHeld = false;

    this._hardwareHandler = null;
    this._modelReady = new Promise((resolve) => {
      this._resolveModelReady = resolve;
    });
    this.hardwareHandler = options.hardwareHandler ?? null;
  }

  get hardwareHandler() {
    return this._hardwareHandler;
  }

  set hardwareHandler(handler) {
    this._hardwareHandler = handler ?? null;
    if (this._hardwareHandler) this._resolveModelReady(this._hardwareHandler);
  }

  // Resolves once the page's bring-up has handed over the live hardware model.
  whenModelReady() {
    return this._modelReady;
  }

  holdAutosaveStore() {
    this._autosaveHeld = true;
  }

  releaseAutosaveStore() {
    this._autosaveHeld = false;
  }

  // The built-in empty document that every new document starts from; an untitled document that
  // has none yet takes it at once.
  setTemplate(doc) {
    this._defaultParsedDoc = doc;
    if (this.parsedDoc == null && this.filePath == null) this.parsedDoc = doc;
  }

  get templateDoc() {
    return this._defaultParsedDoc;
  }

  // Operations

  // Takes an autosave snapshot ({bytes, kind}) as the open document, marked changed. When it cannot
  // be taken, whatever was half applied goes (an empty untitled lineup) and the error is thrown.
  restore(snapshot) {
    this._leaveDocument();
    try {
      this._applySnapshot(snapshot);
      this.markDirty();
    } catch (error) {
      this._reset();
      throw error;
    }
  }

  async newDocument() {
    if (this.isDirty && !(await this._confirmDiscard())) return;
    this._leaveDocument();
    this._reset();
  }

  async openDocument(path) {
    if (this.isDirty && !(await this._confirmDiscard())) return;
    let bytes;
    try {
      bytes = Uint8Array.from(await this.hostApi.invoke("read_qjcfg", { path }));
    } catch (error) {
      await this._alert(MESSAGES.cannotOpen(path, error));
      return;
    }
    let doc;
    try {
      doc = parseBytes(bytes, this.parser);
    } catch (error) {
      await this._alert(MESSAGES.cannotParse(path, error));
      return;
    }
    this._leaveDocument();
    try {
      this._applyDocument(doc);
    } catch (error) {
      // The lineup is back as it was; the failure also reaches the page's error log.
      await this._alert(MESSAGES.cannotOpen(path, error));
      throw error;
    }
    this.parsedDoc = doc;
    this.filePath = path;
    this.isDirty = false;
    this._promoteSavedStateToBaseline();
    await this.hostApi.invoke("push_recent", { path }).catch(ignore);
    this._clearAutosaveBackground();
    this._refreshTitle();
  }

  save() {
    return this._oneSaveAtATime(async (waited) => {
      // A Save pressed while another one was written has nothing left to do unless edits came in.
      if (waited && this.filePath != null && !this.isDirty) return;
      if (this.filePath == null) await this._saveAsNow();
      else await this._writeTo(this.filePath);
    });
  }

  saveAs() {
    return this._oneSaveAtATime(() => this._saveAsNow());
  }

  markDirty() {
    this._changeCount += 1;
    if (!this.isDirty) {
      this.isDirty = true;
      this._refreshTitle();
    }
    if (this._autosaveTimer != null) clearTimeout(this._autosaveTimer);
    this._autosaveTimer = setTimeout(() => {
      this._autosaveTimer = null;
      this._performAutosave().catch(ignore);
    }, this._autosaveDebounceMs);
  }

  getTitle() {
    return `${baseName(this.filePath)}${this.isDirty ? " \u2022" : ""} \u2014 ${PRODUCT_NAME}`;
  }

  async requestClose() {
    if (this._saving) await this._saving.catch(ignore);
    if (!this.isDirty) return true;
    const answer = await this.hostApi.dialog.message(MESSAGES.closePrompt, {
      kind: "warning",
      okLabel: "Save",
      cancelLabel: "Discard",
      dismissLabel: "Cancel",
    });
    if (answer === false) return true;
    if (answer !== true) return false; // Cancel, Escape or the box closed: the window stays
    await this.save();
    return !this.isDirty;
  }

  // Internal steps

  async _oneSaveAtATime(work) {
    const before = this._saving;
    const run = (async () => {
      if (before) await before.catch(ignore);
      await work(before != null);
    })();
    this._saving = run;
    try {
      await run;
    } finally {
      if (this._saving === run) this._saving = null;
    }
  }

  async _saveAsNow() {
    const chosen = await this.hostApi.dialog.save({
      filters: [{ name: DOCUMENT_FILTER.name, extensions: [...DOCUMENT_FILTER.extensions] }],
      defaultPath: this.filePath ?? UNTITLED_NAME,
    });
    if (typeof chosen !== "string" || chosen === "") return;
    await this._writeTo(chosen);
  }

  _validate() {
    if (typeof this.validator !== "function") return { hardErrors: [], softWarnings: [] };
    const result = this.validator({ hw: this.hardwareHandler }, this.validatorOpts);
    return { hardErrors: result?.hardErrors ?? [], softWarnings: result?.softWarnings ?? [] };
  }

  _documentToWrite() {
    return this.hardwareHandler ? extractSettingsFromHardware(this.hardwareHandler, this.parsedDoc) : this.parsedDoc;
  }

  async _writeTo(path) {
    const { hardErrors, softWarnings } = this._validate();
    if (hardErrors.length > 0) {
      await this._alert(MESSAGES.cannotSave(issueLines(hardErrors)));
      return;
    }
    if (softWarnings.length > 0 && !(await this._reviewWarnings(MESSAGES.warnings(issueLines(softWarnings))))) return;
    if (this.parsedDoc == null) {
      await this._alert(MESSAGES.noTemplate);
      return;
    }
    const marksBefore = this._changeCount;
    let doc;
    try {
      doc = this._documentToWrite();
    } catch (error) {
      await this._alert(MESSAGES.cannotEncode(error));
      return;
    }
    // A version-0 document has no room for presets and option bytes: their edits are not lost unasked.
    const dropsEdits = versionZeroDropsEdits(doc);
    if (dropsEdits && !(await this._confirmOldFormat())) return;
    let bytes;
    try {
      bytes = serializeDocument(doc, this.serializer);
    } catch (error) {
      await this._alert(MESSAGES.cannotEncode(error));
      return;
    }
    try {
      await this.hostApi.invoke("write_qjcfg", { path, bytes: Array.from(bytes) });
    } catch (error) {
      await this._alert(MESSAGES.cannotWrite(path, error));
      return;
    }
    this.filePath = path;
    const editedMeanwhile = this._changeCount !== marksBefore;
    if (!editedMeanwhile && (!dropsEdits || this._takeWrittenDocument(bytes))) {
      this.isDirty = false;
      this._promoteSavedStateToBaseline();
    }
    await this.hostApi.invoke("push_recent", { path }).catch(ignore);
    // Edits made while the file was written are not in it: they stay marked and keep their autosave.
    if (this._changeCount === marksBefore && !this.isDirty) this._clearAutosaveBackground();
    this._refreshTitle();
  }

  // Applies a parsed document to the model, or leaves the model as it was and throws. The caller's
  // promotion redraws the lineup; the apply's own redraw would be a second one.
  _applyDocument(doc) {
    withModelRollback(this.hardwareHandler, () => withoutRedraw(this.hardwareHandler, () => this.applySettings(doc)));
  }

  // The model takes what the written bytes give when they are opened again (a version-0 file loses the
  // presets and option bytes it has no room for); false, with the model as it was, when they cannot.
  _takeWrittenDocument(bytes) {
    try {
      this._applyDocument(parseBytes(bytes, this.parser));
      return true;
    } catch {
      return false;
    }
  }

  _applySnapshot(snapshot) {
    const bytes = Uint8Array.from(Array.isArray(snapshot.bytes) ? snapshot.bytes : []);
    if (snapshot.kind === "qjcfg") {
      if (typeof this.parser !== "function") throw new Error("parser not configured");
      const doc = this.parser(bytes);
      if (doc == null) throw new Error("the snapshot holds no document");
      this.applySettings(doc);
      this.parsedDoc = doc;
    } else if (snapshot.kind === "json") {
      const { filePath, parsedDoc } = decodeSnapshot(bytes);
      if (parsedDoc != null) {
        this.applySettings(parsedDoc);
        this.parsedDoc = parsedDoc;
      }
      this.filePath = filePath;
    } else {
      throw new Error(`unknown snapshot kind "${String(snapshot.kind)}"`);
    }
  }

  // Another document is about to take the open one's place: the page's dialogs and questions were
  // opened on this one, so they go with it, unaccepted edits and all, before the model changes.
  _leaveDocument() {
    this.closeDialogs?.();
  }

  _reset() {
    this.hw?.resetToEmptyHV1QJ?.();
    this.filePath = null;
    this.isDirty = false;
    this.parsedDoc = this._defaultParsedDoc;
    this._clearAutosaveBackground();
    this._refreshTitle();
  }

  _promoteSavedStateToBaseline() {
    const handler = this.hardwareHandler;
    if (!handler) return;
    handler.applyUserEditsToConfiguration();
    handler.displayModules();
  }

  _clearAutosaveBackground() {
    if (this._autosaveTimer != null) {
      clearTimeout(this._autosaveTimer);
      this._autosaveTimer = null;
    }
    if (this._autosaveHeld) return;
    try {
      Promise.resolve(this.hostApi.invoke("clear_autosave", {})).catch(ignore);
    } catch {
      // never shown
    }
  }

  async _performAutosave() {
    const { hardErrors } = this._validate();
    let extracted = null;
    try {
      extracted = this.parsedDoc != null ? this._documentToWrite() : null;
    } catch {
      extracted = null;
    }
    let kind = "json";
    let bytes = null;
    // The version-0 form would drop edited presets or option bytes: only the JSON form keeps them.
    const serializable = extracted != null && typeof this.serializer === "function" && !versionZeroDropsEdits(extracted);
    if (hardErrors.length === 0 && serializable) {
      try {
        bytes = serializeDocument(extracted, this.serializer);
        kind = "qjcfg";
      } catch {
        bytes = null;
      }
    }
    // The JSON form keeps the lineup's edits whenever they could be extracted.
    if (bytes == null) bytes = encodeSnapshot(this.filePath, extracted ?? this.parsedDoc);
    try {
      await this.hostApi.invoke("write_autosave", { bytes: Array.from(bytes), kind });
      // A snapshot held in the store is replaced by this one: later clears may go ahead.
      this._autosaveHeld = false;
    } catch {
      // never shown
    }
  }

  async _reviewWarnings(text) {
    return (await this.hostApi.dialog.message(text, { kind: "warning", okLabel: "Save Anyway", cancelLabel: "Cancel" })) === true;
  }

  // Starts on Cancel: Enter alone does not drop the unsaved work.
  async _confirmDiscard() {
    return Boolean(await this.hostApi.dialog.confirm(MESSAGES.discard, { defaultButton: "cancel" }));
  }

  // Starts on Cancel: Enter alone does not drop the edits.
  async _confirmOldFormat() {
    const options = { kind: "warning", okLabel: "Save anyway", cancelLabel: "Cancel", defaultButton: "cancel" };
    return (await this.hostApi.dialog.message(MESSAGES.oldFormat, options)) === true;
  }

  async _alert(text) {
    await this.hostApi.dialog.message(text);
  }

  _refreshTitle() {
    try {
      Promise.resolve(this.hostApi.setWindowTitle(this.getTitle())).catch(ignore);
    } catch {
      // the title is not waited for
    }
  }
}
