// The documentation windows of the real program take their look from the shared style sheet
// docs/docs.css, which the build writes into each page, under the pages' policy: a page requests
// nothing but itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <map>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

// Records the address of every request of the page it is set on, after the program's own filter.
class RequestLog : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    addresses.append(info.requestUrl().toString());
  }
  QStringList addresses;
};

const RegisterScenario docs_style_scenario("docs-style", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    const char* const names[] = {"quick-start", "release-notes"};
    // Set before either page has begun to load: the release notes open on their own at a
    // version's first run.
    std::map<std::string, RequestLog*> requests;
    for (const char* name : names) {
      shell::WebWindow* docs = host.shell->window(QString::fromLatin1(name));
      E2E_CHECK(docs != nullptr && docs->page()->url().isEmpty());
      requests[name] = new RequestLog(docs->page());
      docs->page()->setUrlRequestInterceptor(requests[name]);
    }
    wait_main_ready(host);
    for (const char* name : names) {
      shell::WebWindow* docs = host.shell->window(QString::fromLatin1(name));
      docs->show();  // its page loads when first shown
      docs->show();  // a documentation page loads when its window is first shown
      E2E_CHECK(wait_js(docs->page(), QStringLiteral("document.readyState === 'complete' && "
                                                     "document.styleSheets.length > 0")));
      const QString looks = eval(docs->page(), QStringLiteral(R"((() => {
        const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
        return [
          document.styleSheets.length, document.querySelectorAll("style").length,
          document.styleSheets[0].ownerNode.localName,
          document.querySelectorAll("link, script, img").length, style("body", "backgroundColor"),
          style(".band", "backgroundColor"), style("h2", "color"), style(".page", "maxWidth"),
        ].join(" | ");
      })())"))
                                .toString();
      say(std::string("STYLE ") + name + " " + looks.toStdString());
      say(std::string("REQUESTS ") + name + " " +
          requests[name]->addresses.join(' ').toStdString());
    }
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Docs, BothWindowsUseTheSharedStyleSheet) {
  const Outcome outcome = run_scenario("docs-style", scratch_home("docs-style"));
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  const std::string expected =
      "1 | 1 | style | 0 | rgb(247, 247, 244) | rgb(25, 66, 28) | rgb(25, 66, 28) | 820px";
  EXPECT_EQ(line_after(outcome.out, "STYLE quick-start "), expected);
  EXPECT_EQ(line_after(outcome.out, "STYLE release-notes "), expected);
  EXPECT_EQ(line_after(outcome.out, "REQUESTS quick-start "), "qj://app/docs/quick-start.html");
  EXPECT_EQ(line_after(outcome.out, "REQUESTS release-notes "), "qj://app/docs/release-notes.html");
}

}  // namespace
}  // namespace qj::e2e
