// In-process driver for end-to-end scenarios: waits, page reads and checks that end the run.
#pragma once

#include <QApplication>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>
#include <memory>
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

// Waits for the bridge's answers to two calls the page makes one after the other: what the host
// sent the page before the first has arrived by its answer, and what the page sent on that at once
// has reached the host by the second answer. The positive event that ends a check that nothing
// happens.
void wait_bridge_reply(QWebEnginePage* page);
// The source of an async page function of an element, settling true once the element's fonts and
// pictures are in, it has been drawn and nothing in it moved from one frame to the next.
QString drawn_function();
// Waits until the page has drawn its current state and `shown` shows it: web fonts loaded, images
// decoded, every element in the same place in two frames running, and two grabs of `shown` a
// page frame apart alike. Ends the run when that does not come within `timeout_ms`.
void wait_drawn(QWebEnginePage* page, QWidget* shown, int timeout_ms = 20000);
// The pages a page has made for its new-window requests, and how many of them are gone again.
struct NewWindows {
  int made = 0;
  int gone = 0;
};
// Counts from now on.
std::shared_ptr<NewWindows> count_new_windows(QWebEnginePage* page);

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
