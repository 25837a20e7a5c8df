// Dialog showing the text IO map.

export function showIOMapDialog(text) {
  void text;
}
