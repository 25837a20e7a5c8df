// The drawings in the program's own web view: the page globals reach classic scripts, text is
// measured with Arial's metrics as in Chromium, and the PDF copy reads the packed images.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

// Registers a scenario named "drawings" that runs inside the program. It waits for the main
// window's page to load its drawing scripts, then prints four tagged lines: the globals a classic
// script sees, two measured text widths, the size of a freshly drawn picture, and the start of
// each image address in the PDF copy. The test at the bottom runs the scenario and compares each
// tagged line with fixed text, so the body and the expected strings must change together. A failed
// E2E_CHECK ends the process with exit code 3, which the test sees as a non-zero code.
const RegisterScenario drawings_scenario("drawings", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    shell::WebWindow* main = main_window(host);
    E2E_CHECK(main != nullptr);
    QWebEnginePage* page = main->page();
    // Polls every 50 ms for up to the default 15 s. An iconGen object on window is taken as the
    // sign that the drawing scripts have run.
    const bool loaded = wait_js(page, QStringLiteral("document.readyState !== 'loading' && "
                                                     "typeof window.iconGen === 'object'"));
    // On a timeout, one STATE line gives the type of several page globals and the page address, so
    // the log shows which scripts did load before the check below ends the run.
    if (!loaded) {
      say("STATE " +
          eval(page,
               QStringLiteral("[document.readyState, typeof window.iconGen, "
                              "typeof window.hw, typeof window.VXT_Form, typeof "
                              "window.generateDownloadName, typeof window.parseSettingsFile, "
                              "typeof window.dm, typeof window.VXT_PDF, location.href].join(' ')"))
              .toString()
              .toStdString());
    }
    E2E_CHECK(loaded);
    // A classic script sees the globals by their bare names, as the page's inline handlers do.
    say("GLOBALS " +
        eval(page,
             QStringLiteral("const s = document.createElement('script');"
                            "s.textContent = 'window.__drawingGlobals = [typeof createHV1SIMSVG, "
                            "typeof createHV1SVG, typeof createHV1QJSVG, typeof createHV1PSSVG, "
                            "typeof createHV1EndConnector, typeof createInsertionIcon, "
                            "typeof iconGen.createIconGroup, iconGen instanceof ICON_GENERATOR, "
                            "typeof svgTools.getTextWidth, BODY_GREY, INPUT_BLUE, OUTPUT_RED, "
                            "ROW_PITCH].join(\" \");';"
                            "document.head.append(s); window.__drawingGlobals"))
            .toString()
            .toStdString());
    // Both strings are measured at 100px, the second in bold. The expected widths are exact
    // decimals compared as joined text, so any change in metrics or rounding fails the test.
    say("WIDTHS " +
        eval(page, QStringLiteral("[svgTools.getTextWidth('ETHERNET', '100px Arial, sans-serif'),"
                                  " svgTools.getTextWidth('HV1-QJ', 'bold 100px Arial, sans-serif')"
                                  "].join(' ')"))
            .toString()
            .toStdString());
    // The picture is attached to the body only for getBBox, which reports an empty box for an
    // element that is not rendered, and is removed right after. Width and height are read back
    // from the attributes built from the two string arguments.
    say("DRAWN " +
        eval(page,
             QStringLiteral(
                 "(() => { const svg = createHV1QJSVG('80', '320'); document.body.append(svg);"
                 " const box = svg.getBBox(); svg.remove();"
                 " return [svg.getAttribute('width'), svg.getAttribute('height'),"
                 " box.width > 0 && box.height > 0].join(' '); })()"))
            .toString()
            .toStdString());
    // The module address is resolved against document.baseURI, so it follows the page's own
    // location. Each image's xlink href is cut to 30 characters, enough for the media type and the
    // first encoded bytes. eval_async wraps the result, which is why the expected PDFCOPY text is
    // JSON.
    say("PDFCOPY " +
        eval_async(
            page,
            QStringLiteral("import(new URL('js/drawings/resolveForPdf.mjs', document.baseURI).href)"
                           ".then((m) => m.resolveForPdf(createHV1QJSVG(120)))"
                           ".then((svg) => [...svg.querySelectorAll('image')].map((image) =>"
                           " image.getAttributeNS('http://www.w3.org/1999/xlink', 'href')"
                           ".slice(0, 30)).join(' '))"))
            .toStdString());
    // Exits with code 0 only after every tagged line has been printed. The test takes that code as
    // the scenario's result.
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Drawings, GlobalsWidthsAndPdfCopyInTheProgram) {
  const Outcome outcome = run_scenario("drawings", scratch_home("drawings"));
  // On a non-zero code, both output streams are attached to the failure, including any "FAIL line"
  // text printed by fail().
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "GLOBALS "),
            "function function function function function function function true function "
            "#c6c3c5 #3669a5 #fe0807 4.1");
  // Arial's advance widths, the same numbers the Chromium page tests see.
  EXPECT_EQ(line_after(outcome.out, "WIDTHS "), "538.916015625 361.23046875");
  // 80 and 320 are the two strings passed to createHV1QJSVG. true means the rendered box had a
  // positive width and height.
  EXPECT_EQ(line_after(outcome.out, "DRAWN "), "80 320 true");
  // The expected text holds exactly two image addresses in document order, one PNG and one SVG,
  // both as base64 data addresses.
  EXPECT_EQ(
      line_after(outcome.out, "PDFCOPY "),
      R"({"ok":true,"value":"data:image/png;base64,iVBORw0K data:image/svg+xml;base64,PD94"})");
}

}  // namespace
}  // namespace qj::e2e
