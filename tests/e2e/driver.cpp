// Helpers of the end-to-end scenarios.
#include "tests/e2e/driver.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qj::e2e {

void fail(const std::string& what, int line) {
  std::cout << "FAIL line " << line << ": " << what << std::endl;
  std::_Exit(3);
}

bool wait_for(const std::function<bool()>& condition, int timeout_ms) {
  return QTest::qWaitFor(condition, timeout_ms);
}

void pause(int ms) { QTest::qWait(ms); }

void wait_gone(QWidget* widget) {
  QPointer<QWidget> guard(widget);
  E2E_CHECK(wait_for([&guard] { return guard.isNull() || !guard->isVisible(); }));
}

std::string answer_file_dialog(const QString& path, int timeout_ms) {
  auto* dialog = wait_visible<QFileDialog>(timeout_ms);
  E2E_CHECK(dialog != nullptr);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  E2E_CHECK(name != nullptr);
  const std::string shown =
      dialog->nameFilters().join(';').toStdString() + "|" + name->text().toStdString();
  if (path.isEmpty()) {
    dialog->reject();
  } else {
    name->setText(path);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
  }
  wait_gone(dialog);
  return shown;
}

QVariant eval(QWebEnginePage* page, const QString& script, int timeout_ms) {
  QVariant result;
  bool done = false;
  page->runJavaScript(script, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  if (!wait_for([&] { return done; }, timeout_ms))
    fail("script timed out: " + script.toStdString(), __LINE__);
  return result;
}

bool wait_js(QWebEnginePage* page, const QString& condition, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeout_ms) {
    if (eval(page, QStringLiteral("!!(%1)").arg(condition)).toBool()) return true;
    pause(50);
  }
  return false;
}

void start_async(QWebEnginePage* page, const QString& promise_expression) {
  eval(page, QStringLiteral("window.__e2e = undefined; Promise.resolve().then(() => (%1)).then("
                            "(value) => { window.__e2e = JSON.stringify({ok: true, value}); },"
                            "(error) => { window.__e2e = JSON.stringify({ok: false, value: "
                            "String(error)}); }); true")
                 .arg(promise_expression));
}

QString finish_async(QWebEnginePage* page, int timeout_ms) {
  if (!wait_js(page, QStringLiteral("window.__e2e !== undefined"), timeout_ms)) {
    fail("promise did not settle", __LINE__);
  }
  return eval(page, QStringLiteral("window.__e2e")).toString();
}

QString eval_async(QWebEnginePage* page, const QString& promise_expression, int timeout_ms) {
  start_async(page, promise_expression);
  return finish_async(page, timeout_ms);
}

QString js_string(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void say(const std::string& line) { std::cout << line << std::endl; }

}  // namespace qj::e2e
