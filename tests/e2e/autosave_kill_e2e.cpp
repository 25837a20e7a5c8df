// The real program killed at each file step of an autosave: the next start offers the snapshot
// before it or the one it was writing, never none and never a mix.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/commands/file_io.hpp"
#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

const QStringList kBefore{"HV1-AI4-VI"};
const QStringList kWritten{"HV1-DC8-7", "HV1-AO4-VI"};
constexpr const char* kBeforeLineup = R"(["HV1-AI4-VI",null,null,null,null,null,null,null])";
constexpr const char* kWrittenLineup =
    R"(["HV1-DC8-7","HV1-AO4-VI",null,null,null,null,null,null])";

void put_lineup(QWebEnginePage* page, const QStringList& codes) {
  QString script = QStringLiteral("for (let s = 1; s <= 8; s++) qjBase.setModule(s, null);");
  for (int i = 0; i < codes.size(); ++i) {
    script += QStringLiteral("qjBase.setModule(%1, %2);").arg(i + 1).arg(js_string(codes[i]));
  }
  script += QStringLiteral("qjBase.displayModules(); dm.markDirty(); true");
  E2E_CHECK(eval(page, script).toBool());
}

// Autosaves one lineup, then a second one whose write dies at file step QJ_KILL_STEP of the
// autosave store; prints WRITTEN when that write has fewer steps.
const RegisterScenario autosave_killed_at_step("autosave-killed-at-step", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    put_lineup(page, kBefore);
    E2E_CHECK(wait_for(
        [] {
          return fs::exists(app_data_dir() / "autosave.meta.json") &&
                 fs::exists(app_data_dir() / "autosave.bin");
        },
        10000));
    const int kill_at = std::atoi(std::getenv("QJ_KILL_STEP"));
    auto bytes_renamed = std::make_shared<bool>(false);
    set_file_fault_hook(
        [kill_at, bytes_renamed, seen = 0](FileStep step, const fs::path& file) mutable {
          if (!file.filename().string().starts_with("autosave")) return std::error_code();
          if (seen++ == kill_at) std::raise(SIGKILL);
          if (step == FileStep::Rename && file.filename() == "autosave.bin.tmp")
            *bytes_renamed = true;
          return std::error_code();
        });
    put_lineup(page, kWritten);
    E2E_CHECK(wait_for([bytes_renamed] { return *bytes_renamed; }, 10000));
    set_file_fault_hook({});
    say("WRITTEN");
    QCoreApplication::exit(0);
  };
  return scenario;
});

// Answers the restore offer with Restore and prints the lineup it gives, or NO-PROMPT.
const RegisterScenario restore_offered("autosave-restore-offered", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    QMessageBox* box = wait_visible<QMessageBox>(20000);
    if (box == nullptr || !box->text().startsWith(QStringLiteral("Restore unsaved work from "))) {
      say("NO-PROMPT");
      QCoreApplication::exit(0);
      return;
    }
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("Restore")) button->click();
    }
    E2E_CHECK(wait_js(page, QStringLiteral("dm.isDirty === true")));
    say("RESTORED " + lineup(page));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(AutosaveKill, AKillAtEachFileStepOfAnAutosaveLeavesTheOlderOrTheNewerSnapshot) {
  std::set<std::string> offered;
  int step = 0;
  for (;; ++step) {
    ASSERT_LT(step, 40) << "the autosave never completed";
    const fs::path home = scratch_home("autosave-kill-" + std::to_string(step));
    setenv("QJ_KILL_STEP", std::to_string(step).c_str(), 1);
    const Outcome killed = run_scenario("autosave-killed-at-step", home);
    unsetenv("QJ_KILL_STEP");
    const bool written = killed.out.find("WRITTEN") != std::string::npos;
    if (!written) {
      EXPECT_NE(killed.code, 0) << killed.out << killed.err;
    }
    const Outcome next = run_scenario("autosave-restore-offered", home);
    ASSERT_EQ(next.code, 0) << next.out << next.err;
    const std::string lineup = line_after(next.out, "RESTORED ");
    if (written) {
      EXPECT_EQ(lineup, kWrittenLineup) << next.out;
      break;
    }
    EXPECT_TRUE(lineup == kBeforeLineup || lineup == kWrittenLineup)
        << "killed at step " << step << ": " << next.out;
    offered.insert(lineup);
  }
  // Creating, writing, flushing and closing two files and two renames at the least.
  EXPECT_GE(step, 10);
  EXPECT_EQ(offered, (std::set<std::string>{kBeforeLineup, kWrittenLineup}));
}

}  // namespace
}  // namespace qj::e2e
