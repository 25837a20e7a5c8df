// Marks the open document changed after an edit. The document manager is the page global `dm`,
// looked up at each call; before it is published a stand-in that does nothing takes its place.
const STAND_IN = Object.freeze({ markDirty() {} });

export function documentManager() {
  return globalThis.dm ?? STAND_IN;
}

export function markDirty() {
  documentManager().markDirty();
}
