// The guards through which the document manager reaches the document reader and writer.

export function parseBytes(bytes, parser) {
  if (typeof parser !== "function") throw new Error("parser not configured");
  return parser(bytes);
}

export function serializeDocument(doc, serializer) {
  if (typeof serializer !== "function") throw new Error("NOT IMPLEMENTED");
  return serializer(doc);
}
