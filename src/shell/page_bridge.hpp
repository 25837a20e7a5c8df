// The host end of a page's command channel: one object per window, published on its web channel.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/shell/channel.hpp"

namespace qj::shell {

class Shell;
class WebWindow;

class PageBridge : public QObject {
  Q_OBJECT

 public:
  // `caller_url` tells which page is calling: the host's own knowledge, never the message.
  PageBridge(Shell& shell, WebWindow& window, std::function<QUrl()> caller_url);

  // One request from the page: {"id", "kind": "invoke" | "platform", "name", "args", "raw"?}.
  // Every request is answered exactly once, a malformed one too (with the id as far as it could
  // be read).
  Q_INVOKABLE void post(const QString& message);

  [[nodiscard]] bool listens(const QString& event) const { return listening_.contains(event); }
  void deliver(const QString& event_name, const QString& payload_json);

 signals:
  void settled(const QString& reply);
  void event(const QString& name, const QString& payload);

 private:
  using Json = nlohmann::json;
  // A ready-made platform command; each answers its id once, now or when its dialog closes.
  struct PlatformCommand {
    std::string_view name;
    void (PageBridge::*run)(const Json& id, const Json& args);
  };
  static const PlatformCommand kPlatformCommands[];

  void handle(ChannelRequest request);
  void invoke_host_command(ChannelRequest request);
  void event_listen(const Json& id, const Json& args);
  void window_set_title(const Json& id, const Json& args);
  void window_destroy(const Json& id, const Json& args);
  void dialog_open(const Json& id, const Json& args);
  void dialog_save(const Json& id, const Json& args);
  void dialog_message(const Json& id, const Json& args);
  void dialog_confirm(const Json& id, const Json& args);
  void opener_open_url(const Json& id, const Json& args);
  void reply(const Json& id, const CommandResult& result);

  Shell& shell_;
  WebWindow& window_;
  std::function<QUrl()> caller_url_;
  QSet<QString> listening_;
};

}  // namespace qj::shell
