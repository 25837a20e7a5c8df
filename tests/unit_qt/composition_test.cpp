// Which OpenGL renderers count as processor-only, for the choice of window composition.
#include <gtest/gtest.h>

#include <string_view>

#include "src/shell/composition.hpp"

namespace qj::shell {
namespace {

TEST(Composition, SoftwareRenderersAreToldFromGraphicsProcessors) {
  struct Case {
    std::string_view renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 SWRAST", true},
      // A hardware driver built with LLVM is not the LLVM rasterizer.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_software_gl_renderer(c.renderer), c.software) << c.renderer;
  }
}

}  // namespace
}  // namespace qj::shell
