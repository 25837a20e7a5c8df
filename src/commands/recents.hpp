// The recent-files list kept in recents.json and the File > Recent slots that show it.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands/host_services.hpp"

namespace qj {

inline constexpr std::size_t kMaxRecents = 10;
inline constexpr std::size_t kMaxRecentLabelChars = 60;

// recents.json of the folder; missing, unreadable or malformed (anything but an array of
// strings) reads as empty. Not capped, not deduplicated, not filtered.
std::vector<std::string> load_recent_list(const std::filesystem::path& folder);

// The entries whose paths exist (files or folders, links followed), in their order.
std::vector<std::string> keep_existing_paths(std::vector<std::string> list);

// The list the setup hook broadcasts: load_recent_list, then keep_existing_paths.
std::vector<std::string> load_startup_recents(const std::filesystem::path& folder);

// Removes every entry byte-equal to `path`.
void drop_equal_paths(std::vector<std::string>& list, std::string_view path);

// Puts `path` first, drops its older copies, keeps ten and rewrites recents.json.
std::expected<void, std::string> push_recent_entry(const std::filesystem::path& folder,
                                                   const std::string& path);

// The file name (or the whole path when there is none), cut to "…" and the last 59 characters
// when longer than 60 Unicode scalar values.
std::string recent_menu_label(std::string_view path);

// Depth-first, in menu order: the submenu with id "file/recent", or nullptr.
MenuEntry* find_recent_submenu(const std::vector<MenuEntry*>& items);

// Commands.
std::expected<void, std::string> push_recent(HostServices& host, const std::string& path);
std::vector<std::string> load_recents(HostServices& host);
std::expected<void, std::string> update_recents_menu(HostServices& host,
                                                     const std::vector<std::string>& paths);

}  // namespace qj
