// The page's module settings, adapter and IO map dialogs in the real program: opened through the
// lineup as a user would, photographed, and View Spec reaching the system's URL opener.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Saves what the main window shows as `name`.png in the scenario's working folder.
void shoot(Host& host, const std::string& name) {
  // Waits on wait_drawn for the page and its window before grabbing, so the picture is taken after
  // the dialog just opened has been drawn.
  wait_drawn(main_window(host)->page(), main_window(host));
  const QPixmap picture = main_window(host)->grab();
  // The working folder is the scratch home the test passes to run_scenario, so the test finds the
  // picture there under the same name.
  const fs::path file = fs::current_path() / (name + ".png");
  E2E_CHECK(picture.save(QString::fromStdString(file.string())));
  // The SHOT line gives the picture's size in pixels, which follows the 1600x1000 the body resizes
  // the window to.
  say("SHOT " + name + " " + std::to_string(picture.width()) + "x" +
      std::to_string(picture.height()));
}

// Returns false when no element matches, so E2E_CHECK(clicked(...)) fails at a missing button
// instead of the script throwing; only the first match of the selector is clicked.
bool clicked(QWebEnginePage* page, const QString& selector) {
  return eval(page, QStringLiteral("(() => { const node = document.querySelector(%1); "
                                   "if (!node) return false; node.click(); return true; })()")
                        .arg(js_string(selector)))
      .toBool();
}

// Registered under "dialogs-page", the name the test below passes to run_scenario.
const RegisterScenario dialogs_page_scenario("dialogs-page", [] {
  Scenario scenario;
  // View Spec's address goes to record_opened_url; the body waits on opened_url_count and the test
  // reads the address from the "OPEN " line.
  scenario.options.open_url = record_opened_url;
  scenario.body = [](Host& host) {
    shell::WebWindow* main = main_window(host);
    E2E_CHECK(main != nullptr);
    // A fixed window size keeps the three screenshots the same size from run to run.
    main->resize(1600, 1000);
    QWebEnginePage* page = main->page();
    // Bring-up under a loaded machine can take a while: the whole module graph is unpacked first.
    E2E_CHECK(wait_js(page,
                      QStringLiteral("globalThis.qjBase != null && "
                                     "document.querySelector('#module1 svg') != null"),
                      90000));

    // Add Module through the end cap of slot 1 and the picker.
    E2E_CHECK(clicked(page, QStringLiteral("#module1")));
    E2E_CHECK(
        wait_js(page, QStringLiteral("document.querySelector('#modPicker #modpick') != null")));
    // Setting a select's value from script fires no event, so change is dispatched by hand for the
    // page's listeners to see the chosen module; the result is not checked here, and Add Module is
    // checked instead.
    eval(page,
         QStringLiteral("(() => { const pick = document.querySelector('#modPicker #modpick'); "
                        "pick.value = 'HV1-AI4-VI'; pick.dispatchEvent(new Event('change')); "
                        "return true; })()"));
    E2E_CHECK(clicked(page, QStringLiteral("#modPicker #addModBtn")));
    // The module dialog counts as open once its info container exists; its banner is read next.
    E2E_CHECK(
        wait_js(page, QStringLiteral("document.querySelector('#module_alert #modInfoContainer') "
                                     "!= null")));
    // The test expects the banner to read "Slot 1: HV1-AI4-VI", the slot clicked and the module
    // picked.
    say("MODULE-TITLE " + eval(page, QStringLiteral("document.querySelector('#module_alert "
                                                    ".alert-banner').textContent"))
                              .toString()
                              .toStdString());
    shoot(host, "module-dialog");

    // The button is found by its data-text attribute, not by its position in the action row.
    E2E_CHECK(clicked(page, QStringLiteral("#module_alert #actionBtns button[data-text='View the "
                                           "module page']")));
    // The page hands the address to the opener; a second hand-off or dialog would come with it.
    E2E_CHECK(wait_for([] { return opened_url_count() >= 1; }));
    wait_bridge_reply(page);
    // The test expects a count of 1: the module dialog is still open after View Spec, and no
    // second copy has been added.
    say("WINDOWS-AFTER-SPEC " +
        eval(page, QStringLiteral("String(document.querySelectorAll('#module_alert').length)"))
            .toString()
            .toStdString());
    // Closed before the adapter dialog is opened, so each screenshot shows one dialog.
    E2E_CHECK(clicked(page, QStringLiteral("#module_alert .closebtn")));

    E2E_CHECK(clicked(page, QStringLiteral("#cpu")));
    E2E_CHECK(
        wait_js(page, QStringLiteral("document.querySelector('#cpuAlert #cpuform') != null")));
    shoot(host, "adapter-dialog");
    E2E_CHECK(clicked(page, QStringLiteral("#cpuAlert .closebtn")));

    E2E_CHECK(clicked(page, QStringLiteral("#ioMapItem")));
    // The map dialog is ready once its content element exists; its text is compared next.
    E2E_CHECK(
        wait_js(page, QStringLiteral("document.querySelector('#map_alert .map-content') != null")));
    // Prints true only when the dialog's text equals what qjBase.genIOTxtMap() returns at that
    // moment.
    say("MAP-MATCHES " +
        eval(page, QStringLiteral("String(document.querySelector('#map_alert .map-content')"
                                  ".textContent === qjBase.genIOTxtMap())"))
            .toString()
            .toStdString());
    shoot(host, "io-map");
    // Exit code 0 is what the test asserts; a failed E2E_CHECK ends the scenario before this line.
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(DialogsPage, SettingsAdapterAndMapDialogsOpenAndViewSpecGoesToTheSystem) {
  // Each run gets its own scratch home, where the screenshots and recorded output land.
  const fs::path home = scratch_home("dialogs-page");
  const Outcome outcome = run_scenario("dialogs-page", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "MODULE-TITLE "), "Slot 1: HV1-AI4-VI");
  EXPECT_EQ(line_after(outcome.out, "OPEN "), "https://products.example/hv1/hv1-ai4-vi");
  // Searches again from just past the first "OPEN ", so a second address handed to the opener
  // fails the test.
  EXPECT_EQ(outcome.out.find("OPEN ", outcome.out.find("OPEN ") + 1), std::string::npos);
  EXPECT_EQ(line_after(outcome.out, "WINDOWS-AFTER-SPEC "), "1");
  EXPECT_EQ(line_after(outcome.out, "MAP-MATCHES "), "true");
  // Each screenshot must exist with a size above zero; its path is printed for whoever reads the
  // test log.
  for (const char* shot : {"module-dialog", "adapter-dialog", "io-map"}) {
    const fs::path file = home / (std::string(shot) + ".png");
    EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0) << file;
    std::cout << "screenshot " << file.string() << std::endl;
  }
}

}  // namespace
}  // namespace qj::e2e
