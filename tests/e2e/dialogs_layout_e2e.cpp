// Every page dialog's controls in the real program at the window sizes it is used at: fully inside
// the dialog box and the page, and hit at their centre and corners, without scrolling down to
// 1024 x 700; reachable by scrolling in a smaller window. Settings content never painted over
// itself and a discovery dialog that fits its box at every size. The settings dialogs of four
// modules and the discovery dialog are photographed.
#include <gtest/gtest.h>

#include <QFile>
#include <QPixmap>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// The page check both layout tests run (see its first lines): defines
// window.__dialogProblems(mode).
QString check_script() {
  QFile file(QStringLiteral(QJ_SOURCE_DIR "/tests/ui/dialogLayoutProbe.mjs"));
  E2E_CHECK(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll()) + QStringLiteral("\ntrue");
}

struct WindowSize {
  const char* name;
  int width;
  int height;
  const char* mode;
};

// The main window's default size first (it is not resized), then smaller windows.
const WindowSize kSizes[] = {
    {"dialog-layout-default", 1280, 800, "in view"},
    {"dialog-layout-1024x700", 1024, 700, "in view"},
    {"dialog-layout-800x600", 800, 600, "reachable"},
};

void shoot(Host& host, const std::string& name) {
  wait_drawn(main_window(host)->page(), main_window(host));
  const QPixmap picture = main_window(host)->grab();
  const fs::path file = fs::current_path() / (name + ".png");
  E2E_CHECK(picture.save(QString::fromStdString(file.string())));
  say("SHOT " + name);
}

// The settings dialogs photographed, each of a module added at the end cap of the empty lineup and
// removed again, so the lineup is empty for the dialog check.
const char* const kSettingsShots[][2] = {
    {"settings-analog", "HV1-AI4-V"},
    {"settings-digital", "HV1-DI8-24N"},
    {"settings-analog-input", "HV1-AI4-VI"},
    {"settings-mixed-analog", "HV1-AC8-2"},
};

void shoot_settings(Host& host, const char* name, const char* code) {
  QWebEnginePage* page = main_window(host)->page();
  E2E_CHECK(
      eval(page, QStringLiteral("document.querySelector('#module1').click(); "
                                "((pick) => { pick.value = %1; "
                                "pick.dispatchEvent(new Event('change')); })"
                                "(document.querySelector('#modPicker #modpick')); "
                                "document.querySelector('#modPicker #addModBtn').click(); "
                                "document.querySelector('#module_alert #modInfoContainer') != null")
                     .arg(js_string(QString::fromUtf8(code))))
          .toBool());
  shoot(host, name);
  E2E_CHECK(
      eval(page, QStringLiteral("document.querySelector('#module_alert #removeModBtn').click(); "
                                "document.querySelector('#confirm_alert "
                                "button.btn:not(.cancel-btn)').click(); "
                                "document.querySelector('.alert') == null"))
          .toBool());
}

Scenario layout_scenario(const WindowSize& size) {
  Scenario scenario;
  scenario.body = [size](Host& host) {
    shell::WebWindow* main = main_window(host);
    E2E_CHECK(main != nullptr);
    if (size.width != 1280 || size.height != 800) main->resize(size.width, size.height);
    say("WINDOW " + std::to_string(main->width()) + "x" + std::to_string(main->height()));
    QWebEnginePage* page = main->page();
    E2E_CHECK(wait_js(page,
                      QStringLiteral("globalThis.qjBase != null && "
                                     "document.querySelector('#module1 svg') != null"),
                      90000));
    say("PAGE " +
        eval(page, QStringLiteral("innerWidth + 'x' + innerHeight")).toString().toStdString());
    E2E_CHECK(
        eval(page, QStringLiteral("window.__drawn = %1; true").arg(drawn_function())).toBool());
    for (const auto& [name, code] : kSettingsShots) shoot_settings(host, name, code);
    E2E_CHECK(eval(page, check_script()).toBool());
    const QString problems = eval_async(
        page, QStringLiteral("window.__dialogProblems(%1)").arg(js_string(size.mode)), 60000);
    say("PROBLEMS " + problems.toStdString());
    // Slot 1 is empty now and the last saved lineup had a module there.
    E2E_CHECK(eval(page, QStringLiteral("document.querySelector('#mod1_icon').click(); "
                                        "document.querySelector('#discovery_alert') != null"))
                  .toBool());
    shoot(host, "discovery-dialog");
    QCoreApplication::exit(0);
  };
  return scenario;
}

const RegisterScenario default_size("dialog-layout-default",
                                    [] { return layout_scenario(kSizes[0]); });
const RegisterScenario middle_size("dialog-layout-1024x700",
                                   [] { return layout_scenario(kSizes[1]); });
const RegisterScenario small_size("dialog-layout-800x600",
                                  [] { return layout_scenario(kSizes[2]); });

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.name; }

class DialogLayout : public testing::TestWithParam<WindowSize> {};

TEST_P(DialogLayout, EveryDialogsControlsCanBeClicked) {
  const WindowSize& size = GetParam();
  const fs::path home = scratch_home(size.name);
  const Outcome outcome = run_scenario(size.name, home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "PROBLEMS "), R"({"ok":true,"value":[]})")
      << line_after(outcome.out, "PAGE ");
  std::vector<std::string> shots{"discovery-dialog"};
  for (const auto& [name, code] : kSettingsShots) shots.emplace_back(name);
  for (const std::string& name : shots) {
    const fs::path shot = home / (name + ".png");
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0) << shot;
  }
  std::cout << "window " << line_after(outcome.out, "WINDOW ") << ", page "
            << line_after(outcome.out, "PAGE ") << ", screenshots in " << home.string() << '\n';
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DialogLayout, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qj::e2e
