// The window shell end to end: menu bar, accelerators, close protocol, Quit, start-up failure,
// page serving, the link hand-off and the window composition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "src/shell/composition.hpp"
#include "src/shell/page_bridge.hpp"
#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// One expected menu row; a separator row has a null text and its other fields go unchecked.
struct ExpectedItem {
  const char* text;  // nullptr for a separator
  const char* id;
  const char* keys;
  bool enabled;
};

// Checks the whole bar against the tables: exactly File and Help, File's ten rows then Quit,
// Recent's ten slots, and Help's four items.
void check_menu_bar(QMenuBar* bar) {
  const QList<QAction*> top = bar->actions();
  E2E_CHECK(top.size() == 2);
  E2E_CHECK(top[0]->text() == QLatin1String("File"));
  E2E_CHECK(top[1]->text() == QLatin1String("Help"));
  const ExpectedItem file[] = {
      {"New", "file/new", "Ctrl+N", true},
      {"Open...", "file/open", "Ctrl+O", true},
      {nullptr, "", "", true},
      {"Save", "file/save", "Ctrl+S", true},
      {"Save As...", "file/save-as", "Ctrl+Shift+S", true},
      {nullptr, "", "", true},
      {"Recent", "file/recent", "", true},
      {nullptr, "", "", true},
      {"Validate", "file/validate", "F8", true},
      {nullptr, "", "", true},
  };
  const QList<QAction*> items = top[0]->menu()->actions();
  // Eleven items: the ten table rows, then a Quit item identified by its role rather than its
  // text.
  E2E_CHECK(items.size() == 11);
  for (int i = 0; i < 10; ++i) {
    const ExpectedItem& want = file[i];
    QAction* action = items[i];
    if (want.text == nullptr) {
      E2E_CHECK(action->isSeparator());
      continue;
    }
    E2E_CHECK(action->text() == QLatin1String(want.text));
    E2E_CHECK(menu_id(action) == want.id);
    // The shortcut's string form is compared, so Save As must read exactly "Ctrl+Shift+S" and rows
    // with "" must have no shortcut.
    E2E_CHECK(action->shortcut().toString() == QLatin1String(want.keys));
    E2E_CHECK(action->isEnabled() == want.enabled);
  }
  E2E_CHECK(items[10]->menuRole() == QAction::QuitRole);
  E2E_CHECK(items[10]->shortcut().isEmpty());
  // Row 6 is Recent, whose submenu holds the slots.
  QMenu* recent = items[6]->menu();
  E2E_CHECK(recent != nullptr);
  const QList<QAction*> recent_items = recent->actions();
  E2E_CHECK(recent_items.size() == 10);
  // Each of the ten slots starts disabled as "(empty)", with ids file/recent/0 to file/recent/9,
  // e.g. slot 3 gives "file/recent/3".
  for (int slot = 0; slot < 10; ++slot) {
    E2E_CHECK(recent_items[slot]->text() == QLatin1String("(empty)"));
    E2E_CHECK(menu_id(recent_items[slot]) == "file/recent/" + std::to_string(slot));
    E2E_CHECK(!recent_items[slot]->isEnabled());
    E2E_CHECK(recent_items[slot]->shortcut().isEmpty());
  }
  const ExpectedItem help[] = {
      {"About", "help/about", "", true},
      {"Quick Start", "help/quick-start", "", true},
      {"Release Notes", "help/release-notes", "", true},
      {"Open Docs", "help/docs", "", true},
  };
  // Help has no separators: exactly four enabled items without shortcuts, in table order.
  const QList<QAction*> help_items = top[1]->menu()->actions();
  E2E_CHECK(help_items.size() == 4);
  for (int i = 0; i < 4; ++i) {
    E2E_CHECK(help_items[i]->text() == QLatin1String(help[i].text));
    E2E_CHECK(menu_id(help_items[i]) == help[i].id);
    E2E_CHECK(help_items[i]->shortcut().isEmpty());
    E2E_CHECK(help_items[i]->isEnabled());
  }
}

const RegisterScenario menu_scenario("menu", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    // Events delivered from here on are kept, not printed, so the checks below read them through
    // has_event.
    const auto events = record_events(host, QStringLiteral("main"));
    QMenuBar* bar = main->menuBar();
    check_menu_bar(bar);
    say("menu-bar-ok");

    // The keys are sent only once main is the active window, since Qt's default window-context
    // shortcuts fire only there; they go to the view's focus proxy when it has one, else to the
    // view.
    main->activateWindow();
    QApplication::setActiveWindow(main);
    E2E_CHECK(wait_for([main] { return QApplication::activeWindow() == main; }, 5000));
    QTest::keyClick(main->view()->focusProxy() ? main->view()->focusProxy() : main->view(),
                    Qt::Key_F8);
    // has_event waits up to 5000 ms for the exact entry, here the name menu with the quoted id as
    // payload.
    E2E_CHECK(has_event(events, R"(menu "file/validate")"));
    QTest::keyClick(main->view()->focusProxy() ? main->view()->focusProxy() : main->view(),
                    Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    E2E_CHECK(has_event(events, R"(menu "file/save-as")"));
    say("accelerators-ok");

    // A disabled Recent slot sends nothing; an enabled item does.
    find_action(bar, "file/recent/0")->trigger();
    find_action(bar, "help/about")->trigger();
    E2E_CHECK(has_event(events, R"(menu "help/about")"));
    // Checked after help/about has arrived, so an event from the earlier Recent trigger would have
    // had its turn by now.
    E2E_CHECK(std::ranges::none_of(*events, [](const std::string& entry) {
      return entry.find("file/recent") != std::string::npos;
    }));
    say("recent-slot-silent");

    say("quitting");
    // Item 10 of File, the Quit row checked above; the test expects exit code 0 from it.
    bar->actions()[0]->menu()->actions()[10]->trigger();
  };
  return scenario;
});

const RegisterScenario close_scenario("close", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    // Prints EVENT lines, one of which the test expects: "EVENT main close-requested null".
    report_events(host, QStringLiteral("main"));
    shell::WebWindow* docs = host.shell->window(QStringLiteral("quick-start"));
    E2E_CHECK(docs != nullptr && !docs->isVisible());
    E2E_CHECK(host.shell->window(QStringLiteral("release-notes")) != nullptr);
    E2E_CHECK(!host.shell->window(QStringLiteral("release-notes"))->isVisible());
    docs->show();
    E2E_CHECK(wait_for([docs] { return docs->isVisible(); }));
    // The docs window opens at 900 x 800.
    E2E_CHECK(docs->width() == 900 && docs->height() == 800);
    docs->close();
    E2E_CHECK(wait_for([docs] { return !docs->isVisible(); }));
    // Closing only hid it: the shell still returns the same window object for "quick-start".
    E2E_CHECK(host.shell->window(QStringLiteral("quick-start")) == docs);
    say("docs-window-hidden");
    shell::WebWindow* main = main_window(host);
    // The page names its untitled document in the title once it is up.
    E2E_CHECK(wait_for([main] {
      return main->windowTitle() == QStringLiteral("Untitled \u2014 Halvern QJ Designer");
    }));
    // Main's view is 1280 x 800, the size the page test measures against.
    E2E_CHECK(main->view()->width() == 1280 && main->view()->height() == 800);
    say("closing-main");
    // The close goes to the page as close-requested; the test then expects exit code 0.
    main->close();
  };
  return scenario;
});

// A copy of the app config with every window spec labelled "main" removed, for the start-up
// failure case.
AppConfig config_without_main() {
  AppConfig config = app_config();
  std::erase_if(config.windows, [](const WindowSpec& spec) { return spec.label == "main"; });
  return config;
}

const RegisterScenario nomain_scenario("nomain", [] {
  // Static so the address stored in options.config stays valid after this factory returns.
  static const AppConfig config = config_without_main();
  Scenario scenario;
  scenario.options.config = &config;
  // Should never run: set-up without a main window ends with 101 and reports on stderr that main
  // is not registered.
  scenario.body = [](Host& /*host*/) { say("setup-succeeded-unexpectedly"); };
  return scenario;
});

const RegisterScenario serving_scenario("serving", [] {
  Scenario scenario;
  // Links handed to the system go to record_opened_url, which prints OPEN lines and counts them.
  scenario.options.open_url = record_opened_url;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    // Synchronous requests from inside the page check what is served; "manual" counts a link by
    // splitting on it, so two occurrences give three pieces and a count of 2.
    const QString result = eval(page, QStringLiteral(R"((() => {
      const get = (path) => {
        const xhr = new XMLHttpRequest();
        xhr.open("GET", path, false);
        xhr.send();
        return { status: xhr.status, type: xhr.getResponseHeader("Content-Type"), text: xhr.responseText };
      };
      const root = get("/"), index = get("/index.html"), quick = get("/docs/quick-start");
      const image = get("/images/hv1/none.png"), module = get("/js/startPage.mjs");
      const policy = document.head.firstElementChild;
      return JSON.stringify({
        same: root.text === index.text,
        rootPolicy: root.text.indexOf('http-equiv="Content-Security-Policy"') > 0,
        quick: quick.text.includes("<title>Halvern QJ Designer 1.0.4 Quick Start</title>"),
        manual: quick.text.split('href="https://docs.halvern.example/hv1-qj/manual"').length - 1,
        imageIsMain: image.text === index.text,
        moduleType: module.type,
        headFirst: policy.getAttribute("http-equiv") === "Content-Security-Policy",
        policy: policy.getAttribute("content"),
      });
    })())"))
                               .toString();
    say("SERVED " + result.toStdString());
    // The result comes back as {"ok":…,"value":…}, as the test's expected lines show; here the
    // value is true when the release notes contain their title.
    const QString fetched = eval_async(
        page, QStringLiteral("fetch('/docs/release-notes.html').then((r) => r.text()).then("
                             "(t) => t.includes('Release Notes'))"));
    say("FETCH " + fetched.toStdString());
    const QString globals = eval(page, QStringLiteral(R"(JSON.stringify([
        typeof window.hw, typeof window.HardwareHandler, typeof window.getModule,
        typeof window.QJBase, typeof window.IO_TYPE_DI, typeof window.parseSettingsFile,
        typeof window.applySettingsToHardware]))"))
                                .toString();
    say("GLOBALS " + globals.toStdString());
    // Byte length of the empty template, expected 4476.
    say("TEMPLATE " + eval_async(page, QStringLiteral("fetch('/empty-template.qjcfg').then((r) => "
                                                      "r.arrayBuffer()).then((b) => b.byteLength)"))
                          .toStdString());
    // An unknown command is rejected with ok false and "Command nope not found".
    const QString unknown = eval_async(page, QStringLiteral("hostBridge.invoke('nope', {})"));
    say("UNKNOWN " + unknown.toStdString());
    const QString refused =
        eval_async(page, QStringLiteral("hostBridge.opener.openUrl('file:///etc/hostname')"));
    say("REFUSED " + refused.toStdString());
    // Navigating the page away is refused; a new-window request and a target link both go to the
    // system browser. The page asks for the navigation before the windows, and a window's address
    // reaches the opener only when that window starts to load it: the navigation has been
    // decided once both addresses are there.
    const int opened = opened_url_count();
    // Three attempts in one script: a navigation of the page, a window.open and a click on a
    // _blank link; only the last two are expected to reach the opener.
    eval(page, QStringLiteral("window.location.href = 'https://halvern.example/away'; "
                              "window.open('https://docs.halvern.example/popup'); const a = "
                              "document.createElement('a'); a.href = "
                              "'https://halvern.example/link'; a.target = '_blank'; a.textContent "
                              "= 'x'; document.body.append(a); a.click(); true"));
    // Two new openings, the popup and the link, mark the navigation as decided; the wait's result
    // is not checked, so a shortfall shows up as missing OPEN lines in the test.
    wait_for([opened] { return opened_url_count() >= opened + 2; });
    wait_bridge_reply(page);
    // The page still shows its own index after the navigation attempt.
    E2E_CHECK(main_window(host)->page()->url().toString() == QLatin1String("qj://app/index.html"));
    say("done");
    QCoreApplication::exit(0);
  };
  return scenario;
});

// Used by tools/bench_startup.sh: prints the time from QJ_BENCH_T0 until the page's bridge
// answered. Event-driven (no nested waits), so the measurement does not slow the engine down.
const RegisterScenario startup_timing_scenario("startup-timing", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    // No wait_main_ready here: the body returns at once and everything happens in the timer and
    // signal handlers below.
    shell::WebWindow* main = main_window(host);
    QWebEnginePage* page = main->page();
    // Parented to the page, so it goes with it; polls every 20 ms once started.
    auto* timer = new QTimer(page);
    // Set once the host has answered one of the page's calls.
    auto answered = std::make_shared<bool>(false);
    // The page is asked each time the host answers one of its calls, and now and then besides,
    // so that the measurement itself hardly loads the page. Ready: the bring-up has run (it
    // removes the loading overlay last) and the bridge has answered.
    const auto check = [page, timer, answered] {
      // Nothing is asked of the page until the bridge has settled at least once.
      if (!*answered) return;
      page->runJavaScript(
          QStringLiteral("globalThis.qjBase != null && "
                         "document.getElementById('loading-background')?.style.display === 'none'"),
          [timer](const QVariant& ready) {
            // Several replies may be in flight; the first ready one stops the timer and the rest
            // return here, so READY_MS prints once.
            if (!ready.toBool() || !timer->isActive()) return;
            timer->stop();
            const char* start = std::getenv("QJ_BENCH_T0");
            // Nanoseconds since the epoch, the unit QJ_BENCH_T0 is read in: a t0 1.5e9 ns earlier
            // prints READY_MS 1500.
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            // Without QJ_BENCH_T0, t0 is now and the figure is 0.
            const long long t0 = start != nullptr ? std::atoll(start) : now;
            say("READY_MS " + std::to_string(static_cast<double>(now - t0) / 1e6));
            // QJ_BENCH_HOLD_MS keeps the fresh page up a while, for the memory figure.
            const char* hold = std::getenv("QJ_BENCH_HOLD_MS");
            // Exit is delayed by QJ_BENCH_HOLD_MS milliseconds, or 0 when unset.
            QTimer::singleShot(hold != nullptr ? std::atoi(hold) : 0,
                               [] { QCoreApplication::exit(0); });
          });
    };
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, page, check);
    // The bridge is found as a child of the main window; its settled signal marks an answered
    // call.
    auto* bridge = main->findChild<shell::PageBridge*>();
    E2E_CHECK(bridge != nullptr);
    QObject::connect(bridge, &shell::PageBridge::settled, page, [check, answered] {
      *answered = true;
      // The check is queued on the loop 1 ms later rather than run inside the signal.
      QTimer::singleShot(1, check);
    });
    timer->start();
  };
  return scenario;
});

// The window composition the program chose, and whether the page it composes reaches the screen:
// the top bar's dark green in the window's own pixels.
const RegisterScenario composition_scenario("composition", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    // The composition the program chose; its renderer name and raster flag go to the output for
    // the test.
    const shell::Composition& chosen = shell::window_composition();
    say("RENDERER " + chosen.gl_renderer);
    say(std::string("RASTER ") + (chosen.raster ? "1" : "0"));
    say("SCENE_GRAPH " + QQuickWindow::sceneGraphBackend().toStdString());
    wait_drawn(main->page(), main->view());
    const QImage pixels = main->view()->grab().toImage();
    // A pixel 4 rows down at mid-width lies inside the 40-pixel top bar; name() gives "#rrggbb",
    // expected "#19421c", the bar's rgb(25,66,28) in hex.
    say("TOPBAR " + pixels.pixelColor(pixels.width() / 2, 4).name().toStdString());
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Shell, MenuBarAcceleratorsAndQuit) {
  const Outcome outcome = run_scenario("menu", scratch_home("menu"));
  EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_NE(outcome.out.find("menu-bar-ok"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("accelerators-ok"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("recent-slot-silent"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("quitting"), std::string::npos) << outcome.out;
  // Quit is expected to end the program without a close-requested entry in the output.
  EXPECT_EQ(outcome.out.find("close-requested"), std::string::npos) << outcome.out;
}

TEST(Shell, ClosingMainReachesThePageAndItsDestroyEndsWithZero) {
  // The release notes were seen already, so the page does not open them at this start.
  const fs::path home = scratch_home("close");
  const fs::path folder = app_data_dir(home);
  fs::create_directories(folder);
  // Written before the run so the child finds it in its app data folder.
  std::ofstream(folder / "release-notes-seen.json") << R"(["1.0.4"])";
  const Outcome outcome = run_scenario("close", home);
  EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_NE(outcome.out.find("docs-window-hidden"), std::string::npos) << outcome.out;
  // The close reached the page as an event with a null payload.
  EXPECT_NE(outcome.out.find("EVENT main close-requested null"), std::string::npos) << outcome.out;
}

TEST(Shell, WindowTableWithoutMainEndsWith101) {
  const Outcome outcome = run_scenario("nomain", scratch_home("nomain"));
  // 101 is the exit code of the failed set-up; stderr names the missing main window and the body
  // never ran.
  EXPECT_EQ(outcome.code, 101) << outcome.out << outcome.err;
  EXPECT_NE(outcome.err.find("main window is not registered"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out.find("setup-succeeded-unexpectedly"), std::string::npos);
}

TEST(Shell, ServesPagesWithPolicyAndHandsLinksToTheSystem) {
  const Outcome outcome = run_scenario("serving", scratch_home("serving"));
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  const auto line = [&](const std::string& prefix) { return line_after(outcome.out, prefix); };
  const std::string served = line("SERVED ");
  // Substring checks on the JSON object, so key order does not matter; moduleType is matched as a
  // prefix, allowing more after text/javascript.
  for (const char* want :
       {"\"same\":true", "\"rootPolicy\":true", "\"quick\":true", "\"manual\":2",
        "\"imageIsMain\":true", "\"headFirst\":true", "\"moduleType\":\"text/javascript"}) {
    EXPECT_NE(served.find(want), std::string::npos) << want << " in " << served;
  }
  // The head's policy must contain the policy computed from app_config().
  EXPECT_NE(served.find(content_security_policy(app_config())), std::string::npos) << served;
  EXPECT_EQ(line("FETCH "), R"({"ok":true,"value":true})");
  EXPECT_EQ(line("UNKNOWN "), R"({"ok":false,"value":"Command nope not found"})");
  // The page's globals have the expected types, e.g. IO_TYPE_DI is a number and hw an object.
  EXPECT_EQ(line("GLOBALS "),
            R"(["object","function","function","function","number","function","function"])");
  EXPECT_EQ(line("TEMPLATE "), R"({"ok":true,"value":4476})");
  EXPECT_EQ(line("REFUSED "),
            R"({"ok":false,"value":"Not allowed to open url file:///etc/hostname"})");
  EXPECT_NE(outcome.out.find("OPEN https://docs.halvern.example/popup"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("OPEN https://halvern.example/link"), std::string::npos)
      << outcome.out;
  // Navigating the page itself away is refused and opens nothing.
  EXPECT_EQ(outcome.out.find("OPEN https://halvern.example/away"), std::string::npos)
      << outcome.out;
}

// Where the shared OpenGL context is the processor-only renderer, the windows compose in raster;
// a backend named in the environment is kept. Either way the page is drawn.
TEST(Shell, ComposesInRasterWhereOpenGLIsOnlyEmulated) {
  // One run's setting: the backend to export and whether the program may pick raster itself.
  struct Case {
    const char* backend;  // QSG_RHI_BACKEND for the program, nullptr for none
    bool may_choose;
  };
  // Case one exports nothing, so a processor-only renderer must lead to raster; case two sets
  // opengl, which must be kept.
  for (const Case& c : {Case{nullptr, true}, Case{"opengl", false}}) {
    // setenv before run_scenario so the child inherits it; unsetenv after so the next case and
    // later tests start without it.
    if (c.backend != nullptr) setenv("QSG_RHI_BACKEND", c.backend, 1);
    const Outcome outcome = run_scenario("composition", scratch_home("composition"));
    unsetenv("QSG_RHI_BACKEND");
    ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
    const std::string renderer = line_after(outcome.out, "RENDERER ");
    // Xvfb has no graphics processor: its OpenGL is Mesa's processor-only renderer.
    EXPECT_TRUE(shell::is_software_gl_renderer(renderer)) << outcome.out;
    // Raster is expected only when the program may choose and the renderer is processor-only: true
    // for the first case, false for opengl.
    const bool raster = c.may_choose && shell::is_software_gl_renderer(renderer);
    EXPECT_EQ(line_after(outcome.out, "RASTER "), raster ? "1" : "0") << renderer;
    // The scene graph backend reads "software" in raster mode and "" otherwise.
    EXPECT_EQ(line_after(outcome.out, "SCENE_GRAPH "), raster ? "software" : "") << renderer;
    // Either way the bar's colour must reach the window's pixels.
    EXPECT_EQ(line_after(outcome.out, "TOPBAR "), "#19421c") << outcome.out;
  }
}

}  // namespace
}  // namespace qj::e2e
