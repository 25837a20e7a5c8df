// Running a registered scenario inside the real program.
#include "tests/e2e/scenarios.hpp"

#include <QTimer>

#include <iostream>

namespace qj::e2e {

// A function-local static is built on first call, so RegisterScenario globals in other files can
// fill it whatever their initialisation order.
std::map<std::string, std::function<Scenario()>>& scenarios() {
  static std::map<std::string, std::function<Scenario()>> registry;
  return registry;
}

namespace {
int opened_urls = 0;
}  // namespace

int opened_url_count() { return opened_urls; }

bool record_opened_url(const QUrl& url) {
  ++opened_urls;
  // endl flushes the line at once.
  std::cout << "OPEN " << url.toString().toStdString() << std::endl;
  return true;
}

// Matches anywhere, not only at a line start. For "TITLE abc\n" and "TITLE ": start 0, end 9,
// result substr(6, 3) = "abc"; with no newline after, the substring runs to the end.
std::string line_after(const std::string& out, const std::string& prefix) {
  const auto start = out.find(prefix);
  if (start == std::string::npos) return {};
  const auto end = out.find('\n', start);
  return out.substr(start + prefix.size(), end - start - prefix.size());
}

int run_named_scenario(const std::string& name, int argc, char** argv) {
  const auto it = scenarios().find(name);
  if (it == scenarios().end()) {
    std::cout << "FAIL unknown scenario " << name << std::endl;
    return 2;
  }
  Scenario scenario = it->second();
  RunOptions options = scenario.options;
  auto body = scenario.body;
  // Replaces any on_ready the scenario itself set.
  options.on_ready = [body](Host& host) {
    // Start the body from the loop so that nested waits run inside exec().
    QTimer::singleShot(0, [body, &host] { body(host); });
  };
  return run(argc, argv, options);
}

}  // namespace qj::e2e
