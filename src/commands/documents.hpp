// The document commands: whole-file reads and atomic writes of paths the page chose.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace qj {

// Failure: the OS text (or "Not a regular file" for a FIFO, a device and the like, which are
// never waited on), ": " and the path as passed.
std::expected<std::vector<std::uint8_t>, std::string> read_qjcfg(const std::string& path);

// Atomic write; a target without an extension gets the temporary sibling "<name>.qjcfg.tmp".
std::expected<void, std::string> write_qjcfg(const std::string& path,
                                             std::span<const std::uint8_t> bytes);

// As write_qjcfg, with the default extension "bin" (exports).
std::expected<void, std::string> write_file(const std::string& path,
                                            std::span<const std::uint8_t> bytes);

}  // namespace qj
