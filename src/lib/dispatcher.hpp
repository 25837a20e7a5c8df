// The host's one entry for page commands: name lookup, argument decoding and the reply.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/commands/host_services.hpp"

namespace qj {

struct CommandRequest {
  // A JSON value, or a raw bytes payload.
  using ArgsVariant = std::variant<nlohmann::json, std::vector<std::uint8_t>>;
  std::string name;
  ArgsVariant args;
};

using CommandReply = std::expected<nlohmann::json, std::string>;

// std::nullopt when the name is not one of the 13 commands (the caller then answers
// not_found_reply). A failing argument runs no body.
std::optional<CommandReply> dispatch_command(HostServices& host, const CommandRequest& request);

std::string not_found_reply(std::string_view name);    // "Command " + name + " not found"
std::string not_allowed_reply(std::string_view name);  // "Command " + name + " not allowed by ACL"

}  // namespace qj
