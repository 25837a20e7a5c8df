// Chooses the window composition from the renderer of the shared OpenGL context.
#include "src/shell/composition.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <cctype>

namespace qj::shell {

namespace {

// One Composition per process, built on first use and filled by choose_window_composition.
Composition& chosen() {
  static Composition composition;
  return composition;
}

std::string shared_context_renderer() {
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  // Without a valid shared context the renderer stays empty. is_software_gl_renderer does not
  // match an empty name, so OpenGL composition stays.
  if (shared == nullptr || !shared->isValid()) return {};
  QOffscreenSurface surface;
  surface.setFormat(shared->format());
  surface.create();
  // The context must be current on some surface before glGetString may be called. An offscreen
  // surface of the same format serves, and the context is released again afterwards.
  if (!surface.isValid() || !shared->makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
  std::string renderer = name != nullptr ? name : "";
  shared->doneCurrent();
  return renderer;
}

}  // namespace

bool is_software_gl_renderer(std::string_view renderer) {
  std::string lower(renderer);
  // Lowering the name first lets "LLVMPIPE" and "llvmpipe" match alike.
  std::ranges::transform(lower, lower.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                "software rasterizer"};
  return std::ranges::any_of(kSoftware,
                             [&lower](std::string_view name) { return lower.contains(name); });
}

void choose_window_composition() {
  Composition& composition = chosen();
  composition.gl_renderer = shared_context_renderer();
  composition.raster = false;
  // The renderer is recorded before this check, so window_composition reports it even when an
  // environment setting keeps the backend unchanged.
  for (const char* variable : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
    if (qEnvironmentVariableIsSet(variable)) return;
  }
  if (is_software_gl_renderer(composition.gl_renderer)) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    composition.raster = true;
  }
}

const Composition& window_composition() { return chosen(); }

}  // namespace qj::shell
