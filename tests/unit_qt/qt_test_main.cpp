// Test entry for the Qt-side unit tests: one application object for all of them.
#include <gtest/gtest.h>

#include <QApplication>

#include "src/shell/page_scheme.hpp"

int main(int argc, char** argv) {
  // No display is needed; the web engine's sandbox cannot start as root.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  qj::shell::register_page_scheme();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
