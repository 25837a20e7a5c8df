// Table drawn from styled boxes: a title row, a head row and one row per entry of the first column.
// "text" entries and labels are put in as text (or as elements the caller built); other entries are
// elements placed in their cell.
import { buildToolTip } from "./tooltip.mjs";
import { classList, element, putContent } from "./content.mjs";

export class VXT_Table_Column {
  constructor(label, entries, classes = null, width = null) {
    this.label = label;
    this.entries = entries;
    this.classes = classes;
    this.width = width;
  }

  addEntry(type, value, id = null) {
    this.entries.push({ type, value, id });
  }

  changeWidth(width) {
    this.width = width;
  }

  getLength() {
    return this.entries == null ? 0 : this.entries.length;
  }
}

// "80px" counts 80: the number formed by the digits of the width text.
function widthNumber(width) {
  const digits = String(width).replace(/\D/g, "");
  return digits ? Number(digits) : 0;
}

export class VXT_Table {
  constructor(title, titleSize, id, columns, headClasses, rowStyles = null, packTable = false, tooltip = null) {
    this.title = title;
    this.titleSize = titleSize;
    this.id = id;
    this.columns = columns ?? [];
    this.headClasses = headClasses;
    this.rowStyles = rowStyles;
    this.packTable = packTable;
    this.tooltip = tooltip;
  }

  addColumn(column) {
    this.columns.push(column);
  }

  setClasses(node, list) {
    if (list != null) node.classList.add(...classList(list));
  }

  #cell(column) {
    const cell = element("div");
    if (column.width != null) cell.style.width = column.width;
    this.setClasses(cell, column.classes);
    return cell;
  }

  display() {
    const container = element("div");
    container.style.margin = "10px";
    if (this.packTable) {
      const total = this.columns.filter((c) => c.width != null).reduce((sum, c) => sum + widthNumber(c.width), 0);
      container.style.width = `${total}px`;
    }
    if (this.title != null) {
      const level = Math.min(Math.max(Number(this.titleSize) || 1, 1), 6);
      const row = element("div", "table-title");
      row.append(putContent(element(`h${level}`), this.title));
      if (this.tooltip != null) row.append(buildToolTip(this.tooltip, "bottom", "center"));
      container.append(row);
    }
    const body = element("div", "tcontent");
    const head = element("div");
    this.setClasses(head, this.headClasses);
    for (const column of this.columns) {
      const cell = this.#cell(column);
      cell.append(putContent(element("h4"), column.label));
      head.append(cell);
    }
    body.append(head);
    const rows = this.columns[0]?.getLength() ?? 0;
    for (let r = 0; r < rows; r++) {
      const row = element("div", "trow");
      if (this.rowStyles != null && this.rowStyles.length > 0) this.setClasses(row, this.rowStyles[r % this.rowStyles.length]);
      for (const column of this.columns) {
        if (column.entries == null) continue;
        const cell = this.#cell(column);
        const entry = column.entries[r];
        if (entry != null) {
          if (entry.id != null) cell.id = entry.id;
          putContent(cell, entry.value);
        }
        row.append(cell);
      }
      body.append(row);
    }
    container.append(body);
    return container;
  }
}
