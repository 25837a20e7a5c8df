// Native menu clicks and host events of the main window, routed to the document manager and the Help actions.
import { DOCUMENT_FILTER, errorText } from "./documentManager.mjs";
import { PRODUCT } from "../product.mjs";

export const DOCS_ADDRESS = PRODUCT.docsAddress;
export const ABOUT_TEXT = [PRODUCT.name, "", `Version ${PRODUCT.version}`].join("\n");
const RECENT_ID = /^file\/recent\/(\d+)$/;
const LOG_PREFIX = "[menuBindings]";

const ignore = () => {};

// The page's copy of the recent-files list, most recent first.
let currentRecents = [];

export function getCurrentRecents() {
  return [...currentRecents];
}

function send(hostApi, command, args = {}) {
  try {
    Promise.resolve(hostApi.invoke(command, args)).catch(ignore);
  } catch {
    // convenience calls are never shown
  }
}

async function sendAndWait(hostApi, command, args = {}) {
  try {
    await hostApi.invoke(command, args);
  } catch {
    // convenience calls are never shown
  }
}

function showError(hostApi, text) {
  return hostApi.dialog.message(text, { kind: "error" });
}

export function handleRecentsLoaded(hostApi, payload) {
  currentRecents = Array.isArray(payload) ? payload.filter((entry) => typeof entry === "string") : [];
  send(hostApi, "update_recents_menu", { paths: [...currentRecents] });
}

export async function handleRecentClick(hostApi, dm, id, recents) {
  const match = typeof id === "string" ? RECENT_ID.exec(id) : null;
  if (!match) return;
  const path = Array.isArray(recents) ? recents[Number(match[1])] : undefined;
  if (typeof path !== "string" || path === "") return;
  await dm.openDocument(path);
}

async function handleOpen(hostApi, dm) {
  const chosen = await hostApi.dialog.open({
    filters: [{ name: DOCUMENT_FILTER.name, extensions: [...DOCUMENT_FILTER.extensions] }],
    multiple: false,
  });
  if (typeof chosen === "string" && chosen !== "") await dm.openDocument(chosen);
}

async function handleAbout(hostApi) {
  await hostApi.dialog.message(ABOUT_TEXT, { title: "About", kind: "info" });
}

export async function handleQuickStart(hostApi) {
  try {
    await hostApi.invoke("open_quick_start", {});
  } catch (error) {
    await showError(hostApi, `Could not open the quick start guide: ${errorText(error)}`);
  }
}

export async function handleReleaseNotes(hostApi) {
  try {
    await hostApi.invoke("open_release_notes", {});
  } catch (error) {
    await showError(hostApi, `Could not open the release notes: ${errorText(error)}`);
  }
}

async function handleDocs(hostApi) {
  try {
    await hostApi.opener.openUrl(DOCS_ADDRESS);
  } catch (error) {
    await showError(hostApi, `Could not open ${DOCS_ADDRESS}: ${errorText(error)}`);
  }
}

// ISO 8601 UTC time of a snapshot, or "unknown time" when it has none the clock can show.
export function snapshotTime(timestamp) {
  if (typeof timestamp !== "number" || !Number.isFinite(timestamp)) return "unknown time";
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? "unknown time" : date.toISOString();
}

export function restoreFailedText(error) {
  return `Could not restore the unsaved work: ${errorText(error)}`;
}

// Managers whose start-up snapshot has been offered: one prompt a page, however often it arrives.
const offered = new WeakSet();

export async function handleAutosaveFound(hostApi, dm, snapshot) {
  if (offered.has(dm)) return;
  if (snapshot == null) {
    dm.releaseAutosaveStore?.();
    return;
  }
  offered.add(dm);
  const time = snapshotTime(snapshot.timestamp);
  // Dismissable: Escape and the box's close answer null, which is neither Restore nor Discard.
  const restore = await hostApi.dialog.message(`Restore unsaved work from ${time}?`, {
    kind: "info",
    okLabel: "Restore",
    cancelLabel: "Discard",
    dismissable: true,
  });
  if (restore === false) {
    dm.releaseAutosaveStore?.();
    await sendAndWait(hostApi, "clear_autosave");
    return;
  }
  // Left unanswered: the snapshot stays in the store, held until new work is autosaved over it, and
  // is offered again at the next start.
  if (restore !== true) return;
  // The snapshot goes into the live model, which exists only once the page's bring-up has run.
  await dm.whenModelReady?.();
  // From here the store keeps the snapshot until the next autosave or save replaces it; a snapshot
  // that cannot be restored is removed with the half-applied lineup.
  dm.releaseAutosaveStore?.();
  try {
    dm.restore(snapshot);
  } catch (error) {
    await hostApi.dialog.message(restoreFailedText(error), { kind: "error" });
  }
}

export async function maybeShowReleaseNotes(hostApi) {
  try {
    return (await hostApi.invoke("open_release_notes_first_run", {})) === true;
  } catch (error) {
    const line = `${LOG_PREFIX} release notes first-run check failed: ${errorText(error)}`;
    send(hostApi, "log_error", { line });
    console.debug(line);
    return false;
  }
}

function handleMenu(hostApi, dm, id) {
  const run = (work) => {
    Promise.resolve().then(work).catch((error) => {
      // Not awaited by the event dispatch: the failure goes where every unhandled page error goes.
      queueMicrotask(() => {
        throw error;
      });
    });
  };
  if (typeof id === "string" && id.startsWith("file/recent/")) {
    run(() => handleRecentClick(hostApi, dm, id, currentRecents));
    return;
  }
  switch (id) {
    case "file/new": run(() => dm.newDocument()); break;
    case "file/open": run(() => handleOpen(hostApi, dm)); break;
    case "file/save": run(() => dm.save()); break;
    case "file/save-as": run(() => dm.saveAs()); break;
    case "help/about": run(() => handleAbout(hostApi)); break;
    case "help/quick-start": run(() => handleQuickStart(hostApi)); break;
    case "help/release-notes": run(() => handleReleaseNotes(hostApi)); break;
    case "help/docs": run(() => handleDocs(hostApi)); break;
    default: console.debug(`${LOG_PREFIX} unhandled menu id`, id);
  }
}

async function handleCloseRequested(hostApi, dm) {
  if (await dm.requestClose()) await hostApi.window.destroy();
}

// The host broadcasts the start-up recent list and snapshot before this page listens; they are asked
// for once every handler is in place and handled as those two events. The host answers in order, so
// a list that came in before the answer already holds what the answer holds.
async function deliverStartup(hostApi, dm, registrations, recentsArrived) {
  await Promise.allSettled(registrations);
  let recents = [];
  try {
    recents = await hostApi.invoke("load_recents", {});
  } catch {
    recents = [];
  }
  if (!recentsArrived()) handleRecentsLoaded(hostApi, recents);
  let snapshot = null;
  try {
    snapshot = await hostApi.invoke("read_autosave", {});
  } catch {
    snapshot = null;
  }
  await handleAutosaveFound(hostApi, dm, snapshot);
}

export function bindMenu({ hostApi, dm }) {
  const unexpected = (error) => {
    queueMicrotask(() => {
      throw error;
    });
  };
  let recentsArrived = false;
  const registrations = [
    hostApi.event.listen("recents-loaded", (event) => {
      recentsArrived = true;
      handleRecentsLoaded(hostApi, event?.payload);
    }),
    hostApi.event.listen("menu", (event) => handleMenu(hostApi, dm, event?.payload)),
    hostApi.event.listen("close-requested", () => {
      handleCloseRequested(hostApi, dm).catch(unexpected);
    }),
    hostApi.event.listen("autosave-found", (event) => {
      handleAutosaveFound(hostApi, dm, event?.payload).catch(unexpected);
    }),
  ].map((registration) => Promise.resolve(registration));
  deliverStartup(hostApi, dm, registrations, () => recentsArrived).catch(unexpected);
}

// For tests: forget the recent list between cases.
export function resetMenuState() {
  currentRecents = [];
}
