// The host's own diagnostic records. They have no destination: the default sink drops them,
// and a test may install its own.
#pragma once

#include <functional>
#include <string_view>

namespace qj {

enum class DiagnosticLevel { Error, Warning };

using DiagnosticSink = std::function<void(DiagnosticLevel level, std::string_view message)>;

void record_diagnostic(DiagnosticLevel level, std::string_view message);

// Installs `sink` (an empty one drops every record) and returns the one it replaces.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);

}  // namespace qj
