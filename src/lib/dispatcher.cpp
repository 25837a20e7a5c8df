// The host's one entry for page commands: name lookup, argument decoding and the reply.
#include "src/lib/dispatcher.hpp"

#include <algorithm>
#include <array>

#include "src/commands/autosave.hpp"
#include "src/commands/documents.hpp"
#include "src/commands/error_log.hpp"
#include "src/commands/recents.hpp"
#include "src/commands/release_notes.hpp"

namespace qj {

namespace {

using Json = nlohmann::json;

std::string describe(const Json& value) { return shell::describe_json_value(value); }

// E.g. "invalid type: " then the shell's description of the value, then ", expected a string".
std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string at_index(std::size_t index) { return " at index " + std::to_string(index); }

// Reads the named arguments of one request; every failure is the complete reply text.
class ArgumentReader {
 public:
  // Holds only a view of the name and a reference to the request; dispatch_command builds it as a
  // temporary that lives for the one handler call.
  ArgumentReader(std::string_view command, const CommandRequest& request)
      : command_(command), request_(request) {}

  // Only a JSON string passes; numbers and other values are not converted.
  std::expected<std::string, std::string> text(std::string_view key) const {
    const auto value = find(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_string()) return fail(key, invalid_type(**value, "a string"));
    return (*value)->get<std::string>();
  }

  // The decoding rules are shell::decode_byte_array's; its message gets this reader's prefix.
  std::expected<std::vector<std::uint8_t>, std::string> bytes(std::string_view key) const {
    const auto value = find(key);
    if (!value) return std::unexpected(value.error());
    auto bytes = shell::decode_byte_array(**value);
    if (!bytes) return fail(key, bytes.error());
    return std::move(*bytes);
  }

  // One non-string element fails the whole array and names its index: ["a", 1] gives the prefix,
  // the description of 1, then " at index 1, expected a string".
  std::expected<std::vector<std::string>, std::string> texts(std::string_view key) const {
    const auto value = find(key);
    if (!value) return std::unexpected(value.error());
    const Json& array = **value;
    if (!array.is_array()) return fail(key, invalid_type(array, "an array of strings"));
    std::vector<std::string> texts;
    texts.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (!array[i].is_string()) {
        return fail(key,
                    "invalid type: " + describe(array[i]) + at_index(i) + ", expected a string");
      }
      texts.push_back(array[i].get<std::string>());
    }
    return texts;
  }

 private:
  // E.g. "invalid args `path` for command `read_qjcfg`: " before the reason.
  [[nodiscard]] std::string prefix(std::string_view key) const {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: ";
  }

  [[nodiscard]] std::unexpected<std::string> fail(std::string_view key,
                                                  const std::string& reason) const {
    return std::unexpected(prefix(key) + reason);
  }

  // Arguments that are not an object have no keys.
  [[nodiscard]] std::expected<const Json*, std::string> find(std::string_view key) const {
    const std::string name(command_);
    // A bytes payload has no keys, so every key asked of it fails with this message.
    if (std::holds_alternative<std::vector<std::uint8_t>>(request_.args)) {
      return fail(key, "command " + name + " expected a value for key " + std::string(key) +
                           " but the IPC call used a bytes payload");
    }
    const Json& args = std::get<Json>(request_.args);
    // A JSON array, null or scalar falls through to the missing-key message.
    if (args.is_object()) {
      if (const auto found = args.find(key); found != args.end()) return &*found;
    }
    return fail(key, "command " + name + " missing required key " + std::string(key));
  }

  std::string_view command_;
  const CommandRequest& request_;
};

// A failure passes its text on unchanged; a success with no value replies JSON null, any other
// value is converted by nlohmann::json.
template <typename T>
CommandReply reply_from(std::expected<T, std::string> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  if constexpr (std::is_void_v<T>) {
    return Json(nullptr);
  } else {
    return Json(std::move(*result));
  }
}

using Handler = CommandReply (*)(HostServices& host, const ArgumentReader& args);

// The handlers are non-capturing lambdas, which convert to the plain function pointer type.
struct Command {
  std::string_view name;
  Handler run;
};

// Searched in order, first match wins; each handler reads its arguments one at a time and returns
// the first failure without running the command.
const std::array<Command, 13> kCommands{{
    {"read_qjcfg",
     [](HostServices& /*host*/, const ArgumentReader& args) -> CommandReply {
       const auto path = args.text("path");
       if (!path) return std::unexpected(path.error());
       return reply_from(read_qjcfg(*path));
     }},
    {"write_qjcfg",
     [](HostServices& /*host*/, const ArgumentReader& args) -> CommandReply {
       const auto path = args.text("path");
       if (!path) return std::unexpected(path.error());
       // The path is checked before the bytes, so a request wrong in both reports only the path.
       const auto bytes = args.bytes("bytes");
       if (!bytes) return std::unexpected(bytes.error());
       return reply_from(write_qjcfg(*path, *bytes));
     }},
    {"write_file",
     [](HostServices& /*host*/, const ArgumentReader& args) -> CommandReply {
       const auto path = args.text("path");
       if (!path) return std::unexpected(path.error());
       const auto bytes = args.bytes("bytes");
       if (!bytes) return std::unexpected(bytes.error());
       return reply_from(write_file(*path, *bytes));
     }},
    {"push_recent",
     [](HostServices& host, const ArgumentReader& args) -> CommandReply {
       const auto path = args.text("path");
       if (!path) return std::unexpected(path.error());
       // push_recent broadcasts "recents-loaded" itself, so the page hears the new list without
       // calling load_recents.
       return reply_from(push_recent(host, *path));
     }},
    {"load_recents",
     [](HostServices& host, const ArgumentReader& /*args*/) -> CommandReply {
       // Cannot fail; the list becomes a JSON array of strings.
       return Json(load_recents(host));
     }},
    {"update_recents_menu",
     [](HostServices& host, const ArgumentReader& args) -> CommandReply {
       const auto paths = args.texts("paths");
       if (!paths) return std::unexpected(paths.error());
       return reply_from(update_recents_menu(host, *paths));
     }},
    {"write_autosave",
     [](HostServices& host, const ArgumentReader& args) -> CommandReply {
       // Here bytes is checked before kind.
       const auto bytes = args.bytes("bytes");
       if (!bytes) return std::unexpected(bytes.error());
       const auto kind = args.text("kind");
       if (!kind) return std::unexpected(kind.error());
       return reply_from(write_autosave(host, *bytes, *kind));
     }},
    {"read_autosave",
     [](HostServices& host, const ArgumentReader& /*args*/) -> CommandReply {
       const auto snapshot = read_autosave(host);
       // No snapshot replies JSON null rather than an error.
       return snapshot ? serialize_autosave_snapshot(*snapshot) : Json(nullptr);
     }},
    {"clear_autosave",
     [](HostServices& host, const ArgumentReader& /*args*/) -> CommandReply {
       return reply_from(clear_autosave(host));
     }},
    {"log_error",
     [](HostServices& host, const ArgumentReader& args) -> CommandReply {
       const auto line = args.text("line");
       if (!line) return std::unexpected(line.error());
       return reply_from(log_error(host, *line));
     }},
    {"open_quick_start",
     [](HostServices& host, const ArgumentReader& /*args*/) -> CommandReply {
       return reply_from(open_quick_start(host));
     }},
    {"open_release_notes",
     [](HostServices& host, const ArgumentReader& /*args*/) -> CommandReply {
       return reply_from(open_release_notes(host));
     }},
    {"open_release_notes_first_run",
     [](HostServices& host, const ArgumentReader& /*args*/) -> CommandReply {
       // The reply is true or false as the command reports, or its error text.
       return reply_from(open_release_notes_first_run(host));
     }},
}};

}  // namespace

// A linear search by name; the reader gets the table's name view, which outlives the call.
std::optional<CommandReply> dispatch_command(HostServices& host, const CommandRequest& request) {
  const auto command = std::ranges::find(kCommands, request.name, &Command::name);
  if (command == kCommands.end()) return std::nullopt;
  return command->run(host, ArgumentReader(command->name, request));
}

}  // namespace qj
