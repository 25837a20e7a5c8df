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
#include "src/shell/channel.hpp"

namespace qj {

struct CommandRequest {
  // A JSON value, or a raw bytes payload.
  using ArgsVariant = shell::CommandArgs;
  std::string name;
  ArgsVariant args;
};

using CommandReply = shell::CommandResult;

// std::nullopt when the name is not one of the 13 commands (the caller then answers
// shell::not_found_reply). A failing argument runs no body.
std::optional<CommandReply> dispatch_command(HostServices& host, const CommandRequest& request);

}  // namespace qj
