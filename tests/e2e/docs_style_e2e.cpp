// The documentation windows of the real program take their look from the shared style sheet
// docs/docs.css, served by the page scheme under the pages' policy.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

const RegisterScenario docs_style_scenario("docs-style", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    for (const char* name : {"quick-start", "release-notes"}) {
      shell::WebWindow* docs = host.shell->window(QString::fromLatin1(name));
      E2E_CHECK(docs != nullptr);
      docs->show();  // its page loads when first shown
      docs->show();  // a documentation page loads when its window is first shown
      E2E_CHECK(wait_js(docs->page(), QStringLiteral("document.readyState === 'complete' && "
                                                     "document.styleSheets.length > 0")));
      const QString looks = eval(docs->page(), QStringLiteral(R"((() => {
        const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
        return [
          document.styleSheets.length, document.querySelectorAll("style").length,
          new URL(document.styleSheets[0].href).pathname, style("body", "backgroundColor"),
          style(".band", "backgroundColor"), style("h2", "color"), style(".page", "maxWidth"),
        ].join(" | ");
      })())"))
                                .toString();
      say(std::string("STYLE ") + name + " " + looks.toStdString());
    }
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Docs, BothWindowsUseTheSharedStyleSheet) {
  const Outcome outcome = run_scenario("docs-style", scratch_home("docs-style"));
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  const std::string expected =
      "1 | 0 | /docs/docs.css | rgb(247, 247, 244) | rgb(25, 66, 28) | rgb(25, 66, 28) | 820px";
  EXPECT_EQ(line_after(outcome.out, "STYLE quick-start "), expected);
  EXPECT_EQ(line_after(outcome.out, "STYLE release-notes "), expected);
}

}  // namespace
}  // namespace qj::e2e
