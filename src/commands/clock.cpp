// The wall clock as the kept files see it: injectable, and clamped at the Unix epoch.
#include "src/commands/clock.hpp"

namespace qj {

WallTime system_now() { return std::chrono::system_clock::now(); }

std::uint64_t unix_millis(WallTime time) {
  const auto since = time.time_since_epoch();
  if (since.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::floor<std::chrono::milliseconds>(since).count());
}

std::string unix_time_text(WallTime time) {
  const std::uint64_t millis = unix_millis(time);
  std::string millis_text = std::to_string(millis % 1000U);
  millis_text.insert(0, 3 - millis_text.size(), '0');
  return std::to_string(millis / 1000U) + "." + millis_text;
}

}  // namespace qj
