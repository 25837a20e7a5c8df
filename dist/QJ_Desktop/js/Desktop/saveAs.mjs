// Export save: the native save dialog, then the host's write of the bytes.
import { errorText } from "./documentManager.mjs";

const EXTENSION = /\.([A-Za-z0-9]+)$/;

export function exportExtension(defaultName) {
  const match = EXTENSION.exec(String(defaultName ?? ""));
  return match ? match[1] : "bin";
}

function byteArray(bytes) {
  if (bytes instanceof ArrayBuffer) return Array.from(new Uint8Array(bytes));
  if (ArrayBuffer.isView(bytes)) return Array.from(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength));
  return Array.from(bytes ?? [], (n) => Number(n) & 0xff);
}

// Resolves to the chosen path, or null when cancelled; a failed write is shown and then passed on.
export async function saveAs(hostApi, bytes, defaultName, _mime) {
  const extension = exportExtension(defaultName);
  const path = await hostApi.dialog.save({
    defaultPath: defaultName,
    filters: [{ name: extension.toUpperCase(), extensions: [extension] }],
  });
  if (typeof path !== "string" || path === "") return null;
  try {
    await hostApi.invoke("write_file", { path, bytes: byteArray(bytes) });
  } catch (error) {
    await Promise.resolve(hostApi.dialog.message(`Could not save ${path}: ${errorText(error)}`)).catch(() => {});
    throw error;
  }
  return path;
}
