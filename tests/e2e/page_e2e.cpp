// The lineup editor page in the program's own web view at 1280 x 800: its layout is measured,
// and screenshots of the fresh page and of a full lineup with a dialog open are written to the
// folder named by QJ_E2E_SHOTS (the scenario's home when it is not set).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>

#include <cstdlib>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

// Unset or empty gives ".", the working directory of the process; shoot appends "/<name>.png" to
// whatever is returned.
std::string shot_folder() {
  const char* folder = std::getenv("QJ_E2E_SHOTS");
  return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string(".");
}

// The view's pixels once the page has painted what the last script changed.
void shoot(shell::WebWindow* main, const std::string& name) {
  wait_drawn(main->page(), main->view());
  const std::string path = shot_folder() + "/" + name + ".png";
  // The check fails when save() returns false, as for a folder that does not exist.
  E2E_CHECK(main->view()->grab().save(QString::fromStdString(path)));
  // The test reads only the first SHOT line, the page-fresh one.
  say("SHOT " + path);
}

// Prints "<label> <value>" on one line; the test finds it with line_after(out, label + " "), whose
// trailing space keeps "FOOTER " from matching "FOOTER1024 …" and "BAR " from matching "BARTEXT
// …".
void report(QWebEnginePage* page, const std::string& label, const QString& script) {
  say(label + " " + eval(page, script).toString().toStdString());
}

void resize_view(shell::WebWindow* main, int width, int height) {
  // The new size reaches the page after this call returns, so waiting until innerWidth and
  // innerHeight equal it, e.g. 1280 and 800, keeps later measurements from seeing the old size.
  main->set_content_size(width, height);
  E2E_CHECK(
      wait_js(main->page(), QStringLiteral("window.innerWidth === %1 && window.innerHeight === %2")
                                .arg(width)
                                .arg(height)));
}

// Registered during static initialisation under the name the test below passes to run_scenario.
const RegisterScenario page_layout_scenario("page-layout", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    QWebEnginePage* page = main->page();
    main->show();
    resize_view(main, 1280, 800);
    report(page, "TITLE", QStringLiteral("document.title"));
    // Spaces are stripped from the colour so "rgb(25, 66, 28)" prints as "rgb(25,66,28)", keeping
    // the whole output one space-separated line.
    report(page, "BAR",
           QStringLiteral("(() => { const bar = document.getElementById('topMenu');"
                          " const r = bar.getBoundingClientRect(); const s = getComputedStyle(bar);"
                          " return [r.top, r.height, r.width, s.backgroundColor.replaceAll(' ', "
                          "'')].join(' '); })()"));
    report(page, "BARTEXT",
           QStringLiteral("[...document.querySelectorAll('#topMenu .nav_button, #topMenu .title')]"
                          ".map((n) => n.textContent.trim()).join('|')"));
    // The gap to the right edge is rounded to whole pixels (15 expected), and the last item checks
    // that the logo fits inside the 40-pixel bar.
    report(page, "LOGO",
           QStringLiteral("(() => { const img = document.querySelector('#topMenu img');"
                          " const r = img.getBoundingClientRect();"
                          " return [img.alt, img.complete && img.naturalWidth > 0, "
                          "Math.round(innerWidth - r.right),"
                          " r.bottom <= 40].join('|'); })()"));
    // Expected to start at 40, just under the bar, and to be 680 high, leaving 80 of the 800
    // pixels below it.
    report(page, "AREA",
           QStringLiteral(
               "(() => { const area = document.getElementById('main-index');"
               " const r = area.getBoundingClientRect();"
               " return [r.top, r.height, getComputedStyle(area).backgroundColor.replaceAll(' ', "
               "'')].join(' '); })()"));
    report(page, "HEADINGS",
           QStringLiteral("[...document.querySelectorAll('#cfgContainer .module-entry > h2')]"
                          ".map((n) => n.textContent).join(' ')"));
    // The && yields false when Roboto is not ready at 16px, otherwise the body's font-family list,
    // which is what the test expects.
    report(
        page, "FONT",
        QStringLiteral(
            "document.fonts.check('16px Roboto') && getComputedStyle(document.body).fontFamily"));
    // Expected "1 0 1 none none": one svg in #cpu, an empty #powersupply, one #addSign in
    // #module1, and both the legend and the loading overlay hidden.
    report(
        page, "FRESH",
        QStringLiteral(
            "[document.querySelectorAll('#cpu svg').length, document.getElementById('powersupply')"
            ".childElementCount, document.querySelectorAll('#module1 #addSign').length,"
            " getComputedStyle(document.getElementById('hwLegend')).display,"
            " getComputedStyle(document.getElementById('loading-background')).display].join(' ')"));
    report(page, "FOOTER",
           QStringLiteral("getComputedStyle(document.querySelector('.footer')).display"));
    shoot(main, "page-fresh");

    // Eight modules through the end cap's picker, then the settings dialog of slot 3.
    report(page, "FULL",
           QStringLiteral(
               "(() => { const codes = ['HV1-DI8-24N', 'HV1-DO8-24P', 'HV1-AI4-V', 'HV1-AO4-C',"
               " 'HV1-SWITCHBOX', 'HV1-DI16-24N', 'HV1-AC4-2', 'HV1-DC6-4R'];"
               " for (const [i, code] of codes.entries()) {"
               "   document.getElementById('module' + (i + 1)).click();"
               "   document.getElementById('modpick').value = code;"
               "   document.getElementById('addModBtn').click();"
               "   document.querySelectorAll('.alert').forEach((n) => n.remove()); }"
               " document.querySelector('#mod3_entry h2').click();"
               " return [...Array(8).keys()].map((i) => qjBase.getModuleName(i + 1)).join(' ')"
               "   + ' ' + document.querySelectorAll('#module_alert').length"
               "   + ' ' + document.querySelectorAll('#addSign').length; })()"));
    // The box opened by the slot-3 click in the FULL script: 1280 x 0.95 = 1216 wide, 800 x 0.96 =
    // 768 high, centred at 1280 / 2 = 640.
    report(page, "DIALOG",
           QStringLiteral("(() => { const r = document.querySelector('#module_alert "
                          ".alert-box').getBoundingClientRect();"
                          " return [Math.round(r.width), Math.round(r.height), Math.round(r.left + "
                          "r.width / 2)].join(' '); })()"));
    // With modules placed the legend is expected to show as "flex", where the fresh page had
    // "none".
    report(page, "LEGEND",
           QStringLiteral("getComputedStyle(document.getElementById('hwLegend')).display"));
    shoot(main, "page-full-dialog");

    // At 1024 wide the footer is expected to go from "block" to "none".
    resize_view(main, 1024, 800);
    report(page, "FOOTER1024",
           QStringLiteral("getComputedStyle(document.querySelector('.footer')).display"));
    // The test asserts this 0 before reading any line.
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Page, LayoutAndScreenshotsAt1280x800) {
  const Outcome outcome = run_scenario("page-layout", scratch_home("page-layout"));
  // A nonzero code stops the test here, printing both streams instead of checking lines.
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "TITLE "), "HalQJ");
  EXPECT_EQ(line_after(outcome.out, "BAR "), "0 40 1280 rgb(25,66,28)");
  EXPECT_EQ(line_after(outcome.out, "BARTEXT "), "Edit|IO Map|System Configuration");
  EXPECT_EQ(line_after(outcome.out, "LOGO "), "Halvern logo|true|15|true");
  EXPECT_EQ(line_after(outcome.out, "AREA "), "40 680 rgb(166,169,172)");
  EXPECT_EQ(line_after(outcome.out, "HEADINGS "), "PS QJ 1 2 3 4 5 6 7 8");
  EXPECT_EQ(line_after(outcome.out, "FONT "), "Roboto, Verdana, Helvetica, sans-serif");
  EXPECT_EQ(line_after(outcome.out, "FRESH "), "1 0 1 none none");
  EXPECT_EQ(line_after(outcome.out, "FOOTER "), "block");
  // After the eight codes in slot order come one #module_alert, the slot-3 dialog, and zero
  // #addSign once every slot is filled.
  EXPECT_EQ(line_after(outcome.out, "FULL "),
            "HV1-DI8-24N HV1-DO8-24P HV1-AI4-V HV1-AO4-C HV1-SWITCHBOX HV1-DI16-24N HV1-AC4-2 "
            "HV1-DC6-4R 1 0");
  // The xlarge box at 1280 x 800: 95 % of the width, 96 % of the height, centred.
  EXPECT_EQ(line_after(outcome.out, "DIALOG "), "1216 768 640");
  EXPECT_EQ(line_after(outcome.out, "LEGEND "), "flex");
  EXPECT_EQ(line_after(outcome.out, "FOOTER1024 "), "none");
  EXPECT_NE(line_after(outcome.out, "SHOT "), "");
}

}  // namespace
}  // namespace qj::e2e
