// The host's own diagnostic records. They have no destination: the default sink drops them,
// and a test may install its own.
#include "src/commands/diagnostics.hpp"

#include <utility>

namespace qj {

namespace {

DiagnosticSink& current_sink() {
  static DiagnosticSink sink;
  return sink;
}

}  // namespace

void record_diagnostic(DiagnosticLevel level, std::string_view message) {
  if (const DiagnosticSink& sink = current_sink()) sink(level, message);
}

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) {
  return std::exchange(current_sink(), std::move(sink));
}

}  // namespace qj
