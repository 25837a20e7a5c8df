// Third block of the main page: loads the PDF library with its table and SVG plug-ins (classic
// scripts, in this order, each registering itself on the one before) and the two footer logos, then
// publishes the report writer as VXT_PDF. It runs in the background once the page has loaded, so
// neither later blocks nor the first screen are held up. Addresses are taken from the main page's
// own (index.html at the root), which holds whether this module is served alone or bundled.
import writer from "./pdfReport.mjs";

const LIBRARY_FILES = ["jspdf.umd.min.js", "jspdf.plugin.autotable.min.js", "svg2pdf.umd.min.js"];

export const FOOTER_LOGOS = Object.freeze({
  hal: Object.freeze({ URL: new URL("images/halSeriesLogo.svg", document.baseURI).href, type: "SVG", x: 120, y: 20 }),
  vxt: Object.freeze({ URL: new URL("images/vextorn_logo.png", document.baseURI).href, type: "PNG", x: 120, y: 13 }),
});

function loadScript(file) {
  const src = new URL(`js/Libraries/${file}`, document.baseURI).href;
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`Cannot load ${src}`));
    document.head.append(script);
  });
}

// A page error the logger sees, without stopping what follows.
function report(error) {
  if (typeof window.reportError === "function") window.reportError(error);
  else console.error(error);
}

export async function publishPdfWriter() {
  for (const file of LIBRARY_FILES) await loadScript(file);
  const jsPDF = window.jspdf?.jsPDF;
  if (typeof jsPDF?.API?.autoTable !== "function" || typeof jsPDF.API.svg !== "function") {
    throw new Error("The PDF library or one of its plug-ins did not register");
  }
  writer.setLibraries({ jsPDF });
  // A logo that cannot be loaded is left out of the footer; the report itself still works.
  const logos = await Promise.allSettled([writer.setHalImage({ ...FOOTER_LOGOS.hal }), writer.setVXTImage({ ...FOOTER_LOGOS.vxt })]);
  for (const result of logos) {
    if (result.status === "rejected") report(new Error(`PDF footer logo left out: ${result.reason?.message ?? result.reason}`));
  }
  window.VXT_PDF = writer;
  return writer;
}

const pageLoaded = () =>
  document.readyState === "complete" ? Promise.resolve() : new Promise((resolve) => window.addEventListener("load", resolve, { once: true }));

// A failure reaches the page's error log as an unhandled rejection; the PDF export then says so.
pageLoaded().then(publishPdfWriter);
