// Channel requests from a page: host commands, and the ready-made commands behind the access check.
#include "src/shell/page_bridge.hpp"

#include <algorithm>
#include <iterator>

#include "src/shell/dialogs.hpp"
#include "src/shell/shell.hpp"

namespace qj::shell {

namespace {

// Gives the string under `key`, or `fallback` when `args` is not an object, lacks the key or holds
// a non-string there; for example, {"title": 5} with no fallback yields an empty string.
std::string text_arg(const nlohmann::json& args, const char* key, std::string fallback = {}) {
  if (!args.is_object()) return fallback;
  const auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

// The only platform commands a page can run. `handle` looks a name up here only after the
// capability check, so an allowed name missing from this table is still refused.
const PageBridge::PlatformCommand PageBridge::kPlatformCommands[] = {
    {"event.listen", &PageBridge::event_listen},
    {"window.setTitle", &PageBridge::window_set_title},
    {"window.destroy", &PageBridge::window_destroy},
    {"dialog.open", &PageBridge::dialog_open},
    {"dialog.save", &PageBridge::dialog_save},
    {"dialog.message", &PageBridge::dialog_message},
    {"dialog.confirm", &PageBridge::dialog_confirm},
    {"opener.openUrl", &PageBridge::opener_open_url},
};

// Parented to the window, so the bridge is deleted with it. `caller_url_` is asked again on every
// request, so a page that changed its address is judged by its current one.
PageBridge::PageBridge(Shell& shell, WebWindow& window, std::function<QUrl()> caller_url)
    : QObject(&window), shell_(shell), window_(window), caller_url_(std::move(caller_url)) {}

// A request that cannot be read is still answered, under whatever id `read_channel_request`
// recovered. An exception from any handler becomes an "internal error" reply rather than leaving
// the page waiting.
void PageBridge::post(const QString& message) {
  auto request = read_channel_request(message.toStdString());
  if (!request) {
    reply(request.error().id, std::unexpected(request.error().text));
    return;
  }
  // Copied before `request` is moved into `handle`, so the catch below can still answer the right
  // id.
  const Json id = request->id;
  try {
    handle(std::move(*request));
  } catch (const std::exception& error) {
    reply(id, std::unexpected(std::string("internal error: ") + error.what()));
  }
}

void PageBridge::handle(ChannelRequest request) {
  // Judged per request from the window's current page, never from the message.
  const bool local = is_page_origin(caller_url_());
  if (request.kind == "invoke") {
    // The host's own commands serve the application's page only: the documentation pages call
    // none of them.
    if (!local || window_.label().toStdString() != shell_.config().main_window) {
      reply(request.id, std::unexpected(not_allowed_reply(request.name)));
      return;
    }
    invoke_host_command(std::move(request));
    return;
  }
  // The capability check weighs the window's label and whether the page is on the pages' origin.
  if (!is_command_allowed(shell_.capabilities(), request.name, window_.label().toStdString(),
                          local)) {
    reply(request.id, std::unexpected(not_allowed_reply(request.name)));
    return;
  }
  const auto* command = std::ranges::find(kPlatformCommands, request.name, &PlatformCommand::name);
  // Refused with the same reply as a failed capability check, so the page cannot tell the two
  // cases apart.
  if (command == std::end(kPlatformCommands)) {
    reply(request.id, std::unexpected(not_allowed_reply(request.name)));
    return;
  }
  (this->*(command->run))(request.id, request.args);
}

void PageBridge::invoke_host_command(ChannelRequest request) {
  CommandArgs args = std::move(request.args);
  // A raw payload replaces the JSON arguments entirely; a payload that fails to decode answers
  // with the decoder's error and dispatches nothing.
  if (request.has_raw) {
    auto bytes = decode_byte_array(request.raw);
    if (!bytes) {
      reply(request.id, std::unexpected("invalid bytes payload for command `" + request.name +
                                        "`: " + bytes.error()));
      return;
    }
    args = std::move(*bytes);
  }
  const auto result = shell_.hooks().dispatch(window_.label(), request.name, args);
  // `dispatch` answers std::nullopt for a name that is not a host command, which becomes a
  // not-found reply.
  reply(request.id, result ? *result : std::unexpected(not_found_reply(request.name)));
}

void PageBridge::event_listen(const Json& id, const Json& args) {
  const std::string name = text_arg(args, "event");
  if (name.empty()) {
    reply(id, std::unexpected(std::string("event.listen needs an event name")));
    return;
  }
  const QString event = QString::fromStdString(name);
  // Listening twice is harmless because `listening_` is a set; `deliver` consults it.
  listening_.insert(event);
  reply(id, nullptr);
}

void PageBridge::window_set_title(const Json& id, const Json& args) {
  // A missing or non-string title sets an empty title.
  window_.set_title_text(QString::fromStdString(text_arg(args, "title")));
  reply(id, nullptr);
}

void PageBridge::window_destroy(const Json& id, const Json& /*args*/) {
  // The reply goes first, while the window and this bridge still exist; `destroy_window` only
  // deletes them on a later turn of the loop.
  reply(id, nullptr);
  shell_.destroy_window(&window_);
}

void PageBridge::dialog_open(const Json& id, const Json& args) {
  // The callback fires when the dialog closes, so the reply to `id` comes later rather than from
  // inside this call.
  open_file_dialog(&window_, args, [this, id](Json value) { reply(id, std::move(value)); });
}

void PageBridge::dialog_save(const Json& id, const Json& args) {
  save_file_dialog(&window_, args, [this, id](Json value) { reply(id, std::move(value)); });
}

void PageBridge::dialog_message(const Json& id, const Json& args) {
  // The product name is the title when the page gives none.
  message_dialog(&window_, args, QString::fromStdString(shell_.config().product_name),
                 [this, id](Json value) { reply(id, std::move(value)); });
}

void PageBridge::dialog_confirm(const Json& id, const Json& args) {
  confirm_dialog(&window_, args, QString::fromStdString(shell_.config().product_name),
                 [this, id](Json value) { reply(id, std::move(value)); });
}

void PageBridge::opener_open_url(const Json& id, const Json& args) {
  // A missing url becomes an empty string, which the URL check then judges like any other address.
  const std::string address = text_arg(args, "url");
  if (!is_url_allowed(shell_.capabilities(), address)) {
    reply(id, std::unexpected("Not allowed to open url " + address));
    return;
  }
  if (!shell_.hooks().open_url(QUrl(QString::fromStdString(address)))) {
    reply(id, std::unexpected("Failed to open url " + address));
    return;
  }
  reply(id, nullptr);
}

void PageBridge::reply(const Json& id, const CommandResult& result) {
  emit settled(QString::fromStdString(reply_text(id, result)));
}

void PageBridge::deliver(const QString& event_name, const QString& payload_json) {
  // Pages receive only the events they asked for through `event.listen`; others are dropped
  // silently.
  if (listens(event_name)) emit event(event_name, payload_json);
}

}  // namespace qj::shell
