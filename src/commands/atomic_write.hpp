// Whole-file writes that a reader never sees half done: temporary sibling, flush, one rename.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qj {

// The last component of a path; a backslash and a slash both separate components.
std::string_view file_name_part(std::string_view path);

// The text after the name's last point, unless that point is the name's first character;
// an empty view (not nullopt) for a name that ends in a point.
std::optional<std::string_view> extension_part(std::string_view file_name);

// The sibling in the target's folder whose name is the target's file name with its extension
// (if any) replaced by `temp_extension`: ("plant.qjcfg", "qjcfg.tmp") -> "plant.qjcfg.tmp".
std::string temp_sibling_path(std::string_view target, std::string_view temp_extension);

// The temporary extension of a document write: the target's extension plus ".tmp", or
// `default_extension` plus ".tmp" when the target has none or it is not valid UTF-8.
std::string document_temp_extension(std::string_view target, std::string_view default_extension);

// Writes `bytes` to the temporary sibling, flushes it and renames it over `target`. Failure
// texts: "write tmp: " or "rename: " followed by the OS text. The path is used as passed.
std::expected<void, std::string> atomic_write(const std::filesystem::path& target,
                                              std::span<const std::uint8_t> bytes,
                                              std::string_view temp_extension);

}  // namespace qj
