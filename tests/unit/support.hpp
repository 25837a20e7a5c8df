// The unit tests' one support header: a scratch folder per test, file and time helpers, and test
// doubles for the host the command bodies run in, all in qj::testing.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/commands/clock.hpp"
#include "src/commands/host_services.hpp"

namespace qj::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  // mkdtemp replaces the trailing XXXXXX in the writable buffer with a unique suffix and creates
  // the folder. A failure throws, so a test never runs without its folder.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qj-unit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Copies are deleted because each copy's destructor would remove the same folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The error_code overload keeps the destructor from throwing when removal fails; leftovers are
  // then simply left behind.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Only joins the name onto the folder; nothing is created on disk.
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

// The error text, else "true" / "false" for a boolean result and "ok" for any other: short,
// readable comparisons of command results.
template <typename T>
std::string outcome(const std::expected<T, std::string>& result) {
  // An error result always yields its text, whatever T is. The if constexpr keeps the boolean
  // branch from being compiled for other types, such as void, whose results all read "ok".
  if (!result) return result.error();
  if constexpr (std::is_same_v<T, bool>) {
    return *result ? "true" : "false";
  } else {
    return "ok";
  }
}

// Binary mode with truncation writes the bytes exactly, with no line-ending translation; a failure
// to open is not reported.
inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Reads the whole file byte for byte; a missing file yields an empty string.
inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

// Builds a WallTime from a count of milliseconds, e.g. at_millis(1500) is 1500 ms.
inline WallTime at_millis(std::int64_t millis) {
  return WallTime(std::chrono::milliseconds(millis));
}

// Names of the entries directly in a folder.
inline std::set<std::string> folder_names(const std::filesystem::path& folder) {
  // Not recursive: only direct entries are listed, and the set returns them sorted by name.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// An in-memory menu tree in which each entry owns its children through unique_ptr. fail_items and
// fail_set_text make those calls fail with a message naming the id; set_enabled never fails.
class FakeMenuEntry : public MenuEntry {
  std::string id_;
  Kind kind_;

 public:
  FakeMenuEntry(std::string id, Kind kind, std::string text = {})
      : id_(std::move(id)), kind_(kind), text(std::move(text)) {}

  // Returns the new child so callers can chain grandchildren. The reference stays valid after
  // later adds because each child lives on the heap and only its owning pointer moves.
  FakeMenuEntry& add(std::string id, Kind kind, std::string text = {}) {
    children.push_back(std::make_unique<FakeMenuEntry>(std::move(id), kind, std::move(text)));
    return *children.back();
  }

  [[nodiscard]] std::string id() const override { return id_; }
  [[nodiscard]] Kind kind() const override { return kind_; }
  // Hands out non-owning pointers in insertion order; they stay valid while this entry keeps its
  // children.
  std::expected<std::vector<MenuEntry*>, std::string> items() override {
    if (fail_items) return std::unexpected(std::string("cannot list items of ") + id_);
    std::vector<MenuEntry*> list;
    for (const auto& child : children) list.push_back(child.get());
    return list;
  }
  // On the forced failure the text is left unchanged.
  std::expected<void, std::string> set_text(const std::string& new_text) override {
    if (fail_set_text) return std::unexpected(std::string("cannot set text of ") + id_);
    text = new_text;
    return {};
  }
  std::expected<void, std::string> set_enabled(bool now_enabled) override {
    enabled = now_enabled;
    return {};
  }

  std::vector<std::unique_ptr<FakeMenuEntry>> children;
  std::string text;
  bool enabled = false;
  bool fail_items = false;
  bool fail_set_text = false;
};

// The shape the host builds: File (with Recent and its ten slots) and Help.
inline std::unique_ptr<FakeMenuEntry> standard_menu_bar() {
  using Kind = MenuEntry::Kind;
  // The bar and the File and Help submenus have empty ids, as do the two Other entries, which sit
  // around Recent. Recent holds ten slots with ids file/recent/0 to file/recent/9, each showing
  // "(empty)".
  auto bar = std::make_unique<FakeMenuEntry>("", Kind::Submenu);
  FakeMenuEntry& file = bar->add("", Kind::Submenu, "File");
  file.add("file/new", Kind::Plain, "New");
  file.add("", Kind::Other);
  FakeMenuEntry& recent = file.add("file/recent", Kind::Submenu, "Recent");
  for (int slot = 0; slot < 10; ++slot) {
    recent.add("file/recent/" + std::to_string(slot), Kind::Plain, "(empty)");
  }
  file.add("", Kind::Other);
  FakeMenuEntry& help = bar->add("", Kind::Submenu, "Help");
  help.add("help/about", Kind::Plain, "About");
  return bar;
}

// Each call is recorded in order, failing ones included; a non-empty error string makes that call
// fail with exactly that text.
class FakeWindow : public HostWindow {
 public:
  std::expected<void, std::string> show() override {
    calls.emplace_back("show");
    if (!show_error.empty()) return std::unexpected(show_error);
    return {};
  }
  std::expected<void, std::string> unminimize() override {
    calls.emplace_back("unminimize");
    if (!unminimize_error.empty()) return std::unexpected(unminimize_error);
    return {};
  }
  std::expected<void, std::string> set_focus() override {
    calls.emplace_back("focus");
    if (!focus_error.empty()) return std::unexpected(focus_error);
    return {};
  }

  std::vector<std::string> calls;
  std::string show_error;
  std::string unminimize_error;
  std::string focus_error;
};

class FakeHost : public HostServices {
 public:
  // Only the two documentation windows exist from the start, so window() returns nullptr for any
  // other label, "main" included. menu_bar starts empty, so menu() returns nullptr until a test
  // sets it.
  explicit FakeHost(std::filesystem::path folder) : folder(std::move(folder)) {
    windows["quick-start"] = std::make_unique<FakeWindow>();
    windows["release-notes"] = std::make_unique<FakeWindow>();
  }

  std::expected<std::filesystem::path, std::string> app_data_dir() override {
    if (!lookup_error.empty()) return std::unexpected(lookup_error);
    return folder;
  }
  // Broadcasts are only recorded in order; nothing is delivered.
  void broadcast(const std::string& event, const nlohmann::json& payload) override {
    broadcasts.emplace_back(event, payload);
  }
  MenuEntry* menu() override { return menu_bar.get(); }
  HostWindow* window(const std::string& label) override {
    const auto found = windows.find(label);
    return found == windows.end() ? nullptr : found->second.get();
  }
  [[nodiscard]] bool has_embedded_file(const std::string& path) const override {
    return embedded.contains(path);
  }
  [[nodiscard]] std::string version() const override { return app_version; }

  // Unlike window(), at() throws std::out_of_range for an unknown label.
  FakeWindow& fake_window(const std::string& label) { return *windows.at(label); }

  std::filesystem::path folder;
  std::string lookup_error;  // non-empty: the app data folder cannot be resolved
  std::vector<std::pair<std::string, nlohmann::json>> broadcasts;
  std::unique_ptr<FakeMenuEntry> menu_bar;
  std::map<std::string, std::unique_ptr<FakeWindow>> windows;
  std::set<std::string> embedded{"index.html", "docs/quick-start.html", "docs/release-notes.html"};
  std::string app_version = "1.0.4";
};

}  // namespace qj::testing
