// Document management in the real program: the File menu, the native file dialogs and message boxes
// answered by the driver, the files on disk, the restore offer after a kill, closing and the error
// log.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Every expected window title ends with this suffix after the document's name, e.g. "plant.qjcfg —
// …".
const QString kSuffix = QStringLiteral(" \u2014 Halvern QJ Designer");
// Goes between the name and the suffix while there are unsaved changes, e.g. "Untitled •" followed
// by the suffix.
const QString kDirty = QStringLiteral(" \u2022");

// The scenario runs in the scratch home given to run_scenario, so paths built here match those the
// tests build from home.
fs::path home_dir() { return fs::current_path(); }

QString path_text(const fs::path& path) { return QString::fromStdString(path.string()); }

QWebEnginePage* page_of(Host& host) { return main_window(host)->page(); }

QString title(Host& host) { return main_window(host)->windowTitle(); }

// Waits up to 10 seconds; on timeout it first prints each visible top-level widget, a message box
// by its text and any other by its title, so a box left unanswered shows in the output next to the
// failure.
void wait_title(Host& host, const QString& wanted) {
  if (!wait_for([&] { return title(host) == wanted; }, 10000)) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      auto* box = qobject_cast<QMessageBox*>(widget);
      say("VISIBLE " + std::string(widget->metaObject()->className()) + " " +
          (box != nullptr ? box->text() : widget->windowTitle()).toStdString());
    }
    fail("title is \"" + title(host).toStdString() + "\", not \"" + wanted.toStdString() + "\"",
         __LINE__);
  }
}

// A scripted edit as the page's views make it: the model changes, then the change mark.
void place(Host& host, const QStringList& codes, int first_slot = 1) {
  // Builds one setModule call per code on consecutive slots: codes {"HV1-DO8-24N"} with first_slot
  // 3 gives setModule(3, ...), and two codes from slot 1 fill slots 1 and 2.
  QString script;
  for (int i = 0; i < codes.size(); ++i) {
    script +=
        QStringLiteral("qjBase.setModule(%1, %2);").arg(first_slot + i).arg(js_string(codes[i]));
  }
  // The model is redrawn before markDirty, matching the order of a view's own edit; the trailing
  // true gives eval a plain result.
  script += QStringLiteral("qjBase.displayModules(); dm.markDirty(); true");
  eval(page_of(host), script);
}

// Output is the page's eight slots as a JSON array, null for an empty slot, as the tests' expected
// strings show.
std::string lineup(Host& host) { return ::qj::e2e::lineup(page_of(host)); }

void trigger(Host& host, const std::string& id) {
  // Menu items are found by id, not by their shown text; an unknown id fails the check.
  QAction* action = find_action(host.menu_bar, id);
  E2E_CHECK(action != nullptr);
  action->trigger();
}

QMessageBox* wait_box() {
  // Waits up to 10 seconds for any visible message box and never returns null.
  auto* box = wait_visible<QMessageBox>(10000);
  E2E_CHECK(box != nullptr);
  return box;
}

// The button texts in the order the box lays them out, left to right.
std::string buttons_of(QMessageBox* box) {
  // buttons() is not in the order on screen, so the list is sorted by each button's left edge in
  // global coordinates, giving e.g. "Save,Discard,Cancel".
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
    return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
  });
  std::string names;
  for (QAbstractButton* button : buttons) {
    // A comma goes before every name but the first.
    names += (names.empty() ? "" : ",") + button->text().toStdString();
  }
  return names;
}

// Clicks the button with the text and returns the box's text.
std::string answer_box(const QString& button_text) {
  QMessageBox* box = wait_box();
  // The text is read before the click, since the box goes away after it.
  const std::string text = box->text().toStdString();
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == button_text) {
      button->click();
      // Waiting until the box is gone keeps the next wait_box from finding this same box again.
      wait_gone(box);
      return text;
    }
  }
  // No button with that text: the failure names the wanted button and the box's text.
  fail("no button " + button_text.toStdString() + " in \"" + text + "\"", __LINE__);
}

void save_as(Host& host, const fs::path& path) {
  trigger(host, "file/save-as");
  // Save As always shows the file dialog, whether or not the document has a path.
  answer_file_dialog(path_text(path));
}

// Keys reach the window that is active; a native dialog that closed leaves none active.
void activate_window(shell::WebWindow* main) {
  // Both calls are made and then awaited for up to 5 seconds before keys are sent.
  main->activateWindow();
  QApplication::setActiveWindow(main);
  E2E_CHECK(wait_for([main] { return QApplication::activeWindow() == main; }, 5000));
}

// The widget of the window's view that takes key presses.
QWidget* key_target(shell::WebWindow* main) {
  // Key presses go to the view's focus proxy when it has one, else to the view itself.
  return main->view()->focusProxy() != nullptr ? main->view()->focusProxy() : main->view();
}

// One line with the state a refused operation must keep.
std::string state_line(Host& host) {
  // Title, lineup, dirty flag and file path in one line, e.g. "...|[...]|true /home/good.qjcfg";
  // an untitled document shows "null" as its path.
  return title(host).toStdString() + "|" + lineup(host) + "|" +
         eval(page_of(host), QStringLiteral("String(dm.isDirty) + ' ' + dm.filePath"))
             .toString()
             .toStdString();
}

const RegisterScenario first_save("documents-first-save", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    // The title is read only after the documents part of the page is ready.
    wait_documents_ready(host);
    wait_title(host, "Untitled" + kSuffix);
    say("TITLE-START " + title(host).toStdString());
    place(host, {"HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N", "HV1-AO4-VI"});
    wait_title(host, "Untitled" + kDirty + kSuffix);
    say("TITLE-DIRTY " + title(host).toStdString());
    // An untitled document has no path, so Save opens the file dialog; the test expects its filter
    // and suggested name as "QJ Configuration (*.qjcfg)|untitled.qjcfg".
    trigger(host, "file/save");
    say("DIALOG " + answer_file_dialog(path_text(home_dir() / "plant.qjcfg")));
    wait_title(host, "plant.qjcfg" + kSuffix);
    say("TITLE-SAVED " + title(host).toStdString());
    // The bytes on disk are the document of the lineup on screen.
    say("SAME-BYTES " +
        eval_async(
            page_of(host),
            QStringLiteral(
                "(async () => { const bytes = await hostBridge.invoke('read_qjcfg', {path: %1});"
                "const {serialize} = await import(new URL('js/Desktop/qjcfgSerializer.mjs', "
                "location.href).href);"
                "const {extractSettingsFromHardware} = await "
                "import(new URL('js/Desktop/qjcfgExtract.mjs', location.href).href);"
                "const mine = serialize(extractSettingsFromHardware(qjBase, dm.parsedDoc));"
                "return bytes.length === mine.length && bytes.every((b, i) => b === mine[i]); })()")
                .arg(js_string(path_text(home_dir() / "plant.qjcfg"))))
            .toStdString());
    // Read back through New and Open: the same lineup.
    const std::string before = lineup(host);
    // No discard question comes up here, since the document was saved just before.
    trigger(host, "file/new");
    wait_title(host, "Untitled" + kSuffix);
    say("AFTER-NEW " + lineup(host));
    trigger(host, "file/open");
    answer_file_dialog(path_text(home_dir() / "plant.qjcfg"));
    wait_title(host, "plant.qjcfg" + kSuffix);
    // std::to_string of the comparison prints 1 or 0, so the test expects "1" followed by the
    // lineup.
    say("READ-BACK " + std::to_string(lineup(host) == before) + " " + lineup(host));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Documents, FirstSaveOfAnUntitledLineupAndReadBack) {
  const fs::path home = scratch_home("documents-first-save");
  const Outcome outcome = run_scenario("documents-first-save", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "TITLE-START "), "Untitled — Halvern QJ Designer");
  EXPECT_EQ(line_after(outcome.out, "TITLE-DIRTY "), "Untitled • — Halvern QJ Designer");
  EXPECT_EQ(line_after(outcome.out, "DIALOG "), "QJ Configuration (*.qjcfg)|untitled.qjcfg");
  EXPECT_EQ(line_after(outcome.out, "TITLE-SAVED "), "plant.qjcfg — Halvern QJ Designer");
  EXPECT_EQ(line_after(outcome.out, "SAME-BYTES "), R"({"ok":true,"value":true})");
  EXPECT_EQ(line_after(outcome.out, "AFTER-NEW "), "[null,null,null,null,null,null,null,null]");
  EXPECT_EQ(line_after(outcome.out, "READ-BACK "),
            R"(1 ["HV1-DI8-24N","HV1-AI4-VI","HV1-DO8-24N","HV1-AO4-VI",null,null,null,null])");
  // The saved file must be larger than 32 bytes, and no .tmp file may be left beside it.
  const std::string bytes = read_text(home / "plant.qjcfg");
  EXPECT_GT(bytes.size(), 32U);
  EXPECT_FALSE(fs::exists(home / "plant.qjcfg.tmp"));
  // A successful save leaves no autosave behind.
  EXPECT_FALSE(fs::exists(app_data_dir(home) / "autosave.bin"));
}

const RegisterScenario failures("documents-failures", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    const fs::path home = home_dir();
    place(host, {"HV1-DI8-24N", "HV1-AO4-VI"});
    // gone.qjcfg is saved first so that it has a Recent slot; it is turned into a folder once
    // good.qjcfg is saved.
    save_as(host, home / "gone.qjcfg");
    wait_title(host, "gone.qjcfg" + kSuffix);
    save_as(host, home / "good.qjcfg");
    wait_title(host, "good.qjcfg" + kSuffix);
    // Broken files beside the good one; gone.qjcfg becomes a folder, which cannot be read as a
    // file.
    std::string good = read_text(home / "good.qjcfg");
    // One byte of a copy of the good file is changed, so the size stays the same and the test
    // expects the CRC failure message.
    std::string corrupted = good;
    corrupted[40] = static_cast<char>(corrupted[40] ^ 0x5A);
    std::ofstream(home / "corrupted.qjcfg", std::ios::binary) << corrupted;
    // The same bytes under a name holding markup characters; the test expects the name shown as
    // typed and the box in plain text.
    std::ofstream(home / "<b>x & y.qjcfg", std::ios::binary) << corrupted;
    // Ten bytes: the test expects "too small to contain a valid header".
    std::ofstream(home / "ten.qjcfg", std::ios::binary) << std::string("0123456789");
    fs::remove(home / "gone.qjcfg");
    fs::create_directory(home / "gone.qjcfg");

    // The edit makes the document dirty, so each open attempt first asks to discard the changes
    // (the CONFIRM lines).
    place(host, {"HV1-DO8-24N"}, 3);
    wait_title(host, "good.qjcfg" + kDirty + kSuffix);
    // Every failed open or save below must leave this exact line unchanged.
    const std::string before = state_line(host);
    say("BEFORE " + before);
    int n = 0;
    for (const char* name : {"corrupted.qjcfg", "ten.qjcfg", "<b>x & y.qjcfg"}) {
      // The first two files go through File > Open and its file dialog; the third through the
      // Recent menu.
      if (n < 2) {
        trigger(host, "file/open");
        answer_file_dialog(path_text(home / name));
      } else {
        // The file dialog's name field takes no markup name; the Recent menu reaches it.
        eval_async(page_of(host), QStringLiteral("hostBridge.invoke('push_recent', {path: %1})")
                                      .arg(js_string(path_text(home / name))));
        // The page has the new list once it has handed it to the Recent menu.
        E2E_CHECK(wait_for([&host] {
          // Qt menus take "&" as a mnemonic mark, so a name with "&" appears in the item's text as
          // "&&".
          return find_action(host.menu_bar, "file/recent/0")
              ->text()
              .contains(QStringLiteral("<b>x && y"));
        }));
        trigger(host, "file/recent/0");
      }
      // Each open shows two boxes in turn: the discard question, answered OK, then the error.
      say("CONFIRM" + std::to_string(n) + " " + answer_box(QStringLiteral("OK")));
      QMessageBox* box = wait_box();
      // The error box must use plain text, so the markup in a file name is shown as typed.
      say("PLAIN" + std::to_string(n) + " " + std::to_string(box->textFormat() == Qt::PlainText));
      say("OPEN" + std::to_string(n) + " " + answer_box(QStringLiteral("OK")));
      // The page must have finished handling the failed open before its state is read.
      wait_bridge_reply(page_of(host));
      say("KEPT" + std::to_string(n) + " " + std::to_string(state_line(host) == before));
      ++n;
    }
    // The Recent slot of the file that is now a folder (after the markup name and good.qjcfg).
    trigger(host, "file/recent/2");
    // The first OK answers the discard question; the second box holds the open error.
    answer_box(QStringLiteral("OK"));
    say("UNREADABLE " + answer_box(QStringLiteral("OK")));
    wait_bridge_reply(page_of(host));
    say("KEPT-UNREADABLE " + std::to_string(state_line(host) == before));
    // A save into a folder nobody may write to.
    trigger(host, "file/save-as");
    // The test checks only that the message starts with "Could not save /sys/plant.qjcfg: "; no
    // discard question comes first on a save.
    answer_file_dialog(QStringLiteral("/sys/plant.qjcfg"));
    say("READ-ONLY " + answer_box(QStringLiteral("OK")));
    wait_bridge_reply(page_of(host));
    say("KEPT-READ-ONLY " + std::to_string(state_line(host) == before));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Documents, FailedOpenAndSaveShowTheirMessageAndChangeNothing) {
  const fs::path home = scratch_home("documents-failures");
  const Outcome outcome = run_scenario("documents-failures", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  const std::string h = home.string();
  EXPECT_EQ(
      line_after(outcome.out, "BEFORE "),
      R"(good.qjcfg • — Halvern QJ Designer|["HV1-DI8-24N","HV1-AO4-VI","HV1-DO8-24N",null,null,null,null,null]|true )" +
          h + "/good.qjcfg");
  // The corrupted file and the one with the markup name share this message, as they hold the same
  // bytes.
  const std::string crc = "Settings file CRC check failed. The file may be corrupted.";
  EXPECT_EQ(line_after(outcome.out, "OPEN0 "), "Could not parse " + h + "/corrupted.qjcfg: " + crc);
  EXPECT_EQ(
      line_after(outcome.out, "OPEN1 "),
      "Could not parse " + h + "/ten.qjcfg: Settings file is too small to contain a valid header.");
  EXPECT_EQ(line_after(outcome.out, "OPEN2 "), "Could not parse " + h + "/<b>x & y.qjcfg: " + crc);
  for (const char* n : {"0", "1", "2"}) {
    EXPECT_EQ(line_after(outcome.out, std::string("CONFIRM") + n + " "),
              "Discard unsaved changes?");
    EXPECT_EQ(line_after(outcome.out, std::string("PLAIN") + n + " "), "1");
    EXPECT_EQ(line_after(outcome.out, std::string("KEPT") + n + " "), "1");
  }
  // rfind(prefix, 0) == 0 means the line starts with the prefix; the text after it is not checked.
  EXPECT_EQ(
      line_after(outcome.out, "UNREADABLE ").rfind("Could not open " + h + "/gone.qjcfg: ", 0), 0U)
      << line_after(outcome.out, "UNREADABLE ");
  EXPECT_EQ(line_after(outcome.out, "KEPT-UNREADABLE "), "1");
  EXPECT_EQ(line_after(outcome.out, "READ-ONLY ").rfind("Could not save /sys/plant.qjcfg: ", 0), 0U)
      << line_after(outcome.out, "READ-ONLY ");
  EXPECT_EQ(line_after(outcome.out, "KEPT-READ-ONLY "), "1");
}

const RegisterScenario recents("documents-recent", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    const fs::path home = home_dir();
    const QStringList codes = {"HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N"};
    for (int i = 0; i < 3; ++i) {
      place(host, {codes[i]}, i + 1);
      // Names run a.qjcfg, b.qjcfg, c.qjcfg; each save follows one more module being placed.
      const std::string name = std::string(1, static_cast<char>('a' + i)) + ".qjcfg";
      save_as(host, home / name);
      wait_title(host, QString::fromStdString(name) + kSuffix);
    }
    QAction* recent = find_action(host.menu_bar, "file/recent");
    E2E_CHECK(recent != nullptr && recent->menu() != nullptr);
    // The menu holds the last save's list once its slots show the three files, newest first.
    wait_for([&host] {
      int slot = 0;
      for (const char* name : {"c.qjcfg", "b.qjcfg", "a.qjcfg"}) {
        QAction* action = find_action(host.menu_bar, "file/recent/" + std::to_string(slot++));
        // A slot must be enabled and its text must end with the expected name, c.qjcfg in slot 0
        // down to a.qjcfg in slot 2.
        if (!action->isEnabled() || !action->text().endsWith(QLatin1String(name))) return false;
      }
      return true;
    });
    std::string entries;
    for (QAction* slot : recent->menu()->actions()) {
      // "+" marks an enabled slot and "-" a disabled one; the test expects at least one "(empty)-"
      // entry.
      entries += slot->text().toStdString() + (slot->isEnabled() ? "+" : "-") + ";";
    }
    say("SLOTS " + entries);
    // Slot 2 is a.qjcfg, saved when only slot 1 held a module, so OPENED shows one module.
    trigger(host, "file/recent/2");
    wait_title(host, "a.qjcfg" + kSuffix);
    say("OPENED " + lineup(host));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Documents, RecentMenuAfterSeveralSavesOpensItsFile) {
  const fs::path home = scratch_home("documents-recent");
  const Outcome outcome = run_scenario("documents-recent", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  const std::string entries = line_after(outcome.out, "SLOTS ");
  // Positions in the SLOTS line: newest first means c comes before b and b before a.
  const auto c = entries.find("c.qjcfg+"), b = entries.find("b.qjcfg+"),
             a = entries.find("a.qjcfg+");
  ASSERT_NE(c, std::string::npos) << entries;
  ASSERT_NE(b, std::string::npos) << entries;
  ASSERT_NE(a, std::string::npos) << entries;
  EXPECT_LT(c, b);
  EXPECT_LT(b, a);
  EXPECT_NE(entries.find("(empty)-"), std::string::npos) << entries;
  EXPECT_EQ(line_after(outcome.out, "OPENED "),
            R"(["HV1-DI8-24N",null,null,null,null,null,null,null])");
}

// The page's dialogs over a document that File > New, File > Recent or Ctrl+O replaces.
struct StaleCase {
  std::string route;  // "new", "recent" or "open"
  QString question;   // opens a question over slot 2's settings dialog
  bool by_enter;      // what was on screen is pressed with Enter, else with a click on Confirm
};

// The order counts: the scenarios registered below take entries 0, 1 and 2 by index.
const std::vector<StaleCase> kStaleCases = {
    // Replace Module: slot 2 of the empty lineup would get the module.
    {"new",
     QStringLiteral("const pick = document.querySelector('#module_alert #modpick');"
                    "pick.value = 'HV1-DO8-24N'; pick.dispatchEvent(new Event('change'));"
                    "document.querySelector('#module_alert #addModBtn').click();"),
     false},
    // Accept Settings of an edited option: b's HV1-AI4-TC would get the HV1-AI4-VI's option bytes.
    {"recent",
     QStringLiteral("const field = document.querySelector('#module_alert select[id^=moduleCFG]');"
                    "field.selectedIndex = (field.selectedIndex + 1) % field.options.length;"
                    "field.dispatchEvent(new Event('change'));"
                    "document.querySelector('#saveModSettingsBtn').click();"),
     true},
    // Remove Module: b's slot 2 would be emptied.
    {"open", QStringLiteral("document.querySelector('#removeModBtn').click();"), false},
};

// One start a route: what one route leaves on the page cannot reach the next.
Scenario stale_dialogs(const StaleCase& c) {
  // Saves empty.qjcfg, a.qjcfg (four modules) and b.qjcfg (a with slot 2 changed), reopens a,
  // opens slot 2's settings dialog and a question over it, replaces the document by the route,
  // then answers the question late and checks that neither the state nor the next Ctrl+S took
  // anything from a.
  Scenario scenario;
  scenario.body = [c](Host& host) {
    wait_documents_ready(host);
    shell::WebWindow* main = main_window(host);
    main->resize(1280, 800);
    QWidget* view = key_target(main);
    QWebEnginePage* page = page_of(host);
    const fs::path home = home_dir();
    // Saved before any module is placed, so these are the bytes of an empty lineup, which the
    // "new" route compares its own save against.
    save_as(host, home / "empty.qjcfg");
    wait_title(host, "empty.qjcfg" + kSuffix);
    place(host, {"HV1-DI8-24N", "HV1-AI4-VI", "HV1-DO8-24N", "HV1-AO4-VI"});
    save_as(host, home / "a.qjcfg");
    wait_title(host, "a.qjcfg" + kSuffix);
    place(host, {"HV1-AI4-TC"}, 2);
    save_as(host, home / "b.qjcfg");
    wait_title(host, "b.qjcfg" + kSuffix);
    const std::string saved_b = read_text(home / "b.qjcfg");
    const std::string saved_empty = read_text(home / "empty.qjcfg");
    {
      // Opened directly through the page's document manager, without a file dialog or a discard
      // question.
      eval_async(page,
                 QStringLiteral("dm.openDocument(%1)").arg(js_string(path_text(home / "a.qjcfg"))));
      wait_title(host, "a.qjcfg" + kSuffix);
      eval(page, QStringLiteral("document.querySelector('#module2').click(); true"));
      E2E_CHECK(wait_js(page, QStringLiteral("document.querySelector('#module_alert') != null")));
      // The case's script is followed by "true" so that eval gets a plain value back.
      eval(page, c.question + QStringLiteral("true"));
      E2E_CHECK(wait_js(page, QStringLiteral("document.querySelector('#confirm_alert') != null")));
      // Centre of the Confirm button in page coordinates as "x,y", read now while the question is
      // still on screen and used later for the mouse click on the view.
      const QStringList confirm =
          eval(page, QStringLiteral("(() => { const r = [...document.querySelectorAll("
                                    "'#confirm_alert button')].find((b) => b.textContent === "
                                    "'Confirm').getBoundingClientRect();"
                                    "return Math.round(r.x + r.width / 2) + ',' + "
                                    "Math.round(r.y + r.height / 2); })()"))
              .toString()
              .split(',');
      // Routes that open b.qjcfg save back to it; the "new" route leaves an untitled document,
      // which is saved under new.qjcfg instead.
      fs::path saved = home / "b.qjcfg";
      if (c.route == "new") {
        trigger(host, "file/new");
        wait_title(host, "Untitled" + kSuffix);
        saved = home / "new.qjcfg";
      } else if (c.route == "recent") {
        // The list names a.qjcfg first once the page has handed it on; b.qjcfg is further down.
        E2E_CHECK(wait_for([&host] {
          return find_action(host.menu_bar, "file/recent/0")->text().endsWith("a.qjcfg");
        }));
        std::string slot;
        // Slot 0 already names a.qjcfg, so b.qjcfg is looked for in slots 1 to 9.
        for (int n = 1; n < 10 && slot.empty(); ++n) {
          const std::string id = "file/recent/" + std::to_string(n);
          if (find_action(host.menu_bar, id)->text().endsWith("b.qjcfg")) slot = id;
        }
        E2E_CHECK(!slot.empty());
        trigger(host, slot);
        wait_title(host, "b.qjcfg" + kSuffix);
      } else {
        // Ctrl+O reaches the page only through the active window.
        activate_window(main);
        QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
        answer_file_dialog(path_text(saved));
        wait_title(host, "b.qjcfg" + kSuffix);
      }
      // The test expects 0: replacing the document has closed every dialog of the page.
      say("LEFT-" + c.route + " " +
          eval(page, QStringLiteral("String(document.querySelectorAll('.alert').length)"))
              .toString()
              .toStdString());
      activate_window(main);
      // The dialogs are gone by now, so the Enter or the click at the old Confirm spot lands on
      // whatever is now on screen, and AFTER must show the replacement document untouched and
      // clean.
      if (c.by_enter) {
        QTest::keyClick(view, Qt::Key_Return);
      } else {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(confirm[0].toInt(), confirm[1].toInt()));
      }
      wait_bridge_reply(page);
      say("AFTER-" + c.route + " " + state_line(host));
      // What Ctrl+S then writes is what the file of the new document holds.
      const auto before = fs::exists(saved) ? fs::last_write_time(saved) : fs::file_time_type{};
      activate_window(main);
      QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
      // Only the untitled document asks for a path; the others save to b.qjcfg without a dialog.
      if (c.route == "new") answer_file_dialog(path_text(saved));
      E2E_CHECK(
          wait_for([&] { return fs::exists(saved) && fs::last_write_time(saved) != before; }));
      wait_title(host, QString::fromStdString(saved.filename().string()) + kSuffix);
      // The written bytes must equal the earlier save of the empty lineup or of b, so nothing from
      // a's dialogs got into them.
      say("SAVED-" + c.route + " " +
          std::to_string(read_text(saved) == (c.route == "new" ? saved_empty : saved_b)));
    }
    QCoreApplication::exit(0);
  };
  return scenario;
}

// One registered scenario per route, so each route runs in a program of its own.
const RegisterScenario stale_new("documents-stale-new",
                                 [] { return stale_dialogs(kStaleCases[0]); });
const RegisterScenario stale_recent("documents-stale-recent",
                                    [] { return stale_dialogs(kStaleCases[1]); });
const RegisterScenario stale_open("documents-stale-open",
                                  [] { return stale_dialogs(kStaleCases[2]); });

TEST(Documents, PageDialogsCloseWhenTheDocumentIsReplacedAndLateAnswersChangeNothing) {
  const std::string b_lineup =
      R"(["HV1-DI8-24N","HV1-AI4-TC","HV1-DO8-24N","HV1-AO4-VI",null,null,null,null])";
  for (const StaleCase& c : kStaleCases) {
    const std::string name = "documents-stale-" + c.route;
    const fs::path home = scratch_home(name);
    const Outcome outcome = run_scenario(name, home);
    // EXPECT rather than ASSERT, so a failing route still lets the other routes run.
    EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
    const std::string after =
        c.route == "new"
            ? "Untitled — Halvern QJ Designer|[null,null,null,null,null,null,null,null]|false null"
            : "b.qjcfg — Halvern QJ Designer|" + b_lineup + "|false " + (home / "b.qjcfg").string();
    EXPECT_EQ(line_after(outcome.out, "LEFT-" + c.route + " "), "0") << c.route;
    EXPECT_EQ(line_after(outcome.out, "AFTER-" + c.route + " "), after) << c.route;
    EXPECT_EQ(line_after(outcome.out, "SAVED-" + c.route + " "), "1") << c.route;
  }
}

// Edits, waits for the autosave, and dies without any clean-up.
const RegisterScenario edit_and_die("documents-edit-and-die", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    place(host, {"HV1-AI4-VI", "HV1-DC8-7", "HV1-AO4-VI"});
    // Waits up to 5 seconds for the autosave store's meta file in the app data folder.
    E2E_CHECK(wait_for([] { return fs::exists(app_data_dir() / "autosave.meta.json"); }, 5000));
    say("AUTOSAVED");
    // SIGKILL cannot be caught, so no handler or destructor runs and the store stays as it was
    // last written.
    std::raise(SIGKILL);
  };
  return scenario;
});

// Dies while the restore offer is still unanswered.
const RegisterScenario die_at_prompt("documents-die-at-prompt", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    // The box waited for is the restore offer of this start; its text goes out as the PROMPT line.
    say("PROMPT " + wait_box()->text().toStdString());
    pause(1500);  // longer than the autosave delay: nothing may clear the store meanwhile
    std::raise(SIGKILL);
  };
  return scenario;
});

void answer_restore(Host& host, const QString& button) {
  wait_documents_ready(host);
  QMessageBox* box = wait_box();
  // The button order is read before the answer, while the box is still open.
  say("BUTTONS " + buttons_of(box));
  say("PROMPT " + answer_box(button));
}

const RegisterScenario restore_yes("documents-restore", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    answer_restore(host, QStringLiteral("Restore"));
    // A restored snapshot comes back untitled and dirty.
    wait_title(host, "Untitled" + kDirty + kSuffix);
    say("LINEUP " + lineup(host));
    // The test expects 1: the snapshot is still on disk after Restore.
    say("KEPT " + std::to_string(fs::exists(app_data_dir() / "autosave.bin")));
    QCoreApplication::exit(0);
  };
  return scenario;
});

const RegisterScenario restore_no("documents-discard", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    answer_restore(host, QStringLiteral("Discard"));
    // Discard must remove the snapshot within 5 seconds.
    E2E_CHECK(wait_for([] { return !fs::exists(app_data_dir() / "autosave.bin"); }, 5000));
    say("TITLE " + title(host).toStdString());
    say("LINEUP " + lineup(host));
    QCoreApplication::exit(0);
  };
  return scenario;
});

const std::string kRestored = R"(["HV1-AI4-VI","HV1-DC8-7","HV1-AO4-VI",null,null,null,null,null])";

TEST(Documents, RestoreAfterAKillAndASecondKillAtThePrompt) {
  const fs::path home = scratch_home("documents-restore");
  // All three runs share one home, so each start finds the store the one before left behind.
  const Outcome died = run_scenario("documents-edit-and-die", home);
  ASSERT_NE(died.out.find("AUTOSAVED"), std::string::npos) << died.out << died.err;
  // A killed run ends with a nonzero code.
  ASSERT_NE(died.code, 0);
  // Killed again before answering: the snapshot is still offered next time.
  const Outcome again = run_scenario("documents-die-at-prompt", home);
  ASSERT_EQ(line_after(again.out, "PROMPT ").rfind("Restore unsaved work from ", 0), 0U)
      << again.out << again.err;
  const Outcome outcome = run_scenario("documents-restore", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "BUTTONS "), "Restore,Discard");
  const std::string prompt = line_after(outcome.out, "PROMPT ");
  // Only the fixed start and the closing "Z?" of the prompt are checked; the text between them is
  // not compared.
  EXPECT_EQ(prompt.rfind("Restore unsaved work from 20", 0), 0U) << prompt;
  EXPECT_EQ(prompt.substr(prompt.size() - 2), "Z?") << prompt;
  EXPECT_EQ(line_after(outcome.out, "LINEUP "), kRestored);
  EXPECT_EQ(line_after(outcome.out, "KEPT "), "1");
}

// The restore prompts on screen now.
int restore_prompts() {
  // Counts the visible message boxes whose text starts with the restore question, wherever they
  // are.
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible() &&
        box->text().startsWith(QStringLiteral("Restore unsaved work from "))) {
      ++count;
    }
  }
  return count;
}

// Counts the restore prompts and the Recent menu updates of a start, then dies at the prompt.
const RegisterScenario count_offers("documents-count-offers", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    // Held by shared_ptr so the count copied into the lambda can still be read after the hook has
    // been replaced.
    auto updates = std::make_shared<int>(0);
    auto& dispatch = host.shell->hooks().dispatch;
    // The old hook is copied before it is replaced; the new one counts update_recents_menu calls
    // and passes every call on to the copy.
    auto inner = dispatch;
    dispatch = [updates, inner](const QString& label, const std::string& name,
                                const shell::CommandArgs& args) {
      if (name == "update_recents_menu") ++*updates;
      return inner(label, name, args);
    };
    wait_documents_ready(host);
    // This box is the restore offer; the count is taken only once it is on screen.
    wait_box();
    // The page offers the snapshot after it has asked for the start-up list and snapshot: a
    // further offer or list the host sent it by now is on screen or counted once the bridge has
    // answered.
    wait_bridge_reply(page_of(host));
    say("PROMPTS " + std::to_string(restore_prompts()));
    say("RECENT-UPDATES " + std::to_string(*updates));
    // Killed at the prompt, so the snapshot stays and the next start offers it again.
    std::raise(SIGKILL);
  };
  return scenario;
});

TEST(Documents, OneRestorePromptAndOneRecentListAtEachStart) {
  const fs::path home = scratch_home("documents-count-offers");
  const Outcome died = run_scenario("documents-edit-and-die", home);
  ASSERT_NE(died.out.find("AUTOSAVED"), std::string::npos) << died.out << died.err;
  // Three starts on one home: each must show exactly one restore prompt and exactly one update of
  // the Recent list.
  for (int start = 1; start <= 3; ++start) {
    const Outcome outcome = run_scenario("documents-count-offers", home);
    EXPECT_EQ(line_after(outcome.out, "PROMPTS "), "1") << "start " << start << "\n"
                                                        << outcome.out << outcome.err;
    EXPECT_EQ(line_after(outcome.out, "RECENT-UPDATES "), "1") << "start " << start << "\n"
                                                               << outcome.out << outcome.err;
  }
}

TEST(Documents, DiscardAtTheRestorePromptRemovesTheSnapshot) {
  const fs::path home = scratch_home("documents-discard");
  const Outcome died = run_scenario("documents-edit-and-die", home);
  ASSERT_NE(died.out.find("AUTOSAVED"), std::string::npos) << died.out << died.err;
  const Outcome outcome = run_scenario("documents-discard", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "TITLE "), "Untitled — Halvern QJ Designer");
  EXPECT_EQ(line_after(outcome.out, "LINEUP "), "[null,null,null,null,null,null,null,null]");
  // Discard also removes the meta file, not only autosave.bin.
  EXPECT_FALSE(fs::exists(app_data_dir(home) / "autosave.meta.json"));
}

// Both files of the autosave store: "1" where present.
std::string store_state() {
  // Two digits, for autosave.bin then autosave.meta.json; "1 1" means both files are present.
  return std::to_string(static_cast<int>(fs::exists(app_data_dir() / "autosave.bin"))) + " " +
         std::to_string(static_cast<int>(fs::exists(app_data_dir() / "autosave.meta.json")));
}

// Leaves the restore prompt by Escape or by closing the box, then reports the store and the page.
Scenario leave_prompt(bool by_escape) {
  Scenario scenario;
  scenario.body = [by_escape](Host& host) {
    wait_documents_ready(host);
    QMessageBox* box = wait_box();
    say("PROMPT " + box->text().toStdString());
    if (by_escape) {
      // Escape goes to the box itself; close() shuts it the way its title bar would.
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      box->close();
    }
    wait_gone(box);
    // What the page sends on the answer has reached the host by then; the wait beyond the
    // autosave delay shows that nothing clears the store later either.
    wait_bridge_reply(page_of(host));
    pause(1500);
    // The test expects "1 1" and, in its check of the snapshot, the same bytes as before.
    say("STORE " + store_state());
    say("TITLE " + title(host).toStdString());
    say("LINEUP " + lineup(host));
    QCoreApplication::exit(0);
  };
  return scenario;
}

const RegisterScenario escape_prompt("documents-escape-prompt", [] { return leave_prompt(true); });
const RegisterScenario close_prompt("documents-close-prompt", [] { return leave_prompt(false); });

TEST(Documents, EscapeOrClosingTheRestorePromptKeepsTheSnapshotForTheNextStart) {
  const fs::path home = scratch_home("documents-leave-prompt");
  const fs::path store = app_data_dir(home);
  const Outcome died = run_scenario("documents-edit-and-die", home);
  ASSERT_NE(died.out.find("AUTOSAVED"), std::string::npos) << died.out << died.err;
  const std::string snapshot = read_text(store / "autosave.bin");
  ASSERT_FALSE(snapshot.empty());
  // Both ways of leaving the prompt run on the same home, so each must leave the snapshot for the
  // next start.
  for (const char* scenario : {"documents-escape-prompt", "documents-close-prompt"}) {
    const Outcome outcome = run_scenario(scenario, home);
    ASSERT_EQ(outcome.code, 0) << scenario << "\n" << outcome.out << outcome.err;
    EXPECT_EQ(line_after(outcome.out, "PROMPT ").rfind("Restore unsaved work from 20", 0), 0U)
        << scenario << "\n"
        << outcome.out;
    EXPECT_EQ(line_after(outcome.out, "STORE "), "1 1") << scenario;
    EXPECT_EQ(line_after(outcome.out, "TITLE "), "Untitled — Halvern QJ Designer") << scenario;
    EXPECT_EQ(line_after(outcome.out, "LINEUP "), "[null,null,null,null,null,null,null,null]")
        << scenario;
    EXPECT_TRUE(read_text(store / "autosave.bin") == snapshot) << scenario << ": other bytes";
  }
  // Offered again, and Discard still clears it.
  const Outcome discarded = run_scenario("documents-discard", home);
  ASSERT_EQ(discarded.code, 0) << discarded.out << discarded.err;
  EXPECT_EQ(line_after(discarded.out, "BUTTONS "), "Restore,Discard");
  EXPECT_FALSE(fs::exists(store / "autosave.bin"));
  EXPECT_FALSE(fs::exists(store / "autosave.meta.json"));
}

const RegisterScenario new_and_close("documents-new-close", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    place(host, {"HV1-DI8-24N"});
    wait_title(host, "Untitled" + kDirty + kSuffix);
    trigger(host, "file/new");
    // Cancel must leave the edit, the dirty flag and the null path as they were.
    say("NEW-CANCEL " + answer_box(QStringLiteral("Cancel")));
    wait_bridge_reply(page_of(host));
    say("AFTER-CANCEL " + state_line(host));
    trigger(host, "file/new");
    say("NEW-OK " + answer_box(QStringLiteral("OK")));
    wait_title(host, "Untitled" + kSuffix);
    say("AFTER-NEW " + lineup(host));

    place(host, {"HV1-AO4-VI"}, 2);
    wait_title(host, "Untitled" + kDirty + kSuffix);
    shell::WebWindow* main = main_window(host);
    // Closing a dirty window shows a three-button box instead of closing.
    main->close();
    QMessageBox* box = wait_box();
    say("CLOSE-PROMPT " + box->text().toStdString() + "|" + buttons_of(box));
    // Escape at the close prompt keeps the window open: the test checks that AFTER-ESCAPE starts
    // with "1 ".
    QTest::keyClick(box, Qt::Key_Escape);
    wait_gone(box);
    wait_bridge_reply(page_of(host));
    say("AFTER-ESCAPE " + std::to_string(main->isVisible()) + " " + state_line(host));
    main->close();
    // Cancel keeps the window open as well.
    answer_box(QStringLiteral("Cancel"));
    wait_bridge_reply(page_of(host));
    say("AFTER-CANCEL-CLOSE " + std::to_string(main->isVisible()));
    main->close();
    say("DISCARDING");
    // The page destroys the window and the program ends on its own, once this body has returned.
    QTimer::singleShot(10000, [] {
      say("STILL-RUNNING");
      QCoreApplication::exit(4);
    });
    // The timer is set before the Discard, since nothing after this answer may still run.
    answer_box(QStringLiteral("Discard"));
  };
  return scenario;
});

TEST(Documents, NewAndCloseWithUnsavedChanges) {
  const fs::path home = scratch_home("documents-new-close");
  const Outcome outcome = run_scenario("documents-new-close", home);
  EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "NEW-CANCEL "), "Discard unsaved changes?");
  EXPECT_EQ(
      line_after(outcome.out, "AFTER-CANCEL "),
      R"(Untitled • — Halvern QJ Designer|["HV1-DI8-24N",null,null,null,null,null,null,null]|true null)");
  EXPECT_EQ(line_after(outcome.out, "AFTER-NEW "), "[null,null,null,null,null,null,null,null]");
  EXPECT_EQ(line_after(outcome.out, "CLOSE-PROMPT "),
            "You have unsaved changes. Save before closing?|Save,Discard,Cancel");
  // Only the visible flag at the start of the line is checked.
  EXPECT_EQ(line_after(outcome.out, "AFTER-ESCAPE ").substr(0, 2), "1 ");
  EXPECT_EQ(line_after(outcome.out, "AFTER-CANCEL-CLOSE "), "1");
  EXPECT_NE(outcome.out.find("DISCARDING"), std::string::npos);
  EXPECT_EQ(outcome.out.find("STILL-RUNNING"), std::string::npos);
}

// "Discard unsaved changes?" over unsaved work, asked by File > New clicked in the menu bar and by
// Ctrl+O with a file chosen: the box starts on Cancel, so Enter alone keeps the work; Escape keeps
// it too.
const RegisterScenario discard_starts_on_cancel("documents-discard-default", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    shell::WebWindow* main = main_window(host);
    const fs::path other = home_dir() / "other.qjcfg";
    place(host, {"HV1-DO8-24N"});
    save_as(host, other);
    wait_title(host, "other.qjcfg" + kSuffix);
    place(host, {"HV1-DI8-24N", "HV1-AI4-VI"});
    wait_title(host, "other.qjcfg" + kDirty + kSuffix);
    const std::string before = state_line(host);
    QWidget* view = key_target(main);
    // Opens the first top-level menu with a real mouse click, waits up to 5 seconds for it to
    // show, then clicks the New item at its centre, as a user would.
    const auto file_new = [&host] {
      QMenuBar* bar = host.menu_bar;
      QAction* file = bar->actions().front();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
      QMenu* menu = file->menu();
      E2E_CHECK(wait_for([menu] { return menu->isVisible(); }, 5000));
      QAction* item = find_action(host.menu_bar, "file/new");
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };
    // Ctrl+O with the window active, answered with the file saved above.
    const auto file_open = [&] {
      activate_window(main);
      QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
      answer_file_dialog(path_text(other));
    };
    const std::pair<const char*, std::function<void()>> routes[] = {{"NEW", file_new},
                                                                    {"OPEN", file_open}};
    for (const auto& [route, ask] : routes) {
      // Enter and then Escape on each route; the work stays dirty after each answer, so the
      // question comes up again.
      for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        const std::string name =
            std::string(route) + (key == Qt::Key_Return ? "-ENTER" : "-ESCAPE");
        activate_window(main);
        ask();
        QMessageBox* box = wait_box();
        // The key goes to the box's focus widget, so its focus has to settle first.
        E2E_CHECK(wait_for([box] { return box->focusWidget() != nullptr; }, 5000));
        const auto* focused = qobject_cast<QAbstractButton*>(box->focusWidget());
        // Box text, focused button and default button; the test expects "Discard unsaved
        // changes?|Cancel|Cancel" on every route and key.
        say(name + "-BOX " + box->text().toStdString() + "|" +
            (focused != nullptr ? focused->text().toStdString() : "") + "|" +
            (box->defaultButton() != nullptr ? box->defaultButton()->text().toStdString() : ""));
        // Sent to the focused widget, so Enter presses whatever button holds focus.
        QTest::keyClick(box->focusWidget(), key);
        wait_gone(box);
        wait_bridge_reply(page_of(host));
        say(name + "-KEPT " + std::to_string(state_line(host) == before));
      }
    }
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Documents, DiscardUnsavedChangesStartsOnCancelSoEnterKeepsTheWork) {
  const fs::path home = scratch_home("documents-discard-default");
  const Outcome outcome = run_scenario("documents-discard-default", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  for (const char* name : {"NEW-ENTER", "NEW-ESCAPE", "OPEN-ENTER", "OPEN-ESCAPE"}) {
    EXPECT_EQ(line_after(outcome.out, std::string(name) + "-BOX "),
              "Discard unsaved changes?|Cancel|Cancel")
        << name;
    EXPECT_EQ(line_after(outcome.out, std::string(name) + "-KEPT "), "1") << name;
  }
}

const RegisterScenario exit_at_once("documents-exit", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    place(host, {"HV1-DI8-24N"});
    wait_title(host, "Untitled" + kDirty + kSuffix);
    QAction* quit = nullptr;
    // The Quit item is found by its menu role in any top-level menu, not by id; the last match
    // wins.
    for (QAction* top : host.menu_bar->actions()) {
      if (top->menu() == nullptr) continue;
      for (QAction* action : top->menu()->actions()) {
        if (action->menuRole() == QAction::QuitRole) quit = action;
      }
    }
    E2E_CHECK(quit != nullptr);
    say("EXIT " + quit->text().toStdString());
    // If the program still runs 3 seconds after Quit, the exit code 4 fails the test.
    QTimer::singleShot(3000, [] {
      say("STILL-RUNNING");
      QCoreApplication::exit(4);
    });
    quit->trigger();  // ends the loop once this body returns
  };
  return scenario;
});

TEST(Documents, FileExitEndsAtOnceWithoutAPrompt) {
  const fs::path home = scratch_home("documents-exit");
  const Outcome outcome = run_scenario("documents-exit", home);
  EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  // The & before x marks the item's mnemonic in Qt menu text.
  EXPECT_EQ(line_after(outcome.out, "EXIT "), "E&xit");
  EXPECT_EQ(outcome.out.find("STILL-RUNNING"), std::string::npos);
}

const RegisterScenario page_error("documents-page-error", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_documents_ready(host);
    // Errors of the page's own code: an injected script's own errors reach the page muted.
    eval(page_of(host),
         QStringLiteral("setTimeout(dm.markDirty); dm.requestClose.call(null); true"));
    // The log file sits under logs in the app data folder; the wait allows up to 5 seconds for
    // both entries.
    const fs::path log = app_data_dir() / "logs" / "qj-desktop.log";
    E2E_CHECK(wait_for(
        [&log] {
          const std::string text = read_text(log);
          return text.find("[error] TypeError") != std::string::npos &&
                 text.find("[unhandledrejection] TypeError") != std::string::npos;
        },
        5000));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Documents, UncaughtPageErrorsReachTheLog) {
  const fs::path home = scratch_home("documents-page-error");
  const Outcome outcome = run_scenario("documents-page-error", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  const std::string log = read_text(app_data_dir(home) / "logs" / "qj-desktop.log");
  // Whole stack texts, naming the function and the served script (the bundled page) it came from;
  // the message names whatever member the detached call reaches first.
  EXPECT_TRUE(std::regex_search(
      log,
      std::regex(
          R"(\[error\] TypeError: [^\n]+\n    at markDirty \(qj://app/js/page\.bundle\.mjs:)")))
      << log;
  // The rejection's message must come from a null read, the detached requestClose.
  EXPECT_NE(log.find("[unhandledrejection] TypeError: Cannot read properties of null"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(qj://app/js/page.bundle.mjs:"), std::string::npos) << log;
}

}  // namespace
}  // namespace qj::e2e
