// Native dialogs reached from the page: file dialogs and message boxes answered by the driver,
// and the page's alert and confirm replaced by native dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <filesystem>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Waits for a visible dialog of the given type and stops the scenario when none appears, so
// callers use the pointer without checking it.
template <typename Dialog>
Dialog* wait_dialog() {
  auto* found = wait_visible<Dialog>();
  E2E_CHECK(found != nullptr);
  return found;
}

// Looks up a message box button by its exact shown text; when none matches, the scenario fails
// with this line.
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

    // start_async only begins the call, because the answer waits on the dialog the driver must
    // first close; finish_async then collects it.
    start_async(page, QStringLiteral("hostBridge.dialog.save({filters: [{name: 'QJ configuration', "
                                     "extensions: ['qjcfg']}], defaultPath: %1})")
                          .arg(js_string(folder + "/plant.qjcfg")));
    auto* save = wait_dialog<QFileDialog>();
    say("SAVE-FILTERS " + save->nameFilters().join(';').toStdString());
    // The name field is found by its object name and shows the file name taken from defaultPath.
    auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    E2E_CHECK(name != nullptr);
    say("SAVE-PROPOSED " + name->text().toStdString());
    // The name is typed without extension; the test expects chosen.qjcfg in the same folder, so
    // the filter's extension is added.
    name->setText(QStringLiteral("chosen"));
    // accept is called through the meta-object, so the dialog is accepted without pressing its
    // button.
    QMetaObject::invokeMethod(save, "accept");
    say("SAVE " + finish_async(page).toStdString());

    start_async(page, QStringLiteral("hostBridge.dialog.open({filters: [{name: 'QJ configuration', "
                                     "extensions: ['qjcfg']}], multiple: false})"));
    // Rejecting the open dialog answers null, not an error.
    wait_dialog<QFileDialog>()->reject();
    say("OPEN-CANCELLED " + finish_async(page).toStdString());

    start_async(page,
                QStringLiteral("hostBridge.dialog.message('Save changes to <b>plant</b>?', "
                               "{kind: 'warning', okLabel: 'Save', cancelLabel: 'Discard'})"));
    auto* prompt = wait_dialog<QMessageBox>();
    // Plain text format means the <b> tags show as text instead of being rendered.
    say("PROMPT-FORMAT " + std::to_string(prompt->textFormat() == Qt::PlainText));
    say("PROMPT-ICON " + std::to_string(prompt->icon() == QMessageBox::Warning));
    // The cancel-labelled button answers false.
    button(prompt, QStringLiteral("Discard"))->click();
    say("PROMPT " + finish_async(page).toStdString());

    // A question whose OK drops work starts on Cancel: Enter alone keeps the work.
    start_async(page,
                QStringLiteral("hostBridge.dialog.message('Drop the edits?', {kind: 'warning', "
                               "okLabel: 'Save anyway', cancelLabel: 'Cancel', defaultButton: "
                               "'cancel'})"));
    auto* careful = wait_dialog<QMessageBox>();
    // Focus is polled because it lands on a button only after the box is shown.
    E2E_CHECK(wait_for([careful] { return careful->focusWidget() != nullptr; }, 5000));
    say("CAREFUL-FOCUS " +
        qobject_cast<QAbstractButton*>(careful->focusWidget())->text().toStdString());
    // Return on the focused Cancel button answers false, so the work is kept.
    QTest::keyClick(careful->focusWidget(), Qt::Key_Return);
    say("CAREFUL " + finish_async(page).toStdString());

    // confirm gets a native box whose OK answers true.
    start_async(page, QStringLiteral("window.confirm('Discard unsaved changes?')"));
    auto* question = wait_dialog<QMessageBox>();
    say("CONFIRM-TEXT " + question->text().toStdString());
    button(question, QStringLiteral("OK"))->click();
    say("CONFIRM " + finish_async(page).toStdString());

    // alert is not waited for: the page goes on while the box is open.
    say("ALERT-RETURNS " +
        eval(page, QStringLiteral("String(window.alert('<i>done</i>'))")).toString().toStdString());
    // The box is looked for only after eval has returned undefined, which shows alert did not wait
    // for it.
    auto* message = wait_dialog<QMessageBox>();
    say("ALERT-TEXT " + message->text().toStdString());
    say("ALERT-BUTTONS " + std::to_string(message->buttons().size()));
    // The alert's box has a single button; clicking it closes the box before the program exits.
    message->buttons().front()->click();
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Dialogs, PageDialogsAreNativeAndAnswered) {
  const fs::path home = scratch_home("dialogs");
  const Outcome outcome = run_scenario("dialogs", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "SAVE-FILTERS "), "QJ configuration (*.qjcfg)");
  EXPECT_EQ(line_after(outcome.out, "SAVE-PROPOSED "), "plant.qjcfg");
  // The chosen file stays in the folder of defaultPath, with the filter's extension added to the
  // typed name.
  EXPECT_EQ(line_after(outcome.out, "SAVE "),
            R"({"ok":true,"value":")" + (home / "chosen.qjcfg").string() + "\"}");
  EXPECT_EQ(line_after(outcome.out, "OPEN-CANCELLED "), R"({"ok":true,"value":null})");
  EXPECT_EQ(line_after(outcome.out, "PROMPT-FORMAT "), "1");
  EXPECT_EQ(line_after(outcome.out, "PROMPT-ICON "), "1");
  EXPECT_EQ(line_after(outcome.out, "PROMPT "), R"({"ok":true,"value":false})");
  EXPECT_EQ(line_after(outcome.out, "CAREFUL-FOCUS "), "Cancel");
  EXPECT_EQ(line_after(outcome.out, "CAREFUL "), R"({"ok":true,"value":false})");
  EXPECT_EQ(line_after(outcome.out, "CONFIRM-TEXT "), "Discard unsaved changes?");
  EXPECT_EQ(line_after(outcome.out, "CONFIRM "), R"({"ok":true,"value":true})");
  EXPECT_EQ(line_after(outcome.out, "ALERT-RETURNS "), "undefined");
  EXPECT_EQ(line_after(outcome.out, "ALERT-TEXT "), "<i>done</i>");
  EXPECT_EQ(line_after(outcome.out, "ALERT-BUTTONS "), "1");
}

}  // namespace
}  // namespace qj::e2e
