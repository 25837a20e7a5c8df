// The page commands through the real channel: documents, the Recent menu, the documentation
// windows, the access check from a documentation window and the start-up delivery.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders first, so a file can go straight into the app data folder of
// a fresh scratch home; binary mode keeps the text's bytes as written.
void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Sends one command through the page's hostBridge.invoke and returns the answer as JSON text of
// the form {"ok":...,"value":...}. `call` is pasted in as JavaScript source, so any string in it
// must already be quoted (hence js_string on every path).
QString invoke(QWebEnginePage* page, const QString& call) {
  return eval_async(page, QStringLiteral("hostBridge.invoke(%1)").arg(call));
}

// Each answer is printed behind its own tag, and the test reads it back with line_after: one
// write, one read, then two bad calls.
const RegisterScenario documents_scenario("documents", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    // The path is absolute, built from the working directory; the test finds the file at home /
    // "plant.qjcfg", so the scenario runs with the scratch home as its working directory.
    const QString path =
        js_string(QString::fromStdString((fs::current_path() / "plant.qjcfg").string()));
    // The five bytes cover both ends of the byte range and both sides of 127/128, where a signed
    // or text conversion would go wrong.
    say("WRITE " +
        invoke(page,
               QStringLiteral("'write_qjcfg', {path: %1, bytes: [0, 1, 127, 128, 255]}").arg(path))
            .toStdString());
    say("READ " + invoke(page, QStringLiteral("'read_qjcfg', {path: %1}").arg(path)).toStdString());
    // 256 does not fit a byte, so argument checking is expected to refuse the whole write.
    say("BADBYTE " +
        invoke(page, QStringLiteral("'write_qjcfg', {path: %1, bytes: [256]}").arg(path))
            .toStdString());
    // No path key at all: the error names the missing key and the command.
    say("MISSING " + invoke(page, QStringLiteral("'read_qjcfg', {}")).toStdString());
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Commands, WriteThenReadThroughTheChannel) {
  const fs::path home = scratch_home("documents");
  const Outcome outcome = run_scenario("documents", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "WRITE "), R"({"ok":true,"value":null})");
  EXPECT_EQ(line_after(outcome.out, "READ "), R"({"ok":true,"value":[0,1,127,128,255]})");
  // Only the start of the refusal is compared (rfind at 0 means a prefix match); the rest of the
  // message is not fixed.
  EXPECT_EQ(
      line_after(outcome.out, "BADBYTE ")
          .rfind(R"({"ok":false,"value":"invalid args `bytes` for command `write_qjcfg`: )", 0),
      0U)
      << outcome.out;
  EXPECT_EQ(line_after(outcome.out, "MISSING "),
            R"({"ok":false,"value":"invalid args `path` for command `read_qjcfg`: command )"
            R"(read_qjcfg missing required key path"})");
  // The expected string is built with an explicit length of 5 because it holds a zero byte, which
  // would end a plain C string.
  EXPECT_EQ(read_text(home / "plant.qjcfg"), std::string("\x00\x01\x7f\x80\xff", 5));
  // The write must leave no temporary sibling beside the document once it has succeeded.
  EXPECT_FALSE(fs::exists(home / "plant.qjcfg.tmp"));
}

const RegisterScenario recents_scenario("recents", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    QWebEnginePage* page = main->page();
    const fs::path here = fs::current_path();
    const QString first = js_string(QString::fromStdString((here / "first.qjcfg").string()));
    const QString second = js_string(QString::fromStdString((here / "second.qjcfg").string()));
    // Recording starts before the pushes, so the recents-loaded event sent in answer to them is
    // not missed.
    const auto events = record_events(host, QStringLiteral("main"));
    say("PUSH1 " +
        invoke(page, QStringLiteral("'push_recent', {path: %1}").arg(first)).toStdString());
    say("PUSH2 " +
        invoke(page, QStringLiteral("'push_recent', {path: %1}").arg(second)).toStdString());
    // The newest push comes first: second, then first.
    E2E_CHECK(has_event(events, "recents-loaded [\"" + (here / "second.qjcfg").string() + "\",\"" +
                                    (here / "first.qjcfg").string() + "\"]"));
    say("MENU " +
        invoke(page, QStringLiteral("'update_recents_menu', {paths: [%1, %2]}").arg(second, first))
            .toStdString());
    QMenu* recent = find_action(main->menuBar(), "file/recent")->menu();
    std::string slots_text;
    for (QAction* action : recent->actions()) {
      // Each slot becomes its text plus "+" when enabled or "-" when not, joined with "|", e.g.
      // "second.qjcfg+|first.qjcfg+|(empty)-|".
      slots_text += action->text().toStdString() + (action->isEnabled() ? "+" : "-") + "|";
    }
    say("SLOTS " + slots_text);
    // A filled slot is checked only by the menu event it delivers to the main page.
    find_action(main->menuBar(), "file/recent/1")->trigger();
    E2E_CHECK(has_event(events, R"(menu "file/recent/1")"));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Commands, PushedRecentsFillTheRecentMenu) {
  const fs::path home = scratch_home("recents");
  // Both files are created on disk; the start-up test shows that a path to a missing file fills no
  // slot.
  write_text(home / "first.qjcfg", "1");
  write_text(home / "second.qjcfg", "2");
  const Outcome outcome = run_scenario("recents", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "PUSH1 "), R"({"ok":true,"value":null})");
  EXPECT_EQ(line_after(outcome.out, "MENU "), R"({"ok":true,"value":null})");
  // Ten slots in all: the two given paths enabled, and eight disabled "(empty)" placeholders.
  EXPECT_EQ(line_after(outcome.out, "SLOTS "),
            "second.qjcfg+|first.qjcfg+|(empty)-|(empty)-|(empty)-|(empty)-|(empty)-|(empty)-|"
            "(empty)-|(empty)-|");
  // The list is kept newest first, as a JSON array indented by two spaces.
  const std::string kept = read_text(app_data_dir(home) / "recents.json");
  EXPECT_EQ(kept, "[\n  \"" + (home / "second.qjcfg").string() + "\",\n  \"" +
                      (home / "first.qjcfg").string() + "\"\n]");
}

const RegisterScenario docs_scenario("docs-windows", [] {
  Scenario scenario;
  // Opened addresses are recorded and printed instead of being handed on. The test's search for
  // "OPEN " does not match the OPEN1 and OPEN2 tags, because a digit stands before their space.
  scenario.options.open_url = record_opened_url;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    shell::WebWindow* docs = host.shell->window(QStringLiteral("quick-start"));
    // The quick-start window exists from the start but stays hidden until the page asks for it.
    E2E_CHECK(!docs->isVisible());
    // The page asks for the release notes at its first start of this version.
    shell::WebWindow* notes = host.shell->window(QStringLiteral("release-notes"));
    E2E_CHECK(wait_for([notes] { return notes->isVisible(); }));
    say("OPEN1 " + invoke(page, QStringLiteral("'open_quick_start'")).toStdString());
    E2E_CHECK(wait_for([docs] { return docs->isVisible(); }));
    // The page loads at the first show: wait for it, not for the blank document before it.
    E2E_CHECK(wait_js(docs->page(), QStringLiteral("location.pathname === '/docs/quick-start.html' "
                                                   "&& document.readyState === 'complete'")));
    // Marks the page with a global and a scroll offset; KEPT later shows that both survive a close
    // and a reopen, so closing hides the window without reloading its page.
    eval(docs->page(), QStringLiteral("window.kept = 'still here'; window.scrollTo(0, 400); true"));
    // Both calls from the documentation page are expected to be refused by the ACL, even a plain
    // read such as load_recents.
    say("DOCS-DIALOG " +
        eval_async(docs->page(), QStringLiteral("hostBridge.dialog.open({})")).toStdString());
    say("DOCS-INVOKE " +
        eval_async(docs->page(), QStringLiteral("hostBridge.invoke('load_recents')"))
            .toStdString());
    // A documentation window holds no grant of the URL opener, not even for new windows. The
    // address is refused or handed on before the page made for the request goes.
    const auto windows = count_new_windows(docs->page());
    eval(docs->page(), QStringLiteral("window.open('https://halvern.example/from-docs'); true"));
    // Exactly one page is made for the request, and it is gone again before the scenario goes on.
    E2E_CHECK(wait_for([&windows] { return windows->made == 1 && windows->gone == 1; }));
    docs->close();
    E2E_CHECK(wait_for([docs] { return !docs->isVisible(); }));
    say("OPEN2 " + invoke(page, QStringLiteral("'open_quick_start'")).toStdString());
    E2E_CHECK(wait_for([docs] { return docs->isVisible(); }));
    say("KEPT " + eval(docs->page(), QStringLiteral("window.kept + ' ' + (window.scrollY > 0)"))
                      .toString()
                      .toStdString());
    say("FIRST1 " + invoke(page, QStringLiteral("'open_release_notes_first_run'")).toStdString());
    say("FIRST2 " + invoke(page, QStringLiteral("'open_release_notes_first_run'")).toStdString());
    // The release-notes window, shown at start, is still visible after the two further first-run
    // calls.
    E2E_CHECK(host.shell->window(QStringLiteral("release-notes"))->isVisible());
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Commands, DocumentationWindowsShowHideAndKeepTheirPage) {
  const fs::path home = scratch_home("docs");
  const Outcome outcome = run_scenario("docs-windows", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "OPEN1 "), R"({"ok":true,"value":null})");
  EXPECT_EQ(line_after(outcome.out, "OPEN2 "), R"({"ok":true,"value":null})");
  EXPECT_EQ(line_after(outcome.out, "KEPT "), "still here true");
  EXPECT_EQ(line_after(outcome.out, "DOCS-DIALOG "),
            R"({"ok":false,"value":"Command dialog.open not allowed by ACL"})");
  EXPECT_EQ(line_after(outcome.out, "DOCS-INVOKE "),
            R"({"ok":false,"value":"Command load_recents not allowed by ACL"})");
  EXPECT_EQ(outcome.out.find("OPEN "), std::string::npos) << outcome.out;
  // The page's own call at start-up was the first run; later calls answer false.
  EXPECT_EQ(line_after(outcome.out, "FIRST1 "), R"({"ok":true,"value":false})");
  EXPECT_EQ(line_after(outcome.out, "FIRST2 "), R"({"ok":true,"value":false})");
  // The seen-versions record is a JSON array in the app data folder, written by the start-up call.
  EXPECT_EQ(read_text(app_data_dir(home) / "release-notes-seen.json"), "[\n  \"1.0.4\"\n]");
}

const RegisterScenario startup_scenario("startup-delivery", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    // The start-up recent list reaches the page's handler, which fills the Recent slots.
    QAction* slot0 = find_action(main->menuBar(), "file/recent/0");
    // The recent list reaches the page after start-up, so the slot is polled until it turns
    // enabled, not read at once.
    E2E_CHECK(wait_for([slot0] { return slot0->isEnabled(); }));
    say("SLOT0 " + slot0->text().toStdString());
    say("SLOT1 " + find_action(main->menuBar(), "file/recent/1")->text().toStdString());
    // The start-up snapshot reaches it too: the restore prompt names its time.
    QMessageBox* prompt = wait_visible<QMessageBox>();
    E2E_CHECK(prompt != nullptr);
    say("PROMPT " + prompt->text().toStdString());
    QCoreApplication::exit(0);
  };
  return scenario;
});

// Seeds the app data before the program starts: a recent list naming one existing and one missing
// file, and an autosave snapshot with its meta file.
TEST(Commands, StartUpRecentsAndSnapshotReachThePageAfterItsHandlers) {
  const fs::path home = scratch_home("startup");
  const fs::path folder = app_data_dir(home);
  write_text(home / "kept.qjcfg", "x");
  write_text(folder / "recents.json", "[\"" + (home / "kept.qjcfg").string() + "\", \"" +
                                          (home / "gone.qjcfg").string() + "\"]");
  // The snapshot's bytes do not matter here; only the meta file's millisecond timestamp shows, in
  // UTC ISO form with milliseconds in the prompt.
  write_text(folder / "autosave.bin", std::string("\x01\x02", 2));
  write_text(folder / "autosave.meta.json", R"({"kind": "qjcfg", "timestamp": 1765790000123})");
  const Outcome outcome = run_scenario("startup-delivery", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "SLOT0 "), "kept.qjcfg");
  // gone.qjcfg was never created, so only kept.qjcfg reaches the menu.
  EXPECT_EQ(line_after(outcome.out, "SLOT1 "), "(empty)");
  EXPECT_EQ(line_after(outcome.out, "PROMPT "),
            "Restore unsaved work from 2025-12-15T09:13:20.123Z?");
}

}  // namespace
}  // namespace qj::e2e
