// Proposed file names of the exports: a base from the device's domain name, a tag, the local time.

export const DEFAULT_BASE = "qj";

const two = (n) => String(n).padStart(2, "0");

// YYYYMMDDhhmmss in local time.
export function timeStamp(date) {
  return (
    String(date.getFullYear()).padStart(4, "0") +
    two(date.getMonth() + 1) +
    two(date.getDate()) +
    two(date.getHours()) +
    two(date.getMinutes()) +
    two(date.getSeconds())
  );
}

// The base keeps only characters that are safe in a bare file name, so that no domain text can
// make the proposed name a path (separators, "..", drive letters) or a hidden file.
export function fileNameBase(domainName) {
  if (domainName == null || domainName === "" || domainName === "undefined.local") return DEFAULT_BASE;
  const safe = String(domainName)
    .replace(".local", "")
    .replace(/[^A-Za-z0-9._-]/g, "_")
    .replace(/^\.+/, "");
  return safe === "" ? DEFAULT_BASE : safe;
}

export function generateDownloadName(domainName, tag, extension, now = new Date()) {
  let name = fileNameBase(domainName);
  if (tag != null) name += "_" + tag;
  return name + "_" + timeStamp(now) + extension;
}
