// Second document block of the main page: host adapters, error logger, export save, the document
// manager `dm`, the empty template, the first New, the menu bindings and the first-run release notes.
import { serialize } from "./qjcfgSerializer.mjs";
import { loadDefaultDoc } from "./defaultDocument.mjs";
import { getModule } from "../hw/catalog.mjs";
import { DocumentManager } from "./documentManager.mjs";
import { validate } from "./validation.mjs";
import { bindMenu, maybeShowReleaseNotes } from "./menuBindings.mjs";
import { installLogger } from "./logger.mjs";
import { saveAs } from "./saveAs.mjs";
import { buildHostApis } from "./hostAdapters.mjs";
import { closeAllDialogs } from "../widgets/alert.mjs";

export const catalogAdapter = Object.freeze({
  getModule(line, name) {
    if (typeof getModule !== "function") return null;
    return getModule(line, name) ?? null;
  },
});

export function buildDocumentManager(page, hostApi) {
  return new DocumentManager({
    hw: page.hw,
    hostApi,
    parser: (bytes) => page.parseSettingsFile(bytes),
    applySettings: (doc) => page.applySettingsToHardware(doc, page.qjBase),
    serializer: serialize,
    validator: validate,
    validatorOpts: { moduleCatalog: catalogAdapter, productLine: "HV1", maxSlots: 8 },
    closeDialogs: closeAllDialogs,
  });
}

export function startDocuments(page) {
  const apis = buildHostApis(page.hostBridge);
  installLogger(apis.logger, page);
  page.desktopSaveAs = (bytes, defaultName, mime) => saveAs(apis.saveAs, bytes, defaultName, mime);
  const dm = buildDocumentManager(page, apis.documents);
  page.dm = dm;
  loadDefaultDoc((bytes) => page.parseSettingsFile(bytes)).then(
    (doc) => dm.setTemplate(doc),
    (error) => console.error("[bootstrap] Failed to load empty template:", error),
  );
  // The snapshot found at start stays in the store until it has been answered.
  dm.holdAutosaveStore();
  dm.newDocument();
  bindMenu({ hostApi: apis.menu, dm });
  maybeShowReleaseNotes(apis.releaseNotes);
  return dm;
}

if (typeof window !== "undefined" && window.hostBridge) startDocuments(window);
