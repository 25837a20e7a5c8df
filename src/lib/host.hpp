// The host's spine: start-up, the setup hook and the two listeners.
#pragma once

#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "config/app_config.hpp"
#include "config/asset_table.hpp"
#include "config/capability_set.hpp"
#include "src/commands/host_services.hpp"
#include "src/lib/menu_bar.hpp"
#include "src/shell/shell.hpp"

namespace qj {

// The read-only record built at start-up on the context thread.
struct AppContext {
  const AppConfig* config = nullptr;
  AssetTable assets{{}};
  const CapabilitySet* capabilities = nullptr;
  std::vector<unsigned char> window_icon;
};

AppContext build_app_context(std::span<const EmbeddedFile> files, const AppConfig& config);

class QtHostServices;

// Everything a running host holds; lives for the event loop's life.
struct Host {
  shell::Shell* shell = nullptr;
  QtHostServices* services = nullptr;
  QMenuBar* menu_bar = nullptr;
};

struct RunOptions {
  const AppConfig* config = nullptr;  // the compiled-in configuration when null
  // Test hook: called on the UI thread once the setup hook has succeeded.
  std::function<void(Host&)> on_ready;
  // Replaces the system's URL opener (tests record instead of starting a browser).
  std::function<bool(const QUrl&)> open_url;
};

int app_main(int argc, char** argv);
// Starts the host and runs the event loop; returns the process's exit code.
int run(int argc, char** argv, const RunOptions& options = {});

std::expected<void, std::string> setup_host(Host& host);
void forward_menu_event(Host& host, const std::string& item_id);
void handle_window_event(Host& host, const QString& window_label, shell::WindowEvent event);

// HostServices over the shell: folders, broadcast, the main menu and the windows.
class QtHostServices : public HostServices {
 public:
  explicit QtHostServices(Host& host);
  ~QtHostServices() override;

  std::expected<std::filesystem::path, std::string> app_data_dir() override;
  void broadcast(const std::string& event, const nlohmann::json& payload) override;
  MenuEntry* menu() override;
  HostWindow* window(const std::string& label) override;
  [[nodiscard]] bool has_embedded_file(const std::string& path) const override;
  [[nodiscard]] std::string version() const override;

 private:
  class Window;
  Host& host_;
  std::unique_ptr<MenuBarView> menu_view_;
  std::map<std::string, std::unique_ptr<Window>> windows_;
};

}  // namespace qj
