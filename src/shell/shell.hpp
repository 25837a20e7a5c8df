// Our small desktop web-view layer over Qt WebEngine: windows from a table, the page channel,
// events to pages, the page origin and the access check of the ready-made page commands.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEngineProfile>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "config/app_config.hpp"
#include "config/asset_table.hpp"
#include "config/capability_set.hpp"
#include "src/shell/page_bridge.hpp"
#include "src/shell/web_window.hpp"

namespace qj::shell {

enum class WindowEvent { CloseRequested, Destroyed };

struct ShellHooks {
  // Answers a host command; std::nullopt when the name is not one of the host's commands.
  std::function<std::optional<CommandResult>(const QString& window_label, const std::string& name,
                                             const CommandArgs& args)>
      dispatch;
  std::function<void(const QString& window_label, WindowEvent event)> window_event;
  // Hands a web address to the system; false when that failed.
  std::function<bool(const QUrl& url)> open_url;
};

class Shell : public QObject {
  Q_OBJECT

 public:
  Shell(const AppConfig& config, const AssetTable& assets, const CapabilitySet& capabilities,
        ShellHooks hooks, QObject* parent = nullptr);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Creates the windows of the table in order, all hidden; a visible one starts loading its page
  // at once, a hidden one when it is first shown.
  void create_windows();
  // Shows the windows the table marks visible. Called once their menus are in place: a window
  // shown first and given its menu bar afterwards is laid out twice, which holds up its page.
  void show_start_windows();
  [[nodiscard]] WebWindow* window(const QString& label) const;
  // Sends the event to every page that listens for it now.
  void broadcast(const QString& name, const nlohmann::json& payload);
  // Hides the window and destroys it on the next turn of the loop.
  void destroy_window(WebWindow* window);

  [[nodiscard]] const AppConfig& config() const { return config_; }
  [[nodiscard]] const AssetTable& assets() const { return assets_; }
  [[nodiscard]] const CapabilitySet& capabilities() const { return capabilities_; }
  [[nodiscard]] ShellHooks& hooks() { return hooks_; }
  [[nodiscard]] QWebEngineProfile* profile() const { return profile_; }

 signals:
  void window_created(qj::shell::WebWindow* window);

 private:
  const AppConfig& config_;
  const AssetTable& assets_;
  const CapabilitySet& capabilities_;
  ShellHooks hooks_;
  QWebEngineProfile* profile_;
  std::map<QString, WebWindow*> windows_;
  std::map<QString, PageBridge*> bridges_;
};

// Sets the web engine's process flags (WebRTC kept off the network); call before the
// application object exists.
void prepare_web_engine();

// The script that defines hostBridge in every page (the web channel client plus our bridge).
QString page_bridge_script();

}  // namespace qj::shell
