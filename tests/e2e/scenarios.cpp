// Running a registered scenario inside the real program.
#include "tests/e2e/scenarios.hpp"

#include <QTimer>

#include <iostream>

namespace qj::e2e {

std::map<std::string, std::function<Scenario()>>& scenarios() {
  static std::map<std::string, std::function<Scenario()>> registry;
  return registry;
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
  options.on_ready = [body](Host& host) {
    // Start the body from the loop so that nested waits run inside exec().
    QTimer::singleShot(0, [body, &host] { body(host); });
  };
  return run(argc, argv, options);
}

}  // namespace qj::e2e
