// The rotating log of page errors: logs/qj-desktop.log with two older generations.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/commands/clock.hpp"
#include "src/commands/host_services.hpp"

namespace qj {

// A log larger than this is rotated before the next entry; one of exactly this size is not.
inline constexpr std::uintmax_t kLogRotateBytes = 1'048'576;

// "<unix seconds>.<three-digit milliseconds> <line>\n", the line as received.
std::string format_log_entry(WallTime time, std::string_view line);

// Creates logs/, rotates when due and appends one entry.
std::expected<void, std::string> append_log_line(const std::filesystem::path& folder,
                                                 std::string_view line,
                                                 const Clock& clock = system_now);

// Command.
std::expected<void, std::string> log_error(HostServices& host, std::string_view line);

}  // namespace qj
