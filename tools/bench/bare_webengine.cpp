// Benchmark baseline: a bare Qt WebEngine window that loads an empty page, then reports how long
// that took since the time in QJ_BENCH_T0 (nanoseconds since the epoch, set by the caller), and
// stays up for QJ_BENCH_HOLD_MS more milliseconds (0 when unset).
#include <QApplication>
#include <QTimer>
#include <QWebEngineView>

#include <chrono>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWebEngineView view;
  view.resize(1280, 800);
  QObject::connect(&view, &QWebEngineView::loadFinished, &view, [](bool /*ok*/) {
    const char* start = std::getenv("QJ_BENCH_T0");
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const long long t0 = start != nullptr ? std::atoll(start) : now;
    std::cout << "READY_MS " << static_cast<double>(now - t0) / 1e6 << "\n" << std::flush;
    const char* hold = std::getenv("QJ_BENCH_HOLD_MS");
    QTimer::singleShot(hold != nullptr ? std::atoi(hold) : 0, [] { QCoreApplication::exit(0); });
  });
  view.setHtml(QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>"));
  view.show();
  return QApplication::exec();
}
