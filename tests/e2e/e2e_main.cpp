// End-to-end tests: each scenario runs the real program in its own process (a real window under
// Xvfb), driven in-process; the parent test checks its output, exit code and files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "src/lib/host.hpp"
#include "src/shell/page_bridge.hpp"
#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace fs = std::filesystem;

namespace {

// Resolves the running executable through /proc, so run_scenario can start this same binary again
// in scenario mode; this works on Linux only.
std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

// The app data folder's name: the program's identifier.
constexpr const char* kAppFolder = "com.halvern.qj-designer";

// Where run_scenario points a scenario's XDG_DATA_HOME.
fs::path data_home(const fs::path& home) { return home / "data"; }

}  // namespace

namespace qj::e2e {

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string, not an
// error.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Inside a scenario child, this reads the child's own XDG_DATA_HOME as run_scenario set it. If the
// variable is unset, the result is the bare folder name, relative to the current directory.
fs::path app_data_dir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  return fs::path(data != nullptr ? data : "") / kAppFolder;
}

// The parent-side counterpart: it gives the folder a scenario child under `home` sees, without
// reading the environment.
fs::path app_data_dir(const fs::path& home) { return data_home(home) / kAppFolder; }

// Starts this binary with --scenario=name through the shell, with the current directory and HOME
// set to `home` and XDG_DATA_HOME set to its data folder. Standard output and error are captured
// to name.out and name.err there. Blocks until the child ends, then returns its exit code and both
// texts.
Outcome run_scenario(const std::string& name, const fs::path& home) {
  // The data folder is created up front, so the child finds its XDG_DATA_HOME already present.
  fs::create_directories(data_home(home));
  const fs::path out = home / (name + ".out");
  const fs::path err = home / (name + ".err");
  const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                              "' XDG_DATA_HOME='" + data_home(home).string() + "' '" + self_path() +
                              "' --scenario=" + name + " > '" + out.string() + "' 2> '" +
                              err.string() + "'";
  // std::system returns a wait status. A child that ended by a signal, or any status that is not a
  // normal exit, maps to code -1 below.
  const int status = std::system(command.c_str());
  Outcome outcome;
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = read_text(out);
  outcome.err = read_text(err);
  return outcome;
}

// Makes a fresh directory under the system temp folder, named by scenario and process id, so
// concurrent test processes don't share one. Anything left at that path from before is removed
// first.
fs::path scratch_home(const std::string& name) {
  const fs::path home =
      fs::temp_directory_path() / ("qj-e2e-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

// Returns null when the shell has no window labelled "main"; callers check for that.
shell::WebWindow* main_window(Host& host) { return host.shell->window(QStringLiteral("main")); }

// Blocks until the main page has defined qjBase and hidden its loading overlay. E2E_CHECK fails
// the scenario if either wait does not succeed.
void wait_main_ready(Host& host) {
  shell::WebWindow* main = main_window(host);
  E2E_CHECK(main != nullptr);
  E2E_CHECK(
      wait_js(main->page(),
              QStringLiteral("globalThis.qjBase != null && "
                             "document.getElementById('loading-background')?.style.display === "
                             "'none'")));
}

namespace {

// Calls `seen` with the name and payload of every event delivered to the window's page.
void on_events(Host& host, const QString& label,
               std::function<void(const std::string&, const std::string&)> seen) {
  shell::WebWindow* window = host.shell->window(label);
  E2E_CHECK(window != nullptr);
  auto* bridge = window->findChild<shell::PageBridge*>();
  E2E_CHECK(bridge != nullptr);
  // The bridge is the connection's context object, so the handler goes away with the bridge.
  // `seen` is moved into the lambda and lives as long as the connection does.
  QObject::connect(bridge, &shell::PageBridge::event, bridge,
                   [seen = std::move(seen)](const QString& name, const QString& payload) {
                     seen(name.toStdString(), payload.toStdString());
                   });
}

}  // namespace

// Prints each event as "EVENT <label> <name> <payload>", so the parent test can find it in the
// child's captured standard output.
void report_events(Host& host, const QString& label) {
  on_events(host, label,
            [label = label.toStdString()](const std::string& name, const std::string& payload) {
              say("EVENT " + label + " " + name + " " + payload);
            });
}

// The vector is shared by the caller and the handler, so it stays valid after this returns. Each
// entry is "name payload".
std::shared_ptr<std::vector<std::string>> record_events(Host& host, const QString& label) {
  auto events = std::make_shared<std::vector<std::string>>();
  on_events(host, label, [events](const std::string& name, const std::string& payload) {
    events->push_back(name + " " + payload);
  });
  return events;
}

bool has_event(const std::shared_ptr<std::vector<std::string>>& events, const std::string& entry,
               int timeout_ms) {
  // Polls until an entry exactly equal to `entry` is recorded, or until the timeout passes.
  // Capturing by reference is fine here, because wait_for returns before this frame ends.
  return wait_for([&] { return std::ranges::find(*events, entry) != events->end(); }, timeout_ms);
}

namespace {

// The lineup every test level shares, read at start; a run without its eight codes stops here.
QStringList read_full_lineup() {
  // The path is rooted at QJ_SOURCE_DIR, so the file is found whatever the current directory is;
  // run_scenario changes that directory for the child.
  const fs::path path = fs::path(QJ_SOURCE_DIR) / "tests" / "js" / "support" / "lineup.json";
  QStringList codes;
  // A missing file or a non-array document yields an empty array. Non-string entries become empty
  // strings. Either case ends in the abort below.
  for (const QJsonValue code :
       QJsonDocument::fromJson(QByteArray::fromStdString(read_text(path))).array()) {
    codes.append(code.toString());
  }
  // This runs during static initialization, before any test or scenario starts, so it aborts
  // instead of reporting a test failure.
  if (codes.size() != 8 || codes.contains(QString())) {
    std::fprintf(stderr, "no eight module codes in %s\n", path.c_str());
    std::abort();
  }
  return codes;
}

}  // namespace

// Initialized at start-up in the parent test process and in each scenario child alike, since both
// run this binary.
const QStringList kFullLineup = read_full_lineup();

// Uses a longer 60-second wait than wait_main_ready. It waits until the document manager uses
// qjBase as its hardware handler and has a template document.
void wait_documents_ready(Host& host) {
  shell::WebWindow* main = main_window(host);
  E2E_CHECK(main != nullptr);
  E2E_CHECK(
      wait_js(main->page(),
              QStringLiteral(
                  "window.dm && window.qjBase && dm.hardwareHandler === qjBase && dm.templateDoc"),
              60000));
}

// Returns a JSON array text with eight entries, the module name of each slot from 1 to 8 in order.
std::string lineup(QWebEnginePage* page) {
  return eval(page, QStringLiteral("JSON.stringify([1,2,3,4,5,6,7,8].map((s) => "
                                   "qjBase.getModuleName(s)))"))
      .toString()
      .toStdString();
}

// Searches two menu levels: the items of each top-level menu and the items of their direct
// submenus. Deeper submenus are not searched. The first item whose menu_id matches is returned, or
// null if none does.
QAction* find_action(QMenuBar* bar, const std::string& id) {
  for (QAction* top : bar->actions()) {
    if (top->menu() == nullptr) continue;
    for (QAction* action : top->menu()->actions()) {
      if (menu_id(action) == id) return action;
      if (action->menu() != nullptr) {
        for (QAction* inner : action->menu()->actions()) {
          if (menu_id(inner) == id) return inner;
        }
      }
    }
  }
  return nullptr;
}

}  // namespace qj::e2e

// Scenario mode is chosen before gtest sees the arguments. A child started by run_scenario
// therefore runs exactly one scenario, and that scenario's exit code becomes the Outcome code.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // rfind at position 0 tests for a prefix. substr(11) skips the 11 characters of "--scenario=".
    if (arg.rfind("--scenario=", 0) == 0) {
      return qj::e2e::run_named_scenario(arg.substr(11), argc, argv);
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
