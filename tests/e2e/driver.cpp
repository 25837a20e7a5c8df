// Helpers of the end-to-end scenarios.
#include "tests/e2e/driver.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qj::e2e {

// Supplies the waiting and page-reading helpers of the scenarios, all of which spin the Qt event
// loop in process rather than block it. eval runs a script and processes events until its callback
// fires, wait_js polls eval, and the async pair stores a promise's outcome as JSON in
// window.__e2e, which finish_async polls for. Every timeout goes through fail, which prints a FAIL
// line and ends the process without unwinding. wait_drawn combines drawn_function with widget
// grabs, and count_new_windows hangs an event filter on a page to count the child pages it makes.
void fail(const std::string& what, int line) {
  std::cout << "FAIL line " << line << ": " << what << std::endl;
  // std::_Exit runs no destructors or atexit handlers. The std::endl above flushes stdout first,
  // so the FAIL line still reaches the parent.
  std::_Exit(3);
}

bool wait_for(const std::function<bool()>& condition, int timeout_ms) {
  // qWaitFor processes events between checks, so page callbacks and timers can fire while the
  // caller waits.
  return QTest::qWaitFor(condition, timeout_ms);
}

void pause(int ms) { QTest::qWait(ms); }

void wait_gone(QWidget* widget) {
  // QPointer turns null if the widget is deleted, so this works both for dialogs deleted on close
  // and for dialogs that are only hidden.
  QPointer<QWidget> guard(widget);
  E2E_CHECK(wait_for([&guard] { return guard.isNull() || !guard->isVisible(); }));
}

std::string answer_file_dialog(const QString& path, int timeout_ms) {
  auto* dialog = wait_visible<QFileDialog>(timeout_ms);
  E2E_CHECK(dialog != nullptr);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  E2E_CHECK(name != nullptr);
  // The proposed name is read before anything is changed. For example, filters "PDF (*.pdf)" and
  // "All (*)" with the name a.pdf give "PDF (*.pdf);All (*)|a.pdf".
  const std::string shown =
      dialog->nameFilters().join(';').toStdString() + "|" + name->text().toStdString();
  if (path.isEmpty()) {
    dialog->reject();
  } else {
    name->setText(path);
    dialog->selectFile(path);
    // done is called by name through the meta-object rather than through accept(), which
    // QFileDialog overrides with its own checks.
    QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
  }
  wait_gone(dialog);
  return shown;
}

QVariant eval(QWebEnginePage* page, const QString& script, int timeout_ms) {
  // The callback captures result and done by reference. This frame outlives it, because a timeout
  // ends the whole process in fail.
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
    // The !!( ) wrapper makes any truthy value read back as a boolean true. Each probe has its own
    // eval timeout, so a hanging probe ends the run instead of returning false.
    if (eval(page, QStringLiteral("!!(%1)").arg(condition)).toBool()) return true;
    pause(50);
  }
  return false;
}

void start_async(QWebEnginePage* page, const QString& promise_expression) {
  // window.__e2e is cleared first, so a value left by an earlier call is not mistaken for this
  // one. Running the expression inside then() turns a synchronous throw into the ok:false branch
  // as well; for example, Error('x') is stored as {"ok":false,"value":"Error: x"}. The trailing
  // true gives the eval a plain value instead of the promise.
  eval(page, QStringLiteral("window.__e2e = undefined; Promise.resolve().then(() => (%1)).then("
                            "(value) => { window.__e2e = JSON.stringify({ok: true, value}); },"
                            "(error) => { window.__e2e = JSON.stringify({ok: false, value: "
                            "String(error)}); }); true")
                 .arg(promise_expression));
}

QString finish_async(QWebEnginePage* page, int timeout_ms) {
  // All calls share window.__e2e, so only one async call may be pending at a time.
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
  // Encoding a one-element array and dropping the brackets leaves the escaped, quoted string. For
  // example, a"b becomes ["a\"b"] and then "a\"b".
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void say(const std::string& line) { std::cout << line << std::endl; }

void wait_bridge_reply(QWebEnginePage* page) {
  // Any command does; this one only reads.
  eval_async(page, QStringLiteral("hostBridge.invoke('load_recents', {}).catch(() => null)"
                                  ".then(() => hostBridge.invoke('load_recents', {}))"));
}

// Decode errors are caught, so a broken picture counts as in rather than stalling the wait. The
// final loop samples every element's box after each animation frame and stops once two samples in
// a row match.
QString drawn_function() {
  return QStringLiteral(R"js(async (root) => {
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  await document.fonts.ready;
  // The pictures are in once each address they show decodes in a picture of its own.
  const addresses = new Set();
  for (const node of root.querySelectorAll("img, image")) {
    addresses.add(node instanceof HTMLImageElement ? node.src : node.href?.baseVal);
  }
  addresses.delete("");
  addresses.delete(undefined);
  await Promise.all([...addresses].map((address) => {
    const picture = new Image();
    picture.src = address;
    return picture.decode().catch(() => {});
  }));
  const places = () => {
    let text = "";
    for (const node of [root, ...root.querySelectorAll("*")]) {
      const r = node.getBoundingClientRect();
      text += r.left + "," + r.top + "," + r.width + "," + r.height + ";";
    }
    return text;
  };
  await frame();
  for (let last = null, now = places(); now !== last; now = places()) {
    last = now;
    await frame();
  }
  return true;
})js");
}

void wait_drawn(QWebEnginePage* page, QWidget* shown, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  // The timer was started before this call, so the grab loop below only gets whatever time the
  // page-side wait left over.
  const QString drawn = eval_async(
      page, QStringLiteral("(%1)(document.documentElement)").arg(drawn_function()), timeout_ms);
  if (drawn != QLatin1String(R"({"ok":true,"value":true})")) {
    fail("page not drawn: " + drawn.toStdString(), __LINE__);
  }
  // A settled page does not yet mean the widget shows it. Grabs are taken after each two-frame
  // wait until two in a row are identical; QImage equality compares size, format and pixels.
  QImage before = shown->grab().toImage();
  while (timer.elapsed() < timeout_ms) {
    eval_async(page, QStringLiteral("new Promise((done) => requestAnimationFrame(() => "
                                    "requestAnimationFrame(() => done(true))))"));
    QImage now = shown->grab().toImage();
    if (now == before) return;
    before = std::move(now);
  }
  fail("the widget kept changing", __LINE__);
}

std::shared_ptr<NewWindows> count_new_windows(QWebEnginePage* page) {
  auto counts = std::make_shared<NewWindows>();
  // A page for a new-window request is made as a child of the requesting page; it is known for
  // one once it is built, on the next turn of the loop.
  class Watch : public QObject {
   public:
    Watch(QWebEnginePage* page, std::shared_ptr<NewWindows> counts)
        : QObject(page), counts_(std::move(counts)) {
      // The watcher is a child of the page, so it is deleted with the page and stops counting
      // then.
      page->installEventFilter(this);
    }

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ChildAdded) {
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        // The timer's context is the watcher, so the queued call is dropped if the watcher is
        // gone. counts is captured by value, which keeps the struct alive for the later destroyed
        // connection.
        QTimer::singleShot(0, this, [child, counts = counts_] {
          if (child.isNull() || qobject_cast<QWebEnginePage*>(child.data()) == nullptr) return;
          ++counts->made;
          // This connection has no context object, so gone is still counted after the watcher and
          // the requesting page are deleted.
          QObject::connect(child.data(), &QObject::destroyed, [counts] { ++counts->gone; });
        });
      }
      // The base filter returns false, so ChildAdded still reaches the page unchanged.
      return QObject::eventFilter(watched, event);
    }

   private:
    std::shared_ptr<NewWindows> counts_;
  };
  // The page owns the watcher, so it needs no delete here.
  new Watch(page, counts);
  return counts;
}

}  // namespace qj::e2e
