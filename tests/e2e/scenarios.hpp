// Scenario registry shared by the end-to-end test files.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QMenuBar>
#include <QStringList>
#include <QWebEnginePage>

#include "src/lib/host.hpp"

namespace qj::e2e {

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// A scenario: how to start the program, and what to do once it is up.
struct Scenario {
  RunOptions options;
  std::function<void(Host&)> body;  // runs inside the event loop after set-up
};

std::map<std::string, std::function<Scenario()>>& scenarios();
struct RegisterScenario {
  RegisterScenario(const std::string& name, std::function<Scenario()> make) {
    scenarios()[name] = std::move(make);
  }
};

int run_named_scenario(const std::string& name, int argc, char** argv);
// Runs a scenario in a child process whose HOME and XDG_DATA_HOME lie under `home`.
Outcome run_scenario(const std::string& name, const std::filesystem::path& home);
std::filesystem::path scratch_home(const std::string& name);
// The program's app data folder: inside a scenario, under its XDG_DATA_HOME; with `home`, as the
// parent sees the folder of a scenario run under that home.
std::filesystem::path app_data_dir();
std::filesystem::path app_data_dir(const std::filesystem::path& home);
// The whole file as bytes; empty when it cannot be read.
std::string read_text(const std::filesystem::path& path);
// A URL opener that prints "OPEN <address>" instead of starting a browser.
bool record_opened_url(const QUrl& url);
// How many addresses record_opened_url has been given in this process.
int opened_url_count();
// The rest of the first output line that begins with `prefix`; empty when there is none.
std::string line_after(const std::string& out, const std::string& prefix);

shell::WebWindow* main_window(Host& host);
void wait_main_ready(Host& host);
// Prints "EVENT <label> <name> <payload>" for every event delivered to the window's page.
void report_events(Host& host, const QString& label);
// Keeps "<name> <payload>" of every event delivered to the window's page from now on.
std::shared_ptr<std::vector<std::string>> record_events(Host& host, const QString& label);
// Waits until a recorded event equals `entry`.
bool has_event(const std::shared_ptr<std::vector<std::string>>& events, const std::string& entry,
               int timeout_ms = 5000);
QAction* find_action(QMenuBar* bar, const std::string& id);

// A full lineup of eight modules, one code a slot: the one the page tests use (lineup.json).
extern const QStringList kFullLineup;
// Waits until the bring-up has handed the model to the document manager.
void wait_documents_ready(Host& host);
// The module names of slots 1 to 8 as a JSON array (null for an empty slot).
std::string lineup(QWebEnginePage* page);

}  // namespace qj::e2e
