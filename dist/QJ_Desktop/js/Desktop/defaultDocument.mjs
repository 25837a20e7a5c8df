// Loads the built-in empty document that every new document is based on.
import { parseBytes } from "./qjcfgIO.mjs";

export const TEMPLATE_NAME = "empty-template.qjcfg";

// `fetcher` defaults to the page's fetch; the address is relative to the main page.
export async function loadDefaultDoc(parser, fetcher = globalThis.fetch) {
  const response = await fetcher(`./${TEMPLATE_NAME}`);
  if (!response.ok) throw new Error(`Could not load ${TEMPLATE_NAME}: HTTP ${response.status}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  return parseBytes(bytes, parser);
}
