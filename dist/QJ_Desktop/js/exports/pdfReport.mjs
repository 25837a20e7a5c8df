// The PDF IO-map report: a cover, the adapter page and one page per module, each with the green footer
// bar and the two logos. jsPDF with its table and SVG plug-ins is handed in by the page (setLibraries).
import { resolveForPdf } from "../drawings/resolveForPdf.mjs";

export const REPORT_GREEN = Object.freeze([25, 66, 28]);
export const REPORT_WHITE = Object.freeze([255, 255, 255]);
export const PAGE_MARGIN = 20;
// The table plug-in keeps this much room above the page's bottom edge; the footer bar lies inside it.
export const BOTTOM_MARGIN = 40;
export const FOOTER_HEIGHT = 30;
const LINE_HEIGHT = 14;
const PARAGRAPH_GAP = 7;
const FONT = "times";

// The document's bytes of a report, whatever the library hands back.
function byteArray(buffer) {
  return buffer instanceof Uint8Array ? buffer : new Uint8Array(buffer);
}

// XMLHttpRequest rather than fetch: the program's page scheme answers it on every Qt version.
function load(url, responseType) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("GET", url);
    request.responseType = responseType;
    request.onload = () => {
      if (request.status === 200) resolve(request.response);
      else reject(new Error(`Cannot load ${url}: ${request.status}`));
    };
    request.onerror = () => reject(new Error(`Cannot load ${url}: ${request.status}`));
    request.send();
  });
}

function blobToDataUrl(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

function base64OfText(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

function loadImage(src) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(`Cannot decode ${src.slice(0, 40)}...`));
    image.src = src;
  });
}

export class VXT_PDF {
  constructor(halImage = null, vxtImage = null) {
    this.halImage = halImage;
    this.vxtImage = vxtImage;
    this.libraries = null;
    // Pages of each open document that already carry the footer.
    this.footed = new WeakMap();
  }

  // {jsPDF}: the library's document class, with the table and SVG plug-ins registered on it.
  setLibraries(libraries) {
    this.libraries = libraries;
  }

  async #asDataImage(image) {
    if (image.type === "SVG") {
      image.URL = await this.svgToPng(image.URL, image.x, image.y);
      image.type = "PNG";
    } else if (!String(image.URL).startsWith("data:")) {
      // Read once from the embedded files, so that each placement uses the same loaded bytes.
      image.URL = await blobToDataUrl(await load(image.URL, "blob"));
    }
    return image;
  }

  async setHalImage(image) {
    this.halImage = await this.#asDataImage(image);
  }

  async setVXTImage(image) {
    this.vxtImage = await this.#asDataImage(image);
  }

  async svgToPng(url, width, height) {
    const text = await load(url, "text");
    const image = await loadImage("data:image/svg+xml;base64," + base64OfText(text));
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").drawImage(image, 0, 0, width, height);
    return canvas.toDataURL("image/png");
  }

  async buildModuleReport(title, cpu, modules, fileName, callback) {
    const { jsPDF } = this.libraries ?? {};
    if (typeof jsPDF !== "function") throw new Error("the PDF library is not loaded");
    const doc = new jsPDF({ orientation: "portrait", unit: "pt", format: "a4" });
    this.footed.set(doc, new Set());
    let pages = 0;
    // A page is begun only when another one follows, so the document never ends on an empty page.
    const nextPage = () => {
      if (pages++ > 0) doc.addPage();
    };
    if (title != null) {
      nextPage();
      this.buildCover(doc, title);
    }
    if (cpu != null) {
      nextPage();
      await this.buildCPUPage(doc, PAGE_MARGIN, cpu);
    }
    for (const module of modules ?? []) {
      nextPage();
      await this.buildModulePage(doc, PAGE_MARGIN, module);
    }
    if (typeof callback === "function") await callback(byteArray(doc.output("arraybuffer")), fileName);
    return doc;
  }

  buildCover(doc, title) {
    const W = doc.internal.pageSize.getWidth();
    const H = doc.internal.pageSize.getHeight();
    doc.setFont(FONT, "bold");
    doc.setFontSize(24);
    doc.text(String(title), W / 2, H / 2, { align: "center" });
    doc.setFont(FONT, "normal");
    doc.setFontSize(14);
    doc.text("Generated: " + new Date().toLocaleDateString(), W / 2, H / 2 + 60, { align: "center" });
    this.buildfooter(doc, PAGE_MARGIN);
  }

  // Once per page: the bar and the logos that loaded (a logo that did not is left out).
  buildfooter(doc, m) {
    const page = doc.getCurrentPageInfo().pageNumber;
    const footed = this.footed.get(doc);
    if (footed?.has(page)) return;
    footed?.add(page);
    const W = doc.internal.pageSize.getWidth();
    const H = doc.internal.pageSize.getHeight();
    doc.setFillColor(...REPORT_GREEN);
    doc.rect(0, H - FOOTER_HEIGHT, W, FOOTER_HEIGHT, "F");
    const hal = this.halImage;
    if (hal) doc.addImage(hal.URL, "PNG", m, H - (hal.y + 5), hal.x, hal.y, "halLogo");
    const vxt = this.vxtImage;
    if (vxt) doc.addImage(vxt.URL, "PNG", W - (vxt.x + m), H - (vxt.y + 5), vxt.x, vxt.y, "vxtLogo");
  }

  // Returns the drawn table's height (head row plus body rows). A table that runs onto further pages
  // leaves the document on its last page, with the footer on every page it touched.
  buildTable(doc, left, startY, right, table) {
    doc.autoTable({
      head: [table.columns],
      body: table.rows,
      startY,
      margin: { left, right, top: PAGE_MARGIN * 2, bottom: BOTTOM_MARGIN },
      headStyles: { fillColor: [...REPORT_GREEN], textColor: [...REPORT_WHITE] },
      didDrawPage: () => this.buildfooter(doc, PAGE_MARGIN),
    });
    const drawn = doc.lastAutoTable;
    const rows = [...drawn.head, ...drawn.body];
    return rows.reduce((sum, row) => sum + row.height, 0);
  }

  // Where the content after the last table goes: below the table's real end on the page it ended on.
  #afterTable(doc) {
    return doc.lastAutoTable.finalY;
  }

  buildTextSection(doc, x, y, maxWidth, paragraphs) {
    doc.setFont(FONT, "normal");
    doc.setFontSize(10);
    let cursor = y;
    for (const paragraph of paragraphs) {
      for (const line of doc.splitTextToSize(String(paragraph), maxWidth)) {
        doc.text(line, x, cursor);
        cursor += LINE_HEIGHT;
      }
      cursor += PARAGRAPH_GAP;
    }
    return cursor - y;
  }

  #textHeight(doc, maxWidth, paragraphs) {
    doc.setFont(FONT, "normal");
    doc.setFontSize(10);
    return paragraphs.reduce((sum, p) => sum + doc.splitTextToSize(String(p), maxWidth).length * LINE_HEIGHT + PARAGRAPH_GAP, 0);
  }

  // Text that would run into the bottom margin starts on a new page of its own.
  #roomFor(doc, y, height) {
    const H = doc.internal.pageSize.getHeight();
    if (y + height <= H - BOTTOM_MARGIN) return y;
    this.buildfooter(doc, PAGE_MARGIN);
    doc.addPage();
    return PAGE_MARGIN * 2 + LINE_HEIGHT;
  }

  async #placeDrawing(doc, svg, x, y) {
    if (!svg?.element) return;
    const resolved = await resolveForPdf(svg.element);
    await doc.svg(resolved, { x, y, width: svg.width, height: svg.height });
  }

  async buildCPUPage(doc, m, cpu) {
    const W = doc.internal.pageSize.getWidth();
    const a = 2 * m + cpu.svg.width;
    doc.setFont(FONT, "normal");
    doc.setFontSize(24);
    doc.text(String(cpu.name), W / 2, m + 20, { align: "center" });
    doc.setFontSize(14);
    let y = 70;
    await this.#placeDrawing(doc, cpu.svg, m, y);
    // Each of the three steps adds its margin, also the EtherNet/IP one when there is no such table.
    for (const table of [cpu.ip, cpu.comm, cpu.eip]) {
      y += m;
      if (table) {
        this.buildTable(doc, a, y, m, table);
        y = this.#afterTable(doc);
      }
    }
    if (cpu.notes && cpu.notes.length) {
      y += m / 2;
      const width = W - a - m;
      y = this.#roomFor(doc, y, this.#textHeight(doc, width, cpu.notes));
      y += this.buildTextSection(doc, a, y, width, cpu.notes);
    }
    y += m;
    this.buildTable(doc, a, y, m, cpu.systags);
    this.buildfooter(doc, m);
  }

  async buildModulePage(doc, m, module) {
    const W = doc.internal.pageSize.getWidth();
    const a = 2 * m + module.svg.width;
    doc.setFont(FONT, "normal");
    doc.setFontSize(24);
    doc.text("Slot " + module.slot, W / 2, 40, { align: "center" });
    doc.text(String(module.name), W / 2, 60, { align: "center" });
    doc.setFontSize(14);
    doc.text(String(module.desc ?? ""), W / 2, 90, { align: "center" });
    await this.#placeDrawing(doc, module.svg, m, 110);
    if (module.link) doc.link(m, 110, module.svg.width, module.svg.height, { url: String(module.link) });
    let y = 130;
    if (module.msts) {
      this.buildTable(doc, a, y, m, module.msts);
      y = this.#afterTable(doc) + m;
    }
    this.buildTable(doc, a, y, m, module.io);
    this.buildfooter(doc, m);
  }
}

const writer = new VXT_PDF();
export default writer;
