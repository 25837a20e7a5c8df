// What the command bodies need of the running host: folders, events, the menu and the windows.
// The Qt host implements it; unit tests use fakes.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qj {

// One entry of the native menu as the Recent-menu code sees it.
class MenuEntry {
 public:
  enum class Kind { Plain, Submenu, Other };  // Other: separators, the predefined Quit item, ...

  MenuEntry() = default;
  MenuEntry(const MenuEntry&) = delete;
  MenuEntry& operator=(const MenuEntry&) = delete;
  virtual ~MenuEntry() = default;

  [[nodiscard]] virtual std::string id() const = 0;
  [[nodiscard]] virtual Kind kind() const = 0;
  // The direct children of a submenu (or of the menu bar); an error text when they cannot be
  // listed.
  virtual std::expected<std::vector<MenuEntry*>, std::string> items() = 0;
  virtual std::expected<void, std::string> set_text(const std::string& text) = 0;
  virtual std::expected<void, std::string> set_enabled(bool enabled) = 0;
};

// A top-level window of the program, looked up by its label.
class HostWindow {
 public:
  HostWindow() = default;
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  virtual ~HostWindow() = default;

  virtual std::expected<void, std::string> show() = 0;
  virtual std::expected<void, std::string> unminimize() = 0;
  virtual std::expected<void, std::string> set_focus() = 0;
};

class HostServices {
 public:
  HostServices() = default;
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;
  virtual ~HostServices() = default;

  // The app data folder, resolved afresh on every call and not created here.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() = 0;
  // Sends a named event with a JSON payload to every page that listens for it now.
  virtual void broadcast(const std::string& event, const nlohmann::json& payload) = 0;
  // The menu bar of window "main" (its items are the File and Help submenus), else the
  // application-wide menu; nullptr when there is neither.
  virtual MenuEntry* menu() = 0;
  // nullptr when no window has that label.
  virtual HostWindow* window(const std::string& label) = 0;
  // Exact-path query of the embedded file table ("docs/quick-start.html"), without fall-back.
  [[nodiscard]] virtual bool has_embedded_file(const std::string& path) const = 0;
  // The application's version text, AppConfig::version.
  [[nodiscard]] virtual std::string version() const = 0;
};

}  // namespace qj
