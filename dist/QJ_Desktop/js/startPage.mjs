// Start-up of the main page: binds the host events and shows that the host bridge answers.
const bridge = window.hostBridge;
const status = document.getElementById("bridge-status");
const log = document.getElementById("event-log");

function record(name, payload) {
  const item = document.createElement("li");
  item.textContent = `${name}: ${JSON.stringify(payload)}`;
  log.append(item);
}

async function start() {
  const [recents] = await Promise.all([
    bridge.invoke("load_recents", {}),
    bridge.event.listen("menu", (event) => record("menu", event.payload)),
    bridge.event.listen("recents-loaded", (event) => record("recents-loaded", event.payload)),
    bridge.event.listen("autosave-found", (event) => record("autosave-found", event.payload)),
    bridge.event.listen("close-requested", (event) => {
      record("close-requested", event.payload);
      bridge.getPageWindow().destroy();
    }),
  ]);
  status.textContent = `ready (${recents.length} recent files)`;
  status.dataset.state = "ready";
}

start().catch((error) => {
  status.textContent = `failed: ${error}`;
  status.dataset.state = "failed";
});
