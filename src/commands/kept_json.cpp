// The strict reader and the pretty writer shared by every JSON file the host keeps.
#include "src/commands/kept_json.hpp"

#include <set>
#include <vector>

#include "src/commands/file_io.hpp"

namespace qj {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

template <typename Json>
std::expected<std::string, std::string> dump_pretty(const Json& value) {
  try {
    return value.dump(2, ' ', false, Json::error_handler_t::strict);
  } catch (const typename Json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace

std::optional<nlohmann::json> parse_kept_json(std::string_view text) {
  // The parser would skip a byte-order mark by itself.
  if (text.starts_with(kByteOrderMark)) return std::nullopt;
  // The parser takes a NUL byte for the end of the input and would ignore whatever follows it;
  // valid JSON text never holds one.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // The parser keeps the last of two equal member names; the kept files treat that as malformed.
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  const nlohmann::json::parser_callback_t watch_members =
      [&](int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
          open_objects.emplace_back();
        } else if (event == Event::object_end) {
          open_objects.pop_back();
        } else if (event == Event::key && !open_objects.empty()) {
          if (!open_objects.back().insert(parsed.get<std::string>()).second) duplicate = true;
        }
        return true;
      };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch_members,
                                               /*allow_exceptions=*/false,
                                               /*ignore_comments=*/false);
  if (value.is_discarded() || duplicate) return std::nullopt;
  return value;
}

std::optional<nlohmann::json> read_kept_json(const std::filesystem::path& file) {
  const auto bytes = read_whole_file(file, kMaxKeptFileBytes);
  if (!bytes) return std::nullopt;
  return parse_kept_json(bytes_text(*bytes));
}

std::expected<std::string, std::string> dump_kept_json(const nlohmann::json& value) {
  return dump_pretty(value);
}

std::expected<std::string, std::string> dump_kept_json(const nlohmann::ordered_json& value) {
  return dump_pretty(value);
}

}  // namespace qj
