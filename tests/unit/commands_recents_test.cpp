// The recent list in recents.json, the "recents-loaded" broadcast and the Recent menu slots.
#include <gtest/gtest.h>

#include <ostream>

#include "src/commands/kept_json.hpp"
#include "src/commands/recents.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;
using Kind = MenuEntry::Kind;
using List = std::vector<std::string>;

// Builds stem0 … stem(count-1), for example "p0" to "p9".
List numbered(const std::string& stem, int count) {
  List list;
  for (int i = 0; i < count; ++i) list.push_back(stem + std::to_string(i));
  return list;
}

// Builds the expected file text with the same kept-JSON dumper the code writes with.
std::string pretty(const List& list) { return *dump_kept_json(nlohmann::json(list)); }

struct PushCase {
  const char* name;
  // kept is the text of recents.json before the push; empty means no file.
  std::string kept;  // recents.json before the push; empty: no file
  std::string pushed;
  List after;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class PushRecent : public ::testing::TestWithParam<PushCase> {};

// After each push the file holds exactly the expected list, and no recents.json.tmp is left
// behind.
TEST_P(PushRecent, RewritesTheKeptList) {
  const PushCase& c = GetParam();
  const TempDir dir;
  if (!c.kept.empty()) write_text(dir / "recents.json", c.kept);
  FakeHost host(dir.path());

  ASSERT_EQ(outcome(push_recent(host, c.pushed)), "ok");

  EXPECT_EQ(read_text(dir / "recents.json"), pretty(c.after));
  EXPECT_FALSE(std::filesystem::exists(dir / "recents.json.tmp"));
}

// Keeps the first keep entries and puts front before them. With keep 9 the result has ten entries.
List with_front(const std::string& front, List rest, std::size_t keep) {
  rest.resize(std::min(rest.size(), keep));
  rest.insert(rest.begin(), front);
  return rest;
}

// The list is capped at the new path plus nine older ones, even when the file was hand-edited to
// hold more. Every earlier copy of the pushed path is dropped. Paths are compared exactly, so
// letter case and separators matter. A file that is not an array of strings, or is cut short, is
// read as an empty list.
INSTANTIATE_TEST_SUITE_P(
    Lists, PushRecent,
    ::testing::Values(PushCase{"first_push", "", "/d/a.qjcfg", {"/d/a.qjcfg"}},
                      PushCase{"moves_fourth_to_front",
                               pretty({"a", "b", "c", "d", "e"}),
                               "d",
                               {"d", "a", "b", "c", "e"}},
                      PushCase{"already_first_same_content", pretty({"a", "b"}), "a", {"a", "b"}},
                      PushCase{"eleventh_drops_oldest", pretty(numbered("p", 10)), "new",
                               with_front("new", numbered("p", 10), 9)},
                      PushCase{"hand_edited_fifteen_keeps_nine", pretty(numbered("p", 15)), "new",
                               with_front("new", numbered("p", 15), 9)},
                      PushCase{"letter_case_and_separators_count",
                               pretty({"C:\\Docs\\A.qjcfg"}),
                               "c:/docs/a.qjcfg",
                               {"c:/docs/a.qjcfg", "C:\\Docs\\A.qjcfg"}},
                      PushCase{"every_copy_dropped", pretty({"a", "b", "a"}), "a", {"a", "b"}},
                      PushCase{"number_in_array_reads_empty", R"(["a", 1])", "x", {"x"}},
                      PushCase{"cut_short_reads_empty", R"(["a", )", "x", {"x"}},
                      PushCase{"object_reads_empty", R"({"a": "b"})", "x", {"x"}}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// The later push comes first. Backslashes are escaped in the JSON, while non-ASCII text is written
// as it is.
TEST(PushRecent, WritesPrettyJsonWithEscapedBackslashes) {
  const TempDir dir;
  FakeHost host(dir.path());
  ASSERT_EQ(outcome(push_recent(host, "C:\\Docs\\plant.qjcfg")), "ok");
  ASSERT_EQ(outcome(push_recent(host, "/srv/Zürich.qjcfg")), "ok");
  EXPECT_EQ(read_text(dir / "recents.json"),
            "[\n  \"/srv/Zürich.qjcfg\",\n  \"C:\\\\Docs\\\\plant.qjcfg\"\n]");
}

// The file keeps every path, but the single "recents-loaded" broadcast and both loaders keep only
// paths that exist, folders included. The pushed path was never saved, so it is filtered out too.
TEST(PushRecent, BroadcastsOnlyExistingPathsWhileTheFileKeepsTheRest) {
  const TempDir dir;
  const std::string existing = (dir / "here.qjcfg").string();
  const std::string folder = (dir / "docs").string();
  const std::string gone = (dir / "gone.qjcfg").string();
  write_text(existing, "x");
  std::filesystem::create_directory(folder);
  write_text(dir / "recents.json", pretty({existing, gone, folder}));
  FakeHost host(dir.path());

  const std::string pushed = (dir / "never-saved.qjcfg").string();
  ASSERT_EQ(outcome(push_recent(host, pushed)), "ok");

  EXPECT_EQ(read_text(dir / "recents.json"), pretty({pushed, existing, gone, folder}));
  ASSERT_EQ(host.broadcasts.size(), 1U);
  EXPECT_EQ(host.broadcasts[0].first, "recents-loaded");
  EXPECT_EQ(host.broadcasts[0].second, nlohmann::json(List{existing, folder}));
  EXPECT_EQ(load_recents(host), (List{existing, folder}));
  EXPECT_EQ(load_startup_recents(dir.path()), (List{existing, folder}));
  // An embedded NUL must not make a path stand for the shorter one before it.
  EXPECT_TRUE(keep_existing_paths({existing + std::string(1, '\0')}).empty());
}

// The folder is created together with all its missing parents.
TEST(PushRecent, CreatesTheAppDataFolderWithItsParents) {
  const TempDir dir;
  FakeHost host(dir / "a" / "b" / "app");
  ASSERT_EQ(outcome(push_recent(host, "x")), "ok");
  EXPECT_EQ(read_text(dir / "a" / "b" / "app" / "recents.json"), pretty({"x"}));
}

// None of the three failure modes broadcasts anything. A blocked folder creation gives the bare OS
// text, while a failed rename is prefixed "rename" and removes its temporary file.
TEST(PushRecent, FailuresBroadcastNothing) {
  const TempDir dir;
  {
    FakeHost host(dir.path());
    host.lookup_error = "no data folder";
    EXPECT_EQ(outcome(push_recent(host, "x")), "no data folder");
    EXPECT_TRUE(host.broadcasts.empty());
  }
  {
    // A file where the app data folder should be: the OS text alone.
    write_text(dir / "file", "");
    FakeHost host(dir / "file" / "app");
    EXPECT_EQ(outcome(push_recent(host, "x")), "Not a directory (os error 20)");
    EXPECT_TRUE(host.broadcasts.empty());
  }
  {
    // recents.json is a non-empty folder, so the rename over it fails.
    std::filesystem::create_directories(dir / "recents.json" / "inside");
    FakeHost host(dir.path());
    EXPECT_EQ(outcome(push_recent(host, "x")), "rename: Is a directory (os error 21)");
    EXPECT_TRUE(host.broadcasts.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "recents.json.tmp"));
  }
}

// Loading does not create the app data folder. A lookup failure gives an empty list.
TEST(LoadRecents, NeverFailsAndCreatesNothing) {
  const TempDir dir;
  FakeHost host(dir / "app");
  EXPECT_TRUE(load_recents(host).empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "app"));
  host.lookup_error = "no data folder";
  EXPECT_TRUE(load_recents(host).empty());
}

// The raw loader returns all 13 entries, including the repeated "p0". Capping and removing
// duplicates happen only when pushing.
TEST(LoadRecentList, ReadsWithoutCappingOrDeduplicating) {
  const TempDir dir;
  List kept = numbered("p", 12);
  kept.emplace_back("p0");
  write_text(dir / "recents.json", pretty(kept));
  EXPECT_EQ(load_recent_list(dir.path()), kept);
}

// ---- the Recent menu ----

FakeMenuEntry& recent_of(FakeHost& host) { return *host.menu_bar->children[0]->children[2]; }

class UpdateRecentsMenu : public ::testing::TestWithParam<int> {};

// The first slot is enabled beforehand, so the test sees the call overwrite it. Each slot shows
// only the file name. With 12 paths only the first ten fill slots, and unused slots read "(empty)"
// and are disabled.
TEST_P(UpdateRecentsMenu, FillsTheTenSlotsInOrder) {
  const int count = GetParam();
  FakeHost host("/unused");
  host.menu_bar = standard_menu_bar();
  recent_of(host).children[0]->enabled = true;  // a stale state the call must overwrite

  ASSERT_EQ(outcome(update_recents_menu(host, numbered("/d/file", count))), "ok");

  const FakeMenuEntry& recent = recent_of(host);
  ASSERT_EQ(recent.children.size(), 10U);
  for (int slot = 0; slot < 10; ++slot) {
    const FakeMenuEntry& item = *recent.children[static_cast<std::size_t>(slot)];
    if (slot < count) {
      EXPECT_EQ(item.text, "file" + std::to_string(slot));
      EXPECT_TRUE(item.enabled) << slot;
    } else {
      EXPECT_EQ(item.text, "(empty)");
      EXPECT_FALSE(item.enabled) << slot;
    }
  }
}

// 0, 2 and 12 cover no paths, a partial fill and more paths than slots.
INSTANTIATE_TEST_SUITE_P(PathCounts, UpdateRecentsMenu, ::testing::Values(0, 2, 12));

// A missing menu bar fails first. An entry with the id "file/recent" that is not a submenu does
// not count as the Recent submenu.
TEST(UpdateRecentsMenuFailures, MenuNotSetAndNoRecentSubmenu) {
  FakeHost host("/unused");
  EXPECT_EQ(outcome(update_recents_menu(host, {"a"})), "menu not set");

  host.menu_bar = std::make_unique<FakeMenuEntry>("", Kind::Submenu);
  FakeMenuEntry& file = host.menu_bar->add("", Kind::Submenu, "File");
  file.add("file/recent", Kind::Plain);  // not a submenu
  EXPECT_EQ(outcome(update_recents_menu(host, {"a"})), "Recent submenu not found");
}

// The search goes depth-first in child order. A submenu whose items cannot be listed is skipped
// whole, so the match inside "broken" is ignored. The deep match under "outer" is found before the
// later top-level one, and only the first match is filled.
TEST(UpdateRecentsMenuSearch, DepthFirstSkippingUnlistableSubmenus) {
  FakeHost host("/unused");
  host.menu_bar = std::make_unique<FakeMenuEntry>("", Kind::Submenu);
  FakeMenuEntry& broken = host.menu_bar->add("", Kind::Submenu);
  broken.add("file/recent", Kind::Submenu).add("file/recent/0", Kind::Plain);
  broken.fail_items = true;
  FakeMenuEntry& outer = host.menu_bar->add("", Kind::Submenu);
  FakeMenuEntry& deep = outer.add("deeper", Kind::Submenu).add("file/recent", Kind::Submenu);
  deep.add("file/recent/0", Kind::Plain);
  FakeMenuEntry& later = host.menu_bar->add("file/recent", Kind::Submenu);
  later.add("file/recent/0", Kind::Plain);

  ASSERT_EQ(outcome(update_recents_menu(host, {"/d/found.qjcfg"})), "ok");

  EXPECT_EQ(deep.children[0]->text, "found.qjcfg");
  EXPECT_EQ(later.children[0]->text, "");
  EXPECT_EQ(broken.children[0]->children[0]->text, "");
}

// Slots are found by their id "file/recent/N", not by position. Missing slot 1 is skipped, and
// non-plain slot 2 keeps "sep". Slot 3, now at index 2, gets "f3" rather than "f2". The failure at
// slot 5 stops the update, so slot 6 keeps its "(empty)" disabled state.
TEST(UpdateRecentsMenuSlots, SkipsMissingOrNonPlainSlotsAndStopsAtTheFirstFailure) {
  FakeHost host("/unused");
  host.menu_bar = standard_menu_bar();
  FakeMenuEntry& recent = recent_of(host);
  recent.children.erase(recent.children.begin() + 1);  // no slot 1
  recent.children[1] = std::make_unique<FakeMenuEntry>("file/recent/2", Kind::Other, "sep");
  recent.children[4]->fail_set_text = true;  // slot 5

  EXPECT_EQ(outcome(update_recents_menu(host, numbered("f", 10))),
            "cannot set text of file/recent/5");

  EXPECT_EQ(recent.children[0]->text, "f0");
  EXPECT_EQ(recent.children[1]->text, "sep");
  EXPECT_EQ(recent.children[2]->text, "f3");
  EXPECT_EQ(recent.children[3]->text, "f4");
  EXPECT_EQ(recent.children[5]->text, "(empty)");  // slot 6 keeps its old state
  EXPECT_FALSE(recent.children[5]->enabled);
}

struct LabelCase {
  const char* name;
  std::string path;
  std::string label;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class RecentMenuLabel : public ::testing::TestWithParam<LabelCase> {};

// The label is the part after the last "/" or "\". Above 60 characters, it keeps the last 59
// behind "…". Characters are counted rather than bytes, so 60 "ж" (120 bytes) stay whole. A path
// with no name (a root, "..", or empty) is shown whole and cut the same way. For example, the
// 64-character long root keeps kName60.substr(3) plus "\s", which is 59 characters. Invalid UTF-8
// shows the whole path with the bad byte replaced by U+FFFD.
TEST_P(RecentMenuLabel, ShowsTheFileNameCutTo60Characters) {
  EXPECT_EQ(recent_menu_label(GetParam().path), GetParam().label);
}

std::string repeat(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// Exactly 60 ASCII characters, the longest name shown uncut.
const std::string kName60 = repeat("abcdefghij", 6);
// 60 two-byte characters, to check that the limit counts characters, not bytes.
const std::string kCyrillic60 = repeat("ж", 60);

INSTANTIATE_TEST_SUITE_P(
    Paths, RecentMenuLabel,
    ::testing::Values(
        LabelCase{"backslashes", "C:\\Data\\plant.qjcfg", "plant.qjcfg"},
        LabelCase{"slashes", "C:/Data/plant.qjcfg", "plant.qjcfg"},
        LabelCase{"posix", "/home/u/plant.qjcfg", "plant.qjcfg"},
        LabelCase{"mixed", "C:\\Data/sub\\plant.qjcfg", "plant.qjcfg"},
        LabelCase{"sixty_chars_whole", "C:\\d\\" + kName60, kName60},
        LabelCase{"sixty_one_chars_cut", "/d/x" + kName60, "…" + kName60.substr(1)},
        LabelCase{"sixty_non_latin_whole", "/d/" + kCyrillic60, kCyrillic60},
        LabelCase{"sixty_one_non_latin_cut", "/d/" + repeat("ж", 61), "…" + repeat("ж", 59)},
        LabelCase{"drive_root", "C:\\", "C:\\"}, LabelCase{"posix_root", "/", "/"},
        LabelCase{"share_root", "\\\\server\\share\\", "\\\\server\\share\\"},
        LabelCase{"parent", "C:\\Data\\..", "C:\\Data\\.."},
        LabelCase{"long_root_is_cut_too", "\\\\" + kName60 + "\\s",
                  "…" + kName60.substr(3) + "\\s"},
        LabelCase{"empty", "", ""},
        LabelCase{"invalid_utf8_name_shows_whole_path", "/d/a\xFF", "/d/a\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qj
