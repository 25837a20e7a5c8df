// In-process driver for end-to-end scenarios: waits, page reads and checks that end the run.
#pragma once

#include <QApplication>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>
#include <string>

namespace qj::e2e {

// Prints the failed check and ends the process at once with exit code 3.
[[noreturn]] void fail(const std::string& what, int line);
#define E2E_CHECK(condition)                                 \
  do {                                                       \
    if (!(condition)) ::qj::e2e::fail(#condition, __LINE__); \
  } while (false)

// Runs the event loop until `condition` holds or `timeout_ms` pass; returns whether it held.
bool wait_for(const std::function<bool()>& condition, int timeout_ms = 15000);
void pause(int ms);
// Evaluates a script in the page and returns its value.
QVariant eval(QWebEnginePage* page, const QString& script, int timeout_ms = 15000);
// Waits until the script evaluates to true in the page.
bool wait_js(QWebEnginePage* page, const QString& condition, int timeout_ms = 15000);
// Evaluates an expression that yields a promise and returns what it settled to, as
// {"ok": bool, "value": ...} encoded in JSON.
QString eval_async(QWebEnginePage* page, const QString& promise_expression, int timeout_ms = 15000);
// A JavaScript string literal holding the text.
QString js_string(const QString& text);
// The two halves of eval_async, for a call whose promise settles only after the driver has acted
// (answering a dialog, say).
void start_async(QWebEnginePage* page, const QString& promise_expression);
QString finish_async(QWebEnginePage* page, int timeout_ms = 15000);
// One line on standard output, flushed, for the parent test to read.
void say(const std::string& line);

// Waits until the widget is gone or hidden.
void wait_gone(QWidget* widget);
// Answers the next file dialog with a path, returning "filters|proposed name" as it showed them;
// an empty path cancels it. The dialog is closed as accepted without its own checks (an overwrite
// question or a refusal of a folder nobody may write to would open a nested box of the dialog's
// own, not the program's).
std::string answer_file_dialog(const QString& path, int timeout_ms = 10000);

// The first visible top-level widget of type `Dialog` (a native dialog the program opened), waited
// for up to `timeout_ms`; null when none showed.
template <typename Dialog>
Dialog* wait_visible(int timeout_ms = 15000) {
  Dialog* found = nullptr;
  wait_for(
      [&found] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (auto* dialog = qobject_cast<Dialog*>(widget);
              dialog != nullptr && dialog->isVisible()) {
            found = dialog;
            return true;
          }
        }
        return false;
      },
      timeout_ms);
  return found;
}

}  // namespace qj::e2e
