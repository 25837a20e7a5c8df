// How the windows compose what the web engine draws: through OpenGL where a graphics processor
// does the work, with the scene graph's raster path where OpenGL is only emulated on the processor
// (no graphics processor, a virtual display). There every frame the engine hands over, the loading
// spinner's included, would otherwise be drawn through that emulation on the main thread, in the
// way of the page's calls to the host.
#pragma once

#include <string>
#include <string_view>

namespace qj::shell {

struct Composition {
  std::string gl_renderer;  // of the shared OpenGL context; empty when there is none
  bool raster = false;
};

// True for the names Mesa and other drivers give their processor-only OpenGL renderers.
bool is_software_gl_renderer(std::string_view renderer);

// Call once the application object exists and before the first web profile or window. Chooses
// raster composition when the shared OpenGL context is a processor-only renderer; a scene graph
// backend chosen in the environment is left as it is.
void choose_window_composition();

// What choose_window_composition found and chose in this process.
const Composition& window_composition();

}  // namespace qj::shell
