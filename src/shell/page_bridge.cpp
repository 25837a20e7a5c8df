// Channel requests from a page: host commands, and the ready-made commands behind the access check.
#include "src/shell/page_bridge.hpp"

#include <QTimer>

#include "src/shell/dialogs.hpp"
#include "src/shell/shell.hpp"

namespace qj::shell {

namespace {

std::string not_allowed(const std::string& name) {
  return "Command " + name + " not allowed by ACL";
}

}  // namespace

PageBridge::PageBridge(Shell& shell, WebWindow& window, std::function<QUrl()> caller_url)
    : QObject(&window), shell_(shell), window_(window), caller_url_(std::move(caller_url)) {}

void PageBridge::post(const QString& message) {
  std::int64_t id = -1;
  try {
    const nlohmann::json request = nlohmann::json::parse(message.toStdString());
    if (!request.is_object() || !request.contains("id") || !request["id"].is_number_integer()) {
      return;  // nothing to answer to
    }
    id = request["id"].get<std::int64_t>();
    const std::string kind = request.value("kind", std::string());
    const std::string name = request.contains("name") && request["name"].is_string()
                                 ? request["name"].get<std::string>()
                                 : std::string();
    handle(id, kind, name, request);
  } catch (const std::exception& error) {
    if (id >= 0) reply(id, std::unexpected(std::string("internal error: ") + error.what()));
  }
}

void PageBridge::handle(std::int64_t id, const std::string& kind, const std::string& name,
                        const nlohmann::json& message) {
  const bool local = is_page_origin(caller_url_());
  if (kind == "invoke") {
    if (!local) {
      reply(id, std::unexpected(not_allowed(name)));
      return;
    }
    CommandArgs args = message.contains("args") ? message["args"] : nlohmann::json::object();
    if (message.contains("raw") && message["raw"].is_array()) {
      std::vector<std::uint8_t> bytes;
      for (const auto& value : message["raw"]) {
        bytes.push_back(value.is_number_unsigned() ? value.get<std::uint8_t>() : 0);
      }
      args = std::move(bytes);
    }
    auto result = shell_.hooks().dispatch(window_.label(), name, args);
    reply(id, result ? *result : std::unexpected("Command " + name + " not found"));
    return;
  }
  if (!is_command_allowed(shell_.capabilities(), name, window_.label().toStdString(), local)) {
    reply(id, std::unexpected(not_allowed(name)));
    return;
  }
  run_platform_command(id, name, message.contains("args") ? message["args"] : nlohmann::json());
}

void PageBridge::run_platform_command(std::int64_t id, const std::string& name,
                                      const nlohmann::json& args) {
  const auto text_arg = [&](const char* key) -> std::optional<std::string> {
    if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return std::nullopt;
    return args[key].get<std::string>();
  };
  const auto done = [this, id](nlohmann::json value) { reply(id, std::move(value)); };
  const QString product = QString::fromStdString(shell_.config().product_name);

  if (name == "event.listen") {
    const auto event_name = text_arg("event");
    if (!event_name) {
      reply(id, std::unexpected(std::string("event.listen needs an event name")));
      return;
    }
    const QString event = QString::fromStdString(*event_name);
    listening_.insert(event);
    reply(id, nullptr);
    shell_.page_listens(*this, window_.label(), event);
  } else if (name == "window.setTitle") {
    window_.set_title_text(QString::fromStdString(text_arg("title").value_or("")));
    reply(id, nullptr);
  } else if (name == "window.destroy") {
    reply(id, nullptr);
    shell_.destroy_window(&window_);
  } else if (name == "dialog.open") {
    open_file_dialog(&window_, args, done);
  } else if (name == "dialog.save") {
    save_file_dialog(&window_, args, done);
  } else if (name == "dialog.message") {
    message_dialog(&window_, args, product, done);
  } else if (name == "dialog.confirm") {
    confirm_dialog(&window_, args, product, done);
  } else if (name == "opener.openUrl") {
    const std::string address = text_arg("url").value_or("");
    if (!is_url_allowed(shell_.capabilities(), address)) {
      reply(id, std::unexpected("Not allowed to open url " + address));
      return;
    }
    if (!shell_.hooks().open_url(QUrl(QString::fromStdString(address)))) {
      reply(id, std::unexpected("Failed to open url " + address));
      return;
    }
    reply(id, nullptr);
  } else {
    reply(id, std::unexpected(not_allowed(name)));
  }
}

void PageBridge::reply(std::int64_t id, const CommandResult& result) {
  nlohmann::json message = {{"id", id}, {"ok", result.has_value()}};
  if (result) {
    message["value"] = *result;
  } else {
    message["error"] = result.error();
  }
  emit settled(QString::fromStdString(
      message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

void PageBridge::deliver(const QString& event_name, const QString& payload_json) {
  if (listens(event_name)) emit event(event_name, payload_json);
}

}  // namespace qj::shell
