// The wall clock as the kept files see it: injectable, and clamped at the Unix epoch.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace qj {

using WallTime = std::chrono::system_clock::time_point;
using Clock = std::function<WallTime()>;

WallTime system_now();

// Whole milliseconds since the Unix epoch; 0 for a time before it.
std::uint64_t unix_millis(WallTime time);

// Unix seconds, a point and three-digit milliseconds ("1755771234.005"); "0.000" before the epoch.
std::string unix_time_text(WallTime time);

}  // namespace qj
