// Native dialogs reached from the page: file dialogs and message boxes answered by the driver,
// and the page's alert and confirm replaced by native dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <filesystem>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

template <typename Dialog>
Dialog* wait_dialog() {
  Dialog* found = nullptr;
  wait_for([&found] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible()) {
        found = dialog;
        return true;
      }
    }
    return false;
  });
  E2E_CHECK(found != nullptr);
  return found;
}

// Starts a page call that opens a dialog; the result is read later with finish_call.
void start_call(QWebEnginePage* page, const QString& expression) {
  eval(page,
       QStringLiteral("window.__call = undefined; Promise.resolve().then(() => (%1)).then("
                      "(v) => { window.__call = JSON.stringify({ok: true, value: v}); }, "
                      "(e) => { window.__call = JSON.stringify({ok: false, value: String(e)}); "
                      "}); true")
           .arg(expression));
}

std::string finish_call(QWebEnginePage* page) {
  E2E_CHECK(wait_js(page, QStringLiteral("window.__call !== undefined")));
  return eval(page, QStringLiteral("window.__call")).toString().toStdString();
}

QAbstractButton* button(QMessageBox* box, const QString& text) {
  for (QAbstractButton* candidate : box->buttons()) {
    if (candidate->text() == text) return candidate;
  }
  fail("no button " + text.toStdString(), __LINE__);
}

const RegisterScenario dialogs_scenario("dialogs", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    const QString folder = QString::fromStdString(fs::current_path().string());

    start_call(page, QStringLiteral("hostBridge.dialog.save({filters: [{name: 'QJ configuration', "
                                    "extensions: ['qjcfg']}], defaultPath: %1})")
                         .arg(js_string(folder + "/plant.qjcfg")));
    auto* save = wait_dialog<QFileDialog>();
    say("SAVE-FILTERS " + save->nameFilters().join(';').toStdString());
    auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    E2E_CHECK(name != nullptr);
    say("SAVE-PROPOSED " + name->text().toStdString());
    name->setText(QStringLiteral("chosen"));
    QMetaObject::invokeMethod(save, "accept");
    say("SAVE " + finish_call(page));

    start_call(page, QStringLiteral("hostBridge.dialog.open({filters: [{name: 'QJ configuration', "
                                    "extensions: ['qjcfg']}], multiple: false})"));
    wait_dialog<QFileDialog>()->reject();
    say("OPEN-CANCELLED " + finish_call(page));

    start_call(page, QStringLiteral("hostBridge.dialog.message('Save changes to <b>plant</b>?', "
                                    "{kind: 'warning', okLabel: 'Save', cancelLabel: 'Discard'})"));
    auto* prompt = wait_dialog<QMessageBox>();
    say("PROMPT-FORMAT " + std::to_string(prompt->textFormat() == Qt::PlainText));
    say("PROMPT-ICON " + std::to_string(prompt->icon() == QMessageBox::Warning));
    button(prompt, QStringLiteral("Discard"))->click();
    say("PROMPT " + finish_call(page));

    start_call(page, QStringLiteral("window.confirm('Discard unsaved changes?')"));
    auto* question = wait_dialog<QMessageBox>();
    say("CONFIRM-TEXT " + question->text().toStdString());
    button(question, QStringLiteral("OK"))->click();
    say("CONFIRM " + finish_call(page));

    // alert is not waited for: the page goes on while the box is open.
    say("ALERT-RETURNS " +
        eval(page, QStringLiteral("String(window.alert('<i>done</i>'))")).toString().toStdString());
    auto* message = wait_dialog<QMessageBox>();
    say("ALERT-TEXT " + message->text().toStdString());
    say("ALERT-BUTTONS " + std::to_string(message->buttons().size()));
    message->buttons().front()->click();
    QCoreApplication::exit(0);
  };
  return scenario;
});

std::string line_after(const std::string& out, const std::string& prefix) {
  const auto start = out.find(prefix);
  if (start == std::string::npos) return {};
  const auto end = out.find('\n', start);
  return out.substr(start + prefix.size(), end - start - prefix.size());
}

TEST(Dialogs, PageDialogsAreNativeAndAnswered) {
  const fs::path home = scratch_home("dialogs");
  const Outcome outcome = run_scenario("dialogs", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "SAVE-FILTERS "), "QJ configuration (*.qjcfg)");
  EXPECT_EQ(line_after(outcome.out, "SAVE-PROPOSED "), "plant.qjcfg");
  EXPECT_EQ(line_after(outcome.out, "SAVE "),
            R"({"ok":true,"value":")" + (home / "chosen.qjcfg").string() + "\"}");
  EXPECT_EQ(line_after(outcome.out, "OPEN-CANCELLED "), R"({"ok":true,"value":null})");
  EXPECT_EQ(line_after(outcome.out, "PROMPT-FORMAT "), "1");
  EXPECT_EQ(line_after(outcome.out, "PROMPT-ICON "), "1");
  EXPECT_EQ(line_after(outcome.out, "PROMPT "), R"({"ok":true,"value":false})");
  EXPECT_EQ(line_after(outcome.out, "CONFIRM-TEXT "), "Discard unsaved changes?");
  EXPECT_EQ(line_after(outcome.out, "CONFIRM "), R"({"ok":true,"value":true})");
  EXPECT_EQ(line_after(outcome.out, "ALERT-RETURNS "), "undefined");
  EXPECT_EQ(line_after(outcome.out, "ALERT-TEXT "), "<i>done</i>");
  EXPECT_EQ(line_after(outcome.out, "ALERT-BUTTONS "), "1");
}

}  // namespace
}  // namespace qj::e2e
