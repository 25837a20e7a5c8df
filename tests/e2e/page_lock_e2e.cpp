// The main page is never reloaded or navigated away: a right click offers no page or navigation
// items (a text field keeps its edit actions), and reloads, history steps and navigations from
// the engine's actions, keys, mouse buttons and the page itself all leave the loaded page as it is
// (a link to an anchor of the page still scrolls to it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWebEngineContextMenuRequest>

#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

QWidget* input_target(shell::WebWindow* window) {
  QWidget* proxy = window->view()->focusProxy();
  return proxy != nullptr ? proxy : window->view();
}

// The visible popup menus, closed once their texts are taken: "none", or the texts joined by
// "|" (a separator as "-").
std::string take_popup_menus() {
  std::string texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(widget);
    if (menu == nullptr || !menu->isVisible()) continue;
    for (const QAction* action : menu->actions()) {
      if (!texts.empty()) texts += "|";
      texts += action->isSeparator() ? std::string("-") : action->text().toStdString();
    }
    menu->close();
  }
  return texts.empty() ? "none" : texts;
}

// Right-clicks the page at `where` and returns what menu showed once the engine has asked the
// view for it.
std::string menu_of_right_click(shell::WebWindow* window, QPoint where, bool editable) {
  QWebEngineView* view = window->view();
  const QWebEngineContextMenuRequest* before = view->lastContextMenuRequest();
  const QPoint before_at = before != nullptr ? before->position() : QPoint(-1, -1);
  QTest::mouseClick(input_target(window), Qt::RightButton, {}, where);
  E2E_CHECK(wait_for([&] {
    const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
    return request != nullptr && request->position() == where && before_at != where &&
           request->isContentEditable() == editable;
  }));
  // A menu shows as soon as it is built; give it a few turns of the loop anyway.
  pause(200);
  return take_popup_menus();
}

const RegisterScenario page_lock_scenario("page-lock", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    QWebEnginePage* page = main->page();
    QWebEngineView* view = main->view();
    wait_drawn(page, view);

    // A point on the lineup area's background, and a text field placed for the test.
    const QPoint blank(view->width() - 30, view->height() / 2);
    say("BLANK_AT " + eval(page, QStringLiteral("document.elementFromPoint(%1, %2).tagName")
                                     .arg(blank.x())
                                     .arg(blank.y()))
                          .toString()
                          .toStdString());
    say("PAGE_MENU " + menu_of_right_click(main, blank, false));
    eval(page, QStringLiteral(
                   "const probe = document.createElement('input'); probe.id = 'lock-probe'; "
                   "probe.value = 'text'; probe.style.cssText = 'position:fixed;left:20px;top:"
                   "200px;width:200px;height:30px;z-index:100000'; document.body.append(probe); "
                   "true"));
    say("EDIT_MENU " + menu_of_right_click(main, QPoint(60, 215), true));

    int loads = 0;
    int finished = 0;
    QObject::connect(page, &QWebEnginePage::loadStarted, page, [&loads] { ++loads; });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [&finished] { ++finished; });
    const auto set_marker = [page] {
      E2E_CHECK(eval(page, QStringLiteral("window.lockMarker = 'kept'; true")).toBool());
    };
    set_marker();
    struct Attempt {
      const char* name;
      std::function<void()> act;
    };
    QWidget* keys = input_target(main);
    const Attempt attempts[] = {
        {"reload-action", [view] { view->pageAction(QWebEnginePage::Reload)->trigger(); }},
        {"reload-bypassing-cache",
         [page] { page->triggerAction(QWebEnginePage::ReloadAndBypassCache); }},
        {"f5", [keys] { QTest::keyClick(keys, Qt::Key_F5); }},
        {"ctrl-r", [keys] { QTest::keyClick(keys, Qt::Key_R, Qt::ControlModifier); }},
        {"page-reload", [page] { page->runJavaScript(QStringLiteral("location.reload()")); }},
        {"page-own-address",
         [page] { page->runJavaScript(QStringLiteral("location.href = location.href")); }},
        // Would leave a history entry to step back to.
        {"page-same-origin",
         [page] { page->runJavaScript(QStringLiteral("location.href = '/index.html?second'")); }},
        {"back-action", [page] { page->triggerAction(QWebEnginePage::Back); }},
        {"forward-action", [page] { page->triggerAction(QWebEnginePage::Forward); }},
        {"history-back", [page] { page->runJavaScript(QStringLiteral("history.back()")); }},
        {"alt-left", [keys] { QTest::keyClick(keys, Qt::Key_Left, Qt::AltModifier); }},
        {"mouse-back-button",
         [keys] { QTest::mouseClick(keys, Qt::BackButton, {}, QPoint(300, 300)); }},
        {"mouse-forward-button",
         [keys] { QTest::mouseClick(keys, Qt::ForwardButton, {}, QPoint(300, 300)); }},
    };
    for (const Attempt& attempt : attempts) {
      const int loads_before = loads;
      const int finished_before = finished;
      attempt.act();
      // A reload or navigation starts within a moment (a refused one too); else the bridge's
      // answer shows that the page has run the script by then.
      if (wait_for([&] { return loads > loads_before; }, 1500)) {
        E2E_CHECK(wait_for([&] { return finished > finished_before; }, 30000));
        if (page->url().toString() == QLatin1String("qj://app/index.html")) wait_main_ready(host);
      } else {
        wait_bridge_reply(page);
      }
      // A refused navigation starts and ends as a failed load of the page kept.
      const bool kept = eval(page, QStringLiteral("window.lockMarker === 'kept'")).toBool() &&
                        page->url().toString() == QLatin1String("qj://app/index.html");
      say(std::string(kept ? "KEPT " : "RELOADED ") + attempt.name);
      if (!kept) set_marker();
    }
    // A link to an anchor of the page scrolls within it: no load, nothing for the lock to refuse.
    const int loads_before_anchor = loads;
    E2E_CHECK(eval(page, QStringLiteral(
                             "const target = document.createElement('div'); target.id = "
                             "'lock-anchor'; document.body.append(target); const link = "
                             "document.createElement('a'); link.href = '#lock-anchor'; "
                             "link.textContent = 'x'; document.body.append(link); link.click(); "
                             "true"))
                  .toBool());
    E2E_CHECK(wait_js(page, QStringLiteral("location.hash === '#lock-anchor'"), 5000));
    wait_bridge_reply(page);
    say("ANCHOR " +
        std::string(loads == loads_before_anchor &&
                            eval(page, QStringLiteral("window.lockMarker === 'kept'")).toBool()
                        ? "kept "
                        : "reloaded ") +
        page->url().toString().toStdString());
    // The same in the other windows.
    shell::WebWindow* docs = host.shell->window(QStringLiteral("quick-start"));
    E2E_CHECK(docs != nullptr);
    docs->show();
    E2E_CHECK(wait_js(docs->page(), QStringLiteral("document.readyState === 'complete'")));
    E2E_CHECK(
        wait_for([docs] { return docs->isVisible() && docs->view()->focusProxy() != nullptr; }));
    say("DOCS_MENU " + menu_of_right_click(docs, QPoint(docs->view()->width() / 2, 120), false));
    say("done");
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(PageLock, NoNavigationInContextMenusAndTheMainPageIsNeverReloaded) {
  const Outcome outcome = run_scenario("page-lock", scratch_home("page-lock"));
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_NE(outcome.out.find("done"), std::string::npos) << outcome.out;
  // A click beside the lineup opens no menu at all; a text field offers its edit actions only.
  EXPECT_EQ(line_after(outcome.out, "PAGE_MENU "), "none") << outcome.out;
  EXPECT_EQ(line_after(outcome.out, "DOCS_MENU "), "none") << outcome.out;
  const std::string edit = line_after(outcome.out, "EDIT_MENU ");
  EXPECT_NE(edit.find("Paste"), std::string::npos) << edit;
  for (const char* refused : {"Back", "Forward", "Reload", "Save", "source", "Inspect"}) {
    EXPECT_EQ(edit.find(refused), std::string::npos) << refused << " in " << edit;
  }
  for (const char* attempt :
       {"reload-action", "reload-bypassing-cache", "f5", "ctrl-r", "page-reload",
        "page-own-address", "page-same-origin", "back-action", "forward-action", "history-back",
        "alt-left", "mouse-back-button", "mouse-forward-button"}) {
    EXPECT_NE(outcome.out.find(std::string("KEPT ") + attempt + "\n"), std::string::npos)
        << attempt << " in " << outcome.out;
  }
  EXPECT_EQ(line_after(outcome.out, "ANCHOR "), "kept qj://app/index.html#lock-anchor")
      << outcome.out;
}

}  // namespace
}  // namespace qj::e2e
