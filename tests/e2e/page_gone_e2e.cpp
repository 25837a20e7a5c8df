// The main window after its page's render process has ended: the page can never answer a close
// request again, so closing the window ends the program (with 0) and leaves the autosave store
// for the next start. With the page running, a close stays held back for the page to decide
// (Shell.ClosingMainReachesThePageAndItsDestroyEndsWithZero,
// Documents.NewAndCloseWithUnsavedChanges).
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFiles[] = {"autosave.bin", "autosave.meta.json"};

// Where the scenario leaves its copy of the autosave store as it was before the page went.
fs::path noted(const fs::path& home) { return home / "noted"; }

enum class CloseBy {
  Call,         // QWidget::close(), as the window's own code would
  WindowEvent,  // a close event on the native window, as the title bar's button sends it
};

// Edits through the page until both autosave files are written, notes them, kills the page's
// render process and closes the main window; prints STILL-RUNNING and ends with 4 when the
// program does not end on its own.
Scenario close_after_page_gone(CloseBy how) {
  Scenario scenario;
  scenario.body = [how](Host& host) {
    wait_documents_ready(host);
    shell::WebWindow* main = main_window(host);
    QWebEnginePage* page = main->page();
    E2E_CHECK(eval(page, QStringLiteral("qjBase.setModule(1, 'HV1-AI4-VI'); "
                                        "qjBase.displayModules(); dm.markDirty(); true"))
                  .toBool());
    E2E_CHECK(wait_for(
        [] {
          return fs::exists(app_data_dir() / "autosave.bin") &&
                 fs::exists(app_data_dir() / "autosave.meta.json") &&
                 !fs::exists(app_data_dir() / "autosave.bin.tmp");
        },
        10000));
    // The page's write has been answered by then, and nothing else is due to write.
    wait_bridge_reply(page);
    E2E_CHECK(eval(page, QStringLiteral("dm._autosaveTimer == null")).toBool());
    fs::create_directories(noted(fs::current_path()));
    for (const char* file : kStoreFiles) {
      fs::copy_file(app_data_dir() / file, noted(fs::current_path()) / file);
    }
    say("AUTOSAVED");

    auto ended = std::make_shared<bool>(false);
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [ended](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                       say("PAGE-ENDED " + std::to_string(static_cast<int>(status)) + " " +
                           std::to_string(code));
                       *ended = true;
                     });
    const qint64 pid = page->renderProcessPid();
    E2E_CHECK(pid > 0);
    E2E_CHECK(::kill(static_cast<pid_t>(pid), SIGKILL) == 0);
    E2E_CHECK(wait_for([ended] { return *ended; }, 10000));

    say("CLOSING");
    QTimer::singleShot(10000, [] {
      say("STILL-RUNNING");
      QCoreApplication::exit(4);
    });
    if (how == CloseBy::Call) {
      main->close();
    } else {
      QWindow* native = main->windowHandle();
      E2E_CHECK(native != nullptr);
      QCloseEvent close;
      QCoreApplication::sendEvent(native, &close);
    }
    // The program ends on its own once this body has returned.
  };
  return scenario;
}

const RegisterScenario closed_by_call("page-gone-close",
                                      [] { return close_after_page_gone(CloseBy::Call); });
const RegisterScenario closed_by_window_event("page-gone-window-close", [] {
  return close_after_page_gone(CloseBy::WindowEvent);
});

TEST(PageGone, ClosingTheMainWindowEndsWithZeroAndKeepsTheAutosave) {
  for (const char* scenario : {"page-gone-close", "page-gone-window-close"}) {
    // The release notes were seen already, so the page does not open them at this start.
    const fs::path home = scratch_home(scenario);
    fs::create_directories(app_data_dir(home));
    std::ofstream(app_data_dir(home) / "release-notes-seen.json") << R"(["1.0.4"])";
    const Outcome outcome = run_scenario(scenario, home);
    EXPECT_EQ(outcome.code, 0) << scenario << "\n" << outcome.out << outcome.err;
    ASSERT_NE(outcome.out.find("AUTOSAVED"), std::string::npos) << scenario << "\n" << outcome.out;
    EXPECT_NE(outcome.out.find("PAGE-ENDED "), std::string::npos) << scenario << "\n"
                                                                  << outcome.out;
    EXPECT_NE(outcome.out.find("CLOSING"), std::string::npos) << scenario << "\n" << outcome.out;
    EXPECT_EQ(outcome.out.find("STILL-RUNNING"), std::string::npos) << scenario << "\n"
                                                                    << outcome.out;
    for (const char* file : kStoreFiles) {
      const std::string before = read_text(noted(home) / file);
      EXPECT_FALSE(before.empty()) << scenario << ": " << file;
      EXPECT_TRUE(read_text(app_data_dir(home) / file) == before)
          << scenario << ": " << file << " changed";
    }
  }
}

}  // namespace
}  // namespace qj::e2e
