// The scripted user of the kill test (tools/kill_editor.sh): answers a restore offer, then edits
// the lineup, waits for each autosave and saves every other round until the script kills the
// program. Every step is announced on standard output before and after it happens.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

fs::path store_meta() { return app_data_dir() / "autosave.meta.json"; }

fs::file_time_type stamp_of(const fs::path& path) {
  std::error_code error;
  const auto time = fs::last_write_time(path, error);
  return error ? fs::file_time_type::min() : time;
}

// The host read the store before the page loaded: a pair on disk now is the snapshot it offers.
void answer_restore_offer(QWebEnginePage* page, bool stored) {
  QMessageBox* box = stored ? wait_visible<QMessageBox>(30000) : nullptr;
  if (box == nullptr || !box->text().startsWith(QStringLiteral("Restore unsaved work from "))) {
    say("NO-PROMPT");
    return;
  }
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == QStringLiteral("Restore")) button->click();
  }
  E2E_CHECK(wait_js(page, QStringLiteral("dm.isDirty === true")));
  say("RESTORED " + lineup(page));
}

const RegisterScenario kill_editor("kill-editor", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    const bool stored =
        fs::exists(store_meta()) && fs::exists(store_meta().parent_path() / "autosave.bin");
    shell::WebWindow* main = main_window(host);
    E2E_CHECK(main != nullptr);
    QWebEnginePage* page = main->page();
    wait_documents_ready(host);
    answer_restore_offer(page, stored);
    say("READY");
    const fs::path document = fs::current_path() / "doc.qjcfg";
    std::mt19937 random(
        static_cast<unsigned>(getpid()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int round = 0;; ++round) {
      const int count = 1 + static_cast<int>(random() % 8);
      QString script = QStringLiteral("qjBase.cleanAllUserModules();");
      for (int slot = 1; slot <= count; ++slot) {
        script += QStringLiteral("qjBase.setModule(%1, %2);")
                      .arg(slot)
                      .arg(js_string(kFullLineup[static_cast<int>(random() % kFullLineup.size())]));
      }
      const auto before = stamp_of(store_meta());
      eval(page, script + QStringLiteral("qjBase.displayModules(); dm.markDirty(); true"));
      const std::string edited = lineup(page);
      say("EDITED " + edited);
      // Replacing the pair removes the old meta first: the autosave is done only once a new meta
      // is there, since a kill before that rightly leaves no snapshot to offer.
      const auto autosaved = [&] {
        const auto stamp = stamp_of(store_meta());
        return stamp != before && stamp != fs::file_time_type::min();
      };
      if (wait_for(autosaved, 4000)) say("AUTOSAVED " + edited);
      if (round % 2 == 1) continue;
      say("SAVING " + edited);
      QAction* save = find_action(host.menu_bar, "file/save");
      E2E_CHECK(save != nullptr);
      const bool untitled = eval(page, QStringLiteral("dm.filePath === null")).toBool();
      save->trigger();
      if (untitled) answer_file_dialog(QString::fromStdString(document.string()), 5000);
      E2E_CHECK(wait_js(page, QStringLiteral("dm.isDirty === false")));
      say("SAVED " + edited);
    }
  };
  return scenario;
});

}  // namespace
}  // namespace qj::e2e
