// The command channel's shared vocabulary: argument and result types, reply texts, byte arrays
// and the reading of one request. No Qt, so the dispatcher uses it as well as the page bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace qj::shell {

// A JSON value of named arguments, or a raw bytes payload.
using CommandArgs = std::variant<nlohmann::json, std::vector<std::uint8_t>>;
using CommandResult = std::expected<nlohmann::json, std::string>;

// "Command " + name + " not found".
std::string not_found_reply(std::string_view name);
// "Command " + name + " not allowed by ACL".
std::string not_allowed_reply(std::string_view name);

// How a JSON value is named in a wrong-type text: "integer `5`", "string \"a\"", "array", ...
std::string describe_json_value(const nlohmann::json& value);

// An array of integers 0 to 255 as bytes; otherwise the reason, e.g. "invalid value: integer
// `300` at index 0, expected an integer from 0 to 255".
std::expected<std::vector<std::uint8_t>, std::string> decode_byte_array(
    const nlohmann::json& value);

// Requests nested deeper than this are refused before they are parsed.
inline constexpr std::size_t kMaxRequestDepth = 32;

// True when arrays and objects in the JSON text nest deeper than `limit` (strings are skipped).
bool nests_deeper_than(std::string_view text, std::size_t limit);

// One request of a page: {"id", "kind": "invoke" | "platform", "name", "args", "raw"?}.
struct ChannelRequest {
  nlohmann::json id;  // an integer
  std::string kind;
  std::string name;
  nlohmann::json args;  // {} when absent
  bool has_raw = false;
  nlohmann::json raw;
};

struct RequestError {
  nlohmann::json id;  // the id as far as it could be read; null when it could not
  std::string text;
};

// Reads one request text. A failure still carries the id where it can be read, so that every
// request gets its one reply.
std::expected<ChannelRequest, RequestError> read_channel_request(std::string_view text);

// {"id", "ok", "value" | "error"} as sent back to the page; text that is not valid UTF-8 is
// replaced, never thrown on.
std::string reply_text(const nlohmann::json& id, const CommandResult& result);

}  // namespace qj::shell
