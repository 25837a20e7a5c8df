// The recent-files list kept in recents.json and the File > Recent slots that show it.
#include "src/commands/recents.hpp"

#include <algorithm>

#include "src/commands/app_data.hpp"
#include "src/commands/atomic_write.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/kept_json.hpp"
#include "src/commands/utf8.hpp"

namespace qj {

namespace {

// Holds a JSON array of path strings, newest first, and is rewritten whole on each push.
constexpr const char* kRecentsFile = "recents.json";
// Also the stem of the slot ids, which update_recents_menu builds as "file/recent/0" up to
// "file/recent/9".
constexpr std::string_view kRecentSubmenuId = "file/recent";
// Shown in slots past the end of the list, which are also disabled.
constexpr std::string_view kEmptySlotText = "(empty)";
constexpr char32_t kEllipsis = 0x2026;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Only the first two bytes are checked, an ASCII letter and a colon, so "c:name" counts as a drive
// prefix too.
bool is_drive_prefix(std::string_view part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// The path's last normal component, as a path reader of either system sees it: a drive ("C:")
// or share ("\\server\share") prefix is not a name, "." parts and repeated or trailing
// separators are skipped; empty when the path ends in a root or in "..".
std::string_view last_name_component(std::string_view path) {
  // Trace: "\\srv\share\a\b.txt" drops "\\", then "srv\" and "share\", leaving "a\b.txt", whose
  // last part is "b.txt"; "C:\dir\" gives "dir"; "/x/.." gives empty.
  std::string_view rest = path;
  if (rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1])) {
    // \\server\share: both parts belong to the prefix.
    rest.remove_prefix(2);
    for (int part = 0; part < 2 && !rest.empty(); ++part) {
      const std::size_t end = rest.find_first_of("/\\");
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  } else if (is_drive_prefix(rest)) {
    rest.remove_prefix(2);
  }
  std::string_view last;
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, end);
    // Empty parts come from repeated or trailing separators; ".." is kept so that a path ending in
    // it yields empty below, while "a/../b" still yields "b".
    if (!part.empty() && part != ".") last = part;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return last == ".." ? std::string_view() : last;
}

// The text is set first; if that fails, the enabled state is left as it was.
std::expected<void, std::string> set_slot(MenuEntry& slot, const std::string& text, bool enabled) {
  if (auto set = slot.set_text(text); !set) return set;
  return slot.set_enabled(enabled);
}

}  // namespace

// One non-string element empties the whole list rather than dropping only itself.
std::vector<std::string> load_recent_list(const std::filesystem::path& folder) {
  const auto value = read_kept_json(folder / kRecentsFile);
  if (!value || !value->is_array()) return {};
  std::vector<std::string> list;
  list.reserve(value->size());
  for (const nlohmann::json& entry : *value) {
    if (!entry.is_string()) return {};
    list.push_back(entry.get<std::string>());
  }
  return list;
}

std::vector<std::string> keep_existing_paths(std::vector<std::string> list) {
  std::erase_if(list, [](const std::string& path) { return !entry_exists(path); });
  return list;
}

std::vector<std::string> load_startup_recents(const std::filesystem::path& folder) {
  return keep_existing_paths(load_recent_list(folder));
}

// Byte equality only, so "/a/b" and "/a//b" stay distinct entries.
void drop_equal_paths(std::vector<std::string>& list, std::string_view path) {
  std::erase(list, path);
}

// Reads the unfiltered list, so vanished paths keep their places until pushed past the tenth.
// Trace: [b, a, c] with a pushed becomes [a, b, c]. A malformed file reads as empty and is
// replaced by a one-entry list.
std::expected<void, std::string> push_recent_entry(const std::filesystem::path& folder,
                                                   const std::string& path) {
  std::vector<std::string> list = load_recent_list(folder);
  drop_equal_paths(list, path);
  list.insert(list.begin(), path);
  if (list.size() > kMaxRecents) list.resize(kMaxRecents);
  const auto text = dump_kept_json(nlohmann::json(list));
  if (!text) return std::unexpected("serialize: " + text.error());
  return atomic_write(folder / kRecentsFile, text_bytes(*text), "json.tmp");
}

// Falls back to the whole path when there is no name or the name is not valid UTF-8; its bad bytes
// then become U+FFFD. Trace: a 70-scalar name becomes "…" plus its last 59 scalars, 60 in all.
std::string recent_menu_label(std::string_view path) {
  std::string_view name = last_name_component(path);
  if (name.empty() || !is_valid_utf8(name)) name = path;
  std::vector<char32_t> chars = decode_utf8_lossy(name);
  if (chars.size() <= kMaxRecentLabelChars) return encode_utf8(chars);
  std::vector<char32_t> label{kEllipsis};
  // Reached only with more than 60 values, so stepping back 59 stays inside the vector.
  label.insert(label.end(), chars.end() - (kMaxRecentLabelChars - 1), chars.end());
  return encode_utf8(label);
}

// Null entries and non-submenus are skipped without descending; a submenu whose children cannot be
// read is skipped too.
MenuEntry* find_recent_submenu(const std::vector<MenuEntry*>& items) {
  for (MenuEntry* item : items) {
    if (item == nullptr || item->kind() != MenuEntry::Kind::Submenu) continue;
    if (item->id() == kRecentSubmenuId) return item;
    const auto children = item->items();
    if (!children) continue;
    if (MenuEntry* found = find_recent_submenu(*children)) return found;
  }
  return nullptr;
}

// The broadcast carries the list filtered by existence, not the stored one, so the page does not
// see vanished paths that recents.json still keeps.
std::expected<void, std::string> push_recent(HostServices& host, const std::string& path) {
  const auto folder = create_app_data_dir(host);
  if (!folder) return std::unexpected(folder.error());
  if (auto pushed = push_recent_entry(*folder, path); !pushed) return pushed;
  host.broadcast("recents-loaded", load_startup_recents(*folder));
  return {};
}

// Does not create the folder; an unresolvable folder or unreadable file gives an empty list, never
// an error.
std::vector<std::string> load_recents(HostServices& host) {
  const auto folder = host.app_data_dir();
  if (!folder) return {};
  return load_startup_recents(*folder);
}

std::expected<void, std::string> update_recents_menu(HostServices& host,
                                                     const std::vector<std::string>& paths) {
  MenuEntry* menu = host.menu();
  if (menu == nullptr) return std::unexpected(std::string("menu not set"));
  const auto items = menu->items();
  if (!items) return std::unexpected(items.error());
  MenuEntry* recent = find_recent_submenu(*items);
  if (recent == nullptr) return std::unexpected(std::string("Recent submenu not found"));
  // Paths past the tenth are ignored. A slot missing from the submenu or not a plain item is
  // skipped; the first failing update stops the loop with earlier slots already changed.
  for (std::size_t slot = 0; slot < kMaxRecents; ++slot) {
    const std::string id = std::string(kRecentSubmenuId) + "/" + std::to_string(slot);
    const auto slots = recent->items();
    if (!slots) continue;
    const auto found = std::ranges::find_if(
        *slots, [&id](const MenuEntry* item) { return item != nullptr && item->id() == id; });
    if (found == slots->end() || (*found)->kind() != MenuEntry::Kind::Plain) continue;
    const auto set = slot < paths.size() ? set_slot(**found, recent_menu_label(paths[slot]), true)
                                         : set_slot(**found, std::string(kEmptySlotText), false);
    if (!set) return set;
  }
  return {};
}

}  // namespace qj
