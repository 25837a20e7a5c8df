// The host end of a page's command channel: one object per window, published on its web channel.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace qj::shell {

class Shell;
class WebWindow;

using CommandArgs = std::variant<nlohmann::json, std::vector<std::uint8_t>>;
using CommandResult = std::expected<nlohmann::json, std::string>;

class PageBridge : public QObject {
  Q_OBJECT

 public:
  // `caller_url` tells which page is calling: the host's own knowledge, never the message.
  PageBridge(Shell& shell, WebWindow& window, std::function<QUrl()> caller_url);

  // One request from the page: {"id", "kind": "invoke" | "platform", "name", "args", "raw"?}.
  Q_INVOKABLE void post(const QString& message);

  [[nodiscard]] bool listens(const QString& event) const { return listening_.contains(event); }
  void deliver(const QString& event_name, const QString& payload_json);

 signals:
  void settled(const QString& reply);
  void event(const QString& name, const QString& payload);

 private:
  void handle(std::int64_t id, const std::string& kind, const std::string& name,
              const nlohmann::json& message);
  void run_platform_command(std::int64_t id, const std::string& name, const nlohmann::json& args);
  void reply(std::int64_t id, const CommandResult& result);

  Shell& shell_;
  WebWindow& window_;
  std::function<QUrl()> caller_url_;
  QSet<QString> listening_;
};

}  // namespace qj::shell
