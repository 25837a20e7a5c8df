// The page's host adapters over hostBridge: each part of the page gets only the members it uses.

export function buildHostApis(bridge) {
  const pageWindow = bridge.getPageWindow();
  const invoke = (command, args) => bridge.invoke(command, args);
  const dialog = bridge.dialog;
  const destroyWindow = { destroy: () => pageWindow.destroy() };
  return {
    logger: { invoke },
    saveAs: { dialog, invoke },
    documents: {
      invoke,
      setWindowTitle: (text) => pageWindow.setTitle(text),
      dialog,
      event: bridge.event,
      window: destroyWindow,
    },
    menu: { invoke, event: bridge.event, dialog, opener: bridge.opener, window: destroyWindow },
    releaseNotes: { invoke },
    pageWindow,
  };
}
