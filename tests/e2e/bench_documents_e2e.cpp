// Benchmark scenario of tools/bench_documents.sh: Open and Save of a full eight-module document in
// the program, each timed from the menu command to the window title's update.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Milliseconds from triggering the menu item until the title has become `wanted`.
double timed(Host& host, const std::string& id, const QString& wanted) {
  shell::WebWindow* main = main_window(host);
  QAction* action = find_action(host.menu_bar, id);
  E2E_CHECK(action != nullptr);
  QElapsedTimer timer;
  double elapsed = -1;
  const auto connection =
      QObject::connect(main, &QWidget::windowTitleChanged, main, [&](const QString& title) {
        if (title == wanted && elapsed < 0)
          elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      });
  timer.start();
  action->trigger();
  E2E_CHECK(wait_for([&] { return elapsed >= 0; }, 10000));
  QObject::disconnect(connection);
  return elapsed;
}

const RegisterScenario bench("bench-documents", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    const char* count = std::getenv("QJ_BENCH_RUNS");
    const int runs = count != nullptr ? std::max(1, std::atoi(count)) : 20;
    const QString suffix = QStringLiteral(" \u2014 Halvern QJ Designer");
    // Two full documents, saved once through the program so that both are Recent entries.
    for (const char* name : {"a.qjcfg", "b.qjcfg"}) {
      const QString path = QString::fromStdString((fs::current_path() / name).string());
      E2E_CHECK(
          eval_async(
              page,
              QStringLiteral(
                  "(async () => { const codes = %1;"
                  "codes.forEach((c, i) => qjBase.setModule(i + 1, c)); qjBase.displayModules();"
                  "dm.markDirty(); dm.filePath = %2; await dm.save(); return dm.isDirty; })()")
                  .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(kFullLineup))
                                             .toJson(QJsonDocument::Compact)),
                       js_string(path)))
              .contains(QStringLiteral("false")));
    }
    pause(500);
    std::vector<double> opens;
    std::vector<double> saves;
    for (int i = 0; i < runs; ++i) {
      // Recent slot 1 is the file not open now; opening it moves it to slot 0.
      const QString other =
          eval(page, QStringLiteral("dm.filePath.endsWith('a.qjcfg') ? 'b.qjcfg' : 'a.qjcfg'"))
              .toString();
      opens.push_back(timed(host, "file/recent/1", other + suffix));
      pause(100);
      eval(page, QStringLiteral("dm.markDirty(); true"));
      E2E_CHECK(wait_for([&] {
        return main_window(host)->windowTitle() == other + QStringLiteral(" \u2022") + suffix;
      }));
      saves.push_back(timed(host, "file/save", other + suffix));
      pause(100);
    }
    const auto report = [](const char* what, std::vector<double> values) {
      std::sort(values.begin(), values.end());
      const double median = values[values.size() / 2];
      const double worst = values.back();
      say(std::string("BENCH ") + what + " median_ms=" + std::to_string(median) +
          " max_ms=" + std::to_string(worst) + " runs=" + std::to_string(values.size()));
    };
    report("open", opens);
    report("save", saves);
    QCoreApplication::exit(0);
  };
  return scenario;
});

}  // namespace
}  // namespace qj::e2e
