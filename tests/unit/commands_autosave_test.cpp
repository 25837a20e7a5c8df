// The autosave pair: writing, the meta reading rules, broken-pair clean-up and clearing.
#include <gtest/gtest.h>

#include <ostream>

#include "src/commands/autosave.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;

const std::vector<std::uint8_t> kOneByte{1};

TEST(WriteAutosave, ThenReadReturnsTheSameSnapshot) {
  const TempDir dir;
  FakeHost host(dir / "app");
  const std::vector<std::uint8_t> bytes{0, 1, 254, 255};
  const std::uint64_t before = unix_millis(system_now());

  ASSERT_EQ(outcome(write_autosave(host, bytes, "qjcfg")), "ok");

  const auto snapshot = read_autosave(host);
  if (!snapshot) GTEST_FAIL() << "no snapshot";
  EXPECT_EQ(snapshot->bytes, bytes);
  EXPECT_EQ(snapshot->kind, "qjcfg");
  EXPECT_GE(snapshot->timestamp, before);
  EXPECT_LE(snapshot->timestamp, unix_millis(system_now()));
  EXPECT_EQ(folder_names(dir / "app"),
            (std::set<std::string>{"autosave.bin", "autosave.meta.json"}));
}

TEST(WriteAutosaveFiles, WritesTheMetaWithKindFirst) {
  const TempDir dir;
  ASSERT_EQ(outcome(write_autosave_files(dir.path(), {}, "",
                                         [] { return at_millis(1'755'771'234'005); })),
            "ok");
  EXPECT_EQ(read_text(dir / "autosave.meta.json"),
            "{\n  \"kind\": \"\",\n  \"timestamp\": 1755771234005\n}");
  const auto snapshot = read_autosave_files(dir.path());
  if (!snapshot) GTEST_FAIL() << "no snapshot";
  EXPECT_TRUE(snapshot->bytes.empty());
  EXPECT_EQ(snapshot->kind, "");
}

TEST(WriteAutosaveFiles, ClockBeforeTheEpochWritesZero) {
  const TempDir dir;
  ASSERT_EQ(
      outcome(write_autosave_files(dir.path(), kOneByte, "json", [] { return at_millis(-1500); })),
      "ok");
  EXPECT_EQ(read_text(dir / "autosave.meta.json"),
            "{\n  \"kind\": \"json\",\n  \"timestamp\": 0\n}");
}

TEST(WriteAutosaveFiles, FailedBytesWriteLeavesTheMetaAlone) {
  const TempDir dir;
  write_text(dir / "autosave.meta.json", "[\"qjcfg\", 1]");
  std::filesystem::create_directory(dir / "autosave.bin.tmp");
  EXPECT_EQ(outcome(write_autosave_files(dir.path(), kOneByte, "qjcfg")),
            "write tmp: Is a directory (os error 21)");
  EXPECT_EQ(read_text(dir / "autosave.meta.json"), "[\"qjcfg\", 1]");
}

struct MetaCase {
  const char* name;
  std::string meta;
  bool valid;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MetaCase& c, std::ostream* os) { *os << c.name; }

class AutosaveMetaShapes : public ::testing::TestWithParam<MetaCase> {};

TEST_P(AutosaveMetaShapes, ValidPairIsKeptBrokenPairIsRemoved) {
  const MetaCase& c = GetParam();
  const TempDir dir;
  write_text(dir / "autosave.bin", "doc");
  write_text(dir / "autosave.meta.json", c.meta);

  const auto snapshot = read_autosave_files(dir.path());

  EXPECT_EQ(snapshot.has_value(), c.valid);
  EXPECT_EQ(std::filesystem::exists(dir / "autosave.bin"), c.valid);
  EXPECT_EQ(std::filesystem::exists(dir / "autosave.meta.json"), c.valid);
  if (snapshot) {
    EXPECT_EQ(snapshot->bytes, (std::vector<std::uint8_t>{'d', 'o', 'c'}));
    EXPECT_EQ(snapshot->kind, "qjcfg");
    EXPECT_EQ(snapshot->timestamp, 42U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AutosaveMetaShapes,
    ::testing::Values(
        MetaCase{"object", R"({"kind": "qjcfg", "timestamp": 42})", true},
        MetaCase{"members_reversed", R"({"timestamp": 42, "kind": "qjcfg"})", true},
        MetaCase{"extra_member", R"({"kind": "qjcfg", "timestamp": 42, "note": [1]})", true},
        MetaCase{"array_form", R"(["qjcfg", 42])", true},
        MetaCase{"negative", R"({"kind": "qjcfg", "timestamp": -1})", false},
        MetaCase{"fraction", R"({"kind": "qjcfg", "timestamp": 1.5})", false},
        MetaCase{"exponent", R"({"kind": "qjcfg", "timestamp": 4.2e1})", false},
        MetaCase{"above_u64", R"({"kind": "qjcfg", "timestamp": 18446744073709551616})", false},
        MetaCase{"string_timestamp", R"({"kind": "qjcfg", "timestamp": "42"})", false},
        MetaCase{"missing_kind", R"({"timestamp": 42})", false},
        MetaCase{"kind_not_text", R"({"kind": 1, "timestamp": 42})", false},
        MetaCase{"duplicate_member", R"({"kind": "qjcfg", "kind": "json", "timestamp": 42})",
                 false},
        MetaCase{"array_reversed", R"([42, "qjcfg"])", false},
        MetaCase{"array_of_three", R"(["qjcfg", 42, 1])", false},
        MetaCase{"trailing_text", R"(["qjcfg", 42] x)", false},
        MetaCase{"nul_padded", std::string(R"(["qjcfg", 42])") + std::string(4, '\0'), false},
        MetaCase{"empty", "", false}),
    [](const ::testing::TestParamInfo<MetaCase>& info) { return std::string(info.param.name); });

TEST(ReadAutosaveMeta, AcceptsTheWholeUnsignedRange) {
  const auto meta = read_autosave_meta(R"(["k", 18446744073709551615])");
  if (!meta) GTEST_FAIL() << "meta rejected";
  EXPECT_EQ(meta->timestamp, UINT64_MAX);
}

TEST(ReadAutosaveFiles, OrphansAndUnreadableFilesAreRemoved) {
  const TempDir dir;
  write_text(dir / "autosave.meta.json", R"(["qjcfg", 1])");
  EXPECT_FALSE(read_autosave_files(dir.path()).has_value());
  EXPECT_TRUE(folder_names(dir.path()).empty());

  write_text(dir / "autosave.bin", "doc");
  EXPECT_FALSE(read_autosave_files(dir.path()).has_value());
  EXPECT_TRUE(folder_names(dir.path()).empty());

  // A folder in place of autosave.bin cannot be read; the meta goes, the folder stays.
  std::filesystem::create_directory(dir / "autosave.bin");
  write_text(dir / "autosave.meta.json", R"(["qjcfg", 1])");
  EXPECT_FALSE(read_autosave_files(dir.path()).has_value());
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"autosave.bin"});
}

TEST(ReadAutosave, NothingThereOrNoFolderGivesNullAndCreatesNothing) {
  const TempDir dir;
  FakeHost host(dir / "app");
  EXPECT_FALSE(read_autosave(host).has_value());
  EXPECT_FALSE(std::filesystem::exists(dir / "app"));
  host.lookup_error = "no data folder";
  EXPECT_FALSE(read_autosave(host).has_value());
}

TEST(ClearAutosave, RemovesThePairAndSucceedsWhenAbsent) {
  const TempDir dir;
  FakeHost host(dir.path());
  write_text(dir / "autosave.bin", "doc");
  write_text(dir / "autosave.meta.json", "{}");
  EXPECT_EQ(outcome(clear_autosave(host)), "ok");
  EXPECT_TRUE(folder_names(dir.path()).empty());
  EXPECT_EQ(outcome(clear_autosave(host)), "ok");

  host.lookup_error = "no data folder";
  EXPECT_EQ(outcome(clear_autosave(host)), "no data folder");
}

TEST(ClearAutosave, BinThatCannotBeRemovedStopsBeforeTheMeta) {
  const TempDir dir;
  FakeHost host(dir.path());
  std::filesystem::create_directories(dir / "autosave.bin" / "inside");
  write_text(dir / "autosave.meta.json", "{}");
  EXPECT_EQ(outcome(clear_autosave(host)), "remove bin: Is a directory (os error 21)");
  EXPECT_TRUE(std::filesystem::exists(dir / "autosave.meta.json"));
}

TEST(SerializeAutosaveSnapshot, MembersInOrderBytesKindTimestamp) {
  const AutosaveSnapshot snapshot{.bytes = {1, 255}, .kind = "qjcfg", .timestamp = 7};
  EXPECT_EQ(serialize_autosave_snapshot(snapshot).dump(),
            R"({"bytes":[1,255],"kind":"qjcfg","timestamp":7})");
}

}  // namespace
}  // namespace qj
