// The command channel's shared vocabulary: reply texts, byte arrays and the reading of requests.
#include "src/shell/channel.hpp"

#include <cctype>

namespace qj::shell {

namespace {

using Json = nlohmann::json;

// Shared tail of both byte-array error texts.
constexpr std::string_view kByteRange = "an integer from 0 to 255";

std::string at_index(std::size_t index) { return " at index " + std::to_string(index); }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The id of a request text that does not parse, when it opens the text as the bridge writes it:
// {"id":<integer>, ...}. Null otherwise.
Json leading_id(std::string_view text) {
  // `at` is the read position shared by the helper lambdas. Each matched word advances it past the
  // word and any blanks before it.
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && is_blank(text[at])) ++at;
  };
  const auto take = [&](std::string_view word) {
    skip_blanks();
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  };
  // Blanks are allowed around each token, so `{ "id" : 12, ...` still yields 12.
  // `{"kind":"invoke","id":12}` yields null, because the id is not the first key.
  if (!take("{") || !take("\"id\"") || !take(":")) return nullptr;
  skip_blanks();
  const std::size_t start = at;
  // A leading minus is kept. A "-" with no digits after it gives null.
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t digits = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) ++at;
  if (at == digits) return nullptr;
  const std::size_t end = at;
  skip_blanks();
  // The number must be followed by a comma or the closing brace. So `{"id":12x`, or a text cut off
  // right after the digits, gives null.
  if (at >= text.size() || (text[at] != ',' && text[at] != '}')) return nullptr;
  // The digits are parsed as JSON; a number the library does not read as an integer also gives
  // null.
  const Json id = Json::parse(text.substr(start, end - start), nullptr, false);
  return !id.is_discarded() && id.is_number_integer() ? id : Json(nullptr);
}

}  // namespace

std::string not_found_reply(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

std::string not_allowed_reply(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // dump quotes and escapes the string, e.g. `string "a"`, and replaces invalid UTF-8 instead
      // of throwing.
      return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    // Covers the library's remaining value types, such as binary.
    default:
      return "value";
  }
}

std::expected<std::vector<std::uint8_t>, std::string> decode_byte_array(const Json& value) {
  if (!value.is_array()) {
    return std::unexpected("invalid type: " + describe_json_value(value) +
                           ", expected an array of integers from 0 to 255");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& element = value[i];
    if (!element.is_number_integer()) {
      return std::unexpected("invalid type: " + describe_json_value(element) + at_index(i) +
                             ", expected " + std::string(kByteRange));
    }
    // The library stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is checked in its own type. For example, 300 fails the unsigned test and -1 fails the
    // signed one. An empty array yields no bytes.
    const bool in_range = element.is_number_unsigned() ? element.get<std::uint64_t>() <= 255
                                                       : element.get<std::int64_t>() >= 0 &&
                                                             element.get<std::int64_t>() <= 255;
    if (!in_range) {
      return std::unexpected("invalid value: " + describe_json_value(element) + at_index(i) +
                             ", expected " + std::string(kByteRange));
    }
    bytes.push_back(element.get<std::uint8_t>());
  }
  return bytes;
}

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  // Brackets inside strings are not counted. Inside a string a backslash makes the next character
  // literal, so `"[\"["` adds no depth.
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The check runs on each opening bracket, so with a limit of 32 the 33rd unclosed bracket
      // returns true. Closers with no open bracket are ignored rather than taking the depth below
      // zero.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::expected<ChannelRequest, RequestError> read_channel_request(std::string_view text) {
  // The parser itself is not recursive, but copying, printing and destroying a value are: a
  // deeply nested request would exhaust the stack long after it was accepted.
  if (nests_deeper_than(text, kMaxRequestDepth)) {
    return std::unexpected(RequestError{.id = leading_id(text),
                                        .text = "invalid request: nested deeper than " +
                                                std::to_string(kMaxRequestDepth) + " levels"});
  }
  // Parsing without exceptions gives a discarded value on bad text. Such text is answered with
  // whatever id leading_id can recover.
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) {
    return std::unexpected(
        RequestError{.id = leading_id(text), .text = "invalid request: not valid JSON text"});
  }
  if (!message.is_object()) {
    // A valid non-object, such as an array, has no id to recover, so the reply carries null.
    return std::unexpected(RequestError{.id = nullptr, .text = "invalid request: not an object"});
  }
  const auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer()) {
    // An id that exists but is not an integer, e.g. "7", is echoed back as it is, so the page can
    // still match the reply.
    return std::unexpected(RequestError{.id = id == message.end() ? Json(nullptr) : *id,
                                        .text = "invalid request: the id is not an integer"});
  }
  ChannelRequest request;
  request.id = *id;
  const auto kind = message.find("kind");
  // Checks run in the order id, kind, name, and every failure after the id check carries the
  // integer id.
  if (kind == message.end() || !kind->is_string() || (*kind != "invoke" && *kind != "platform")) {
    return std::unexpected(RequestError{
        .id = request.id, .text = "invalid request: the kind is neither invoke nor platform"});
  }
  request.kind = kind->get<std::string>();
  const auto name = message.find("name");
  if (name == message.end() || !name->is_string()) {
    return std::unexpected(
        RequestError{.id = request.id, .text = "invalid request: the name is not a string"});
  }
  request.name = name->get<std::string>();
  if (auto args = message.find("args"); args != message.end()) {
    // The value is moved out of the local message. Absent args become an empty object.
    request.args = std::move(*args);
  } else {
    request.args = Json::object();
  }
  if (auto raw = message.find("raw"); raw != message.end()) {
    // has_raw separates a raw member that is present, even as null, from one that is absent.
    request.has_raw = true;
    request.raw = std::move(*raw);
  }
  return request;
}

std::string reply_text(const Json& id, const CommandResult& result) {
  Json message = Json::object();
  message["id"] = id;
  // ok mirrors the result, and exactly one of value or error follows it.
  message["ok"] = result.has_value();
  if (result) {
    message["value"] = *result;
  } else {
    message["error"] = result.error();
  }
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qj::shell
