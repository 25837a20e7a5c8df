// Waits until the main page of a running program answers over the engine's remote debugging port:
// the page has loaded and a host command called through its hostBridge has replied. Then asks the
// page to close its window, which ends the program. Prints "PAGE_ANSWERED <json>" on success.
// Usage: node --experimental-websocket page_answers.mjs PORT [TIMEOUT_MS]
const port = Number(process.argv[2]);
const deadline = Date.now() + Number(process.argv[3] ?? 60000);
const mainPage = "qj://app/index.html";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function findMainTarget() {
  while (Date.now() < deadline) {
    try {
      const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      const target = targets.find((t) => t.type === "page" && t.url === mainPage);
      if (target) return target;
    } catch {
      // The debugging server is not up yet.
    }
    await sleep(200);
  }
  throw new Error(`no page at ${mainPage} on port ${port}`);
}

function connect(address) {
  const socket = new WebSocket(address);
  let nextId = 1;
  const pending = new Map();
  socket.addEventListener("message", (event) => {
    const message = JSON.parse(event.data);
    const waiter = pending.get(message.id);
    if (waiter) {
      pending.delete(message.id);
      waiter(message);
    }
  });
  const send = (method, params) =>
    new Promise((resolve) => {
      const id = nextId++;
      pending.set(id, resolve);
      socket.send(JSON.stringify({ id, method, params }));
    });
  return new Promise((resolve, reject) => {
    socket.addEventListener("open", () => resolve({ send, close: () => socket.close() }));
    socket.addEventListener("error", () => reject(new Error(`cannot connect to ${address}`)));
  });
}

// Null until the page has loaded; then the host's reply to a command sent through the bridge.
const probe = `(async () => {
  if (document.readyState !== "complete" || typeof hostBridge === "undefined") return null;
  const recents = await hostBridge.invoke("load_recents", {});
  return JSON.stringify({ title: document.title, recents });
})()`;

const target = await findMainTarget();
const session = await connect(target.webSocketDebuggerUrl);
let answer = null;
while (answer === null && Date.now() < deadline) {
  const reply = await session.send("Runtime.evaluate", {
    expression: probe,
    awaitPromise: true,
    returnByValue: true,
  });
  if (reply.result?.exceptionDetails) {
    throw new Error(`page error: ${JSON.stringify(reply.result.exceptionDetails)}`);
  }
  answer = reply.result?.result?.value ?? null;
  if (answer === null) await sleep(200);
}
if (answer === null) throw new Error("the main page did not answer in time");
console.log(`PAGE_ANSWERED ${answer}`);
// Closing the window through the page ends the program with exit code 0 (the caller checks that).
const closing = await session.send("Runtime.evaluate", {
  expression: `(() => {
    const own = hostBridge.getPageWindow ? hostBridge.getPageWindow() : hostBridge.window;
    own.destroy();
    return "closing";
  })()`,
  returnByValue: true,
});
if (closing.result?.result?.value !== "closing") {
  throw new Error(`closing the window failed: ${JSON.stringify(closing.result)}`);
}
session.close();
