// The strict reader and the pretty writer shared by every JSON file the host keeps.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qj {

// One JSON value followed only by blanks, tabs, carriage returns and line feeds. A byte-order
// mark, comments, a member given twice, invalid UTF-8 or trailing text make the text malformed.
std::optional<nlohmann::json> parse_kept_json(std::string_view text);

// Kept files are small (ten recent paths, a list of versions, a two-member record); a larger
// one reads as malformed rather than holding up start-up.
inline constexpr std::size_t kMaxKeptFileBytes = 1'048'576;

// The file parsed by parse_kept_json; nullopt when it is missing, unreadable, not a regular
// file, larger than kMaxKeptFileBytes or malformed.
std::optional<nlohmann::json> read_kept_json(const std::filesystem::path& file);

// Two-space indentation, one element or member per line, UTF-8 written as is, no final line
// feed. The error is the JSON writer's message (text that is not valid UTF-8).
std::expected<std::string, std::string> dump_kept_json(const nlohmann::json& value);
std::expected<std::string, std::string> dump_kept_json(const nlohmann::ordered_json& value);

}  // namespace qj
