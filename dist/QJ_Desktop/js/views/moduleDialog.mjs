// Module settings, discovery and adapter dialogs opened from the lineup.

export function showModuleDetail(handler, slot, element) {
  void handler;
  void slot;
  void element;
}
