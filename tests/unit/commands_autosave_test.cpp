// The autosave pair: writing, the meta reading rules, broken-pair clean-up and clearing.
#include <gtest/gtest.h>

#include <ostream>

#include "src/commands/autosave.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;

// A one-byte payload for cases where the content does not matter.
const std::vector<std::uint8_t> kOneByte{1};

// The snapshot's timestamp is bracketed between clock readings taken before and after the call, so
// the test does not depend on the exact time. The "app" folder does not exist beforehand, so the
// write creates it. Listing it afterwards shows that only the pair remains and no temporary file
// is left.
TEST(WriteAutosave, ThenReadReturnsTheSameSnapshot) {
  const TempDir dir;
  FakeHost host(dir / "app");
  const std::vector<std::uint8_t> bytes{0, 1, 254, 255};
  const std::uint64_t before = unix_millis(system_now());

  ASSERT_EQ(outcome(write_autosave(host, bytes, "qjcfg")), "ok");

  const auto snapshot = read_autosave(host);
  // GTEST_FAIL returns from the test, so the dereferences below only run when a snapshot exists.
  if (!snapshot) GTEST_FAIL() << "no snapshot";
  EXPECT_EQ(snapshot->bytes, bytes);
  EXPECT_EQ(snapshot->kind, "qjcfg");
  EXPECT_GE(snapshot->timestamp, before);
  EXPECT_LE(snapshot->timestamp, unix_millis(system_now()));
  EXPECT_EQ(folder_names(dir / "app"),
            (std::set<std::string>{"autosave.bin", "autosave.meta.json"}));
}

// The injected clock fixes the timestamp, so the exact text can be compared. It pins the member
// order (kind, timestamp, size, crc32) and the two-space indent. Empty bytes give size 0 and crc32
// 0, and an empty kind still reads back as "".
TEST(WriteAutosaveFiles, WritesTheMetaWithKindFirst) {
  const TempDir dir;
  ASSERT_EQ(outcome(write_autosave_files(dir.path(), {}, "",
                                         [] { return at_millis(1'755'771'234'005); })),
            "ok");
  EXPECT_EQ(read_text(dir / "autosave.meta.json"),
            "{\n  \"kind\": \"\",\n  \"timestamp\": 1755771234005,\n  \"size\": 0,\n  "
            "\"crc32\": 0\n}");
  const auto snapshot = read_autosave_files(dir.path());
  if (!snapshot) GTEST_FAIL() << "no snapshot";
  EXPECT_TRUE(snapshot->bytes.empty());
  EXPECT_EQ(snapshot->kind, "");
}

// A clock 1.5 s before the epoch is written as 0 rather than wrapping to a huge unsigned value.
TEST(WriteAutosaveFiles, ClockBeforeTheEpochWritesZero) {
  const TempDir dir;
  ASSERT_EQ(
      outcome(write_autosave_files(dir.path(), kOneByte, "json", [] { return at_millis(-1500); })),
      "ok");
  EXPECT_EQ(read_text(dir / "autosave.meta.json"),
            "{\n  \"kind\": \"json\",\n  \"timestamp\": 0,\n  \"size\": 1,\n  \"crc32\": "
            "2768625435\n}");
}

// "doc" is 3 bytes, so size is 3. Its checksum is the value reused in kDocMeta below.
TEST(WriteAutosaveFiles, TheMetaNamesTheSizeAndChecksumOfTheBytes) {
  const TempDir dir;
  ASSERT_EQ(outcome(write_autosave_files(dir.path(), bytes_of("doc"), "qjcfg",
                                         [] { return at_millis(42); })),
            "ok");
  // The checksum is CRC-32 (the one of zlib and PNG).
  EXPECT_EQ(read_text(dir / "autosave.meta.json"),
            "{\n  \"kind\": \"qjcfg\",\n  \"timestamp\": 42,\n  \"size\": 3,\n  \"crc32\": "
            "2252471652\n}");
}

// A folder at autosave.bin.tmp makes the temporary write fail with error 21. The earlier meta
// stays byte for byte, so the meta is not touched until the bytes are written.
TEST(WriteAutosaveFiles, FailedBytesWriteLeavesTheMetaAlone) {
  const TempDir dir;
  write_text(dir / "autosave.meta.json", "[\"qjcfg\", 1]");
  std::filesystem::create_directory(dir / "autosave.bin.tmp");
  EXPECT_EQ(outcome(write_autosave_files(dir.path(), kOneByte, "qjcfg")),
            "write tmp: Is a directory (os error 21)");
  EXPECT_EQ(read_text(dir / "autosave.meta.json"), "[\"qjcfg\", 1]");
}

// valid means the pair is both offered and kept. Otherwise the read returns nothing and removes
// both files.
struct MetaCase {
  const char* name;
  std::string meta;
  bool valid;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MetaCase& c, std::ostream* os) { *os << c.name; }

class AutosaveMetaShapes : public ::testing::TestWithParam<MetaCase> {};

// Every valid shape names kind "qjcfg" and timestamp 42. None of these metas has a size or
// checksum, so the bytes "doc" are offered as they are.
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

// An object is accepted in any member order and with extra members, as is a two-element array of
// kind then timestamp. The timestamp must be a plain non-negative integer that fits in 64 bits,
// with no fraction or exponent. Duplicate members, a reversed or longer array, trailing text, NUL
// padding and an empty meta are rejected.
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

// The meta that names "doc" (3 bytes, CRC-32 2252471652).
const std::string kDocMeta =
    R"({"kind": "qjcfg", "timestamp": 42, "size": 3, "crc32": 2252471652})";

// In each field, null (or empty for meta) means that file is not created. left is the exact set of
// names in the folder after the read.
struct PairCase {
  const char* name;
  const char* bin;      // nullptr: absent
  const char* temp;     // autosave.bin.tmp, nullptr: absent
  std::string meta;     // empty: absent
  const char* offered;  // the bytes offered, nullptr: none
  std::set<std::string> left;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class AutosavePairRead : public ::testing::TestWithParam<PairCase> {};

// Each case lays out any combination of bytes, temporary bytes and meta, then reads once. It
// checks what is offered and which files remain.
TEST_P(AutosavePairRead, OffersOnlyBytesTheMetaDescribes) {
  const PairCase& c = GetParam();
  const TempDir dir;
  if (c.bin != nullptr) write_text(dir / "autosave.bin", c.bin);
  if (c.temp != nullptr) write_text(dir / "autosave.bin.tmp", c.temp);
  if (!c.meta.empty()) write_text(dir / "autosave.meta.json", c.meta);

  const auto snapshot = read_autosave_files(dir.path());

  EXPECT_EQ(snapshot.has_value(), c.offered != nullptr);
  // When bytes are offered, autosave.bin must hold them afterwards. A temporary file that matched
  // the meta has therefore been renamed into place.
  if (snapshot && c.offered != nullptr) {
    EXPECT_EQ(std::string(snapshot->bytes.begin(), snapshot->bytes.end()), c.offered);
    EXPECT_EQ(snapshot->kind, "qjcfg");
    EXPECT_EQ(snapshot->timestamp, 42U);
    // What was offered is the pair from now on.
    EXPECT_EQ(read_text(dir / "autosave.bin"), c.offered);
  }
  EXPECT_EQ(folder_names(dir.path()), c.left);
}

const std::set<std::string> kPair{"autosave.bin", "autosave.meta.json"};

// With a size-and-checksum meta, bytes are offered only when they match both exactly. Otherwise
// autosave.bin.tmp is tried, and if neither matches, the pair is removed. A meta with only one of
// size and checksum, or with a checksum above 32 bits or a size that is negative or text, counts
// as broken. In every case here the read either renames autosave.bin.tmp into place or leaves it
// as it is; it never deletes it.
INSTANTIATE_TEST_SUITE_P(
    Pairs, AutosavePairRead,
    ::testing::Values(
        PairCase{"described", "doc", nullptr, kDocMeta, "doc", kPair},
        PairCase{"other_size", "docs", nullptr, kDocMeta, nullptr, {}},
        PairCase{"other_bytes_of_that_size", "dog", nullptr, kDocMeta, nullptr, {}},
        // A write killed between its two renames: the meta already names the new bytes, which
        // still lie under their temporary name; the read finishes the write.
        PairCase{"described_bytes_not_yet_renamed", "dog", "doc", kDocMeta, "doc", kPair},
        PairCase{"first_bytes_not_yet_renamed", nullptr, "doc", kDocMeta, "doc", kPair},
        PairCase{"neither_described", "dog", "dot", kDocMeta, nullptr, {"autosave.bin.tmp"}},
        PairCase{"stale_temporary_beside_the_pair",
                 "doc",
                 "dog",
                 kDocMeta,
                 "doc",
                 {"autosave.bin", "autosave.bin.tmp", "autosave.meta.json"}},
        // Written before the meta named its bytes: such a meta was only ever left beside the
        // bytes it was written with, so they are offered as they are.
        PairCase{"earlier_format",
                 "dog",
                 "doc",
                 R"({"kind": "qjcfg", "timestamp": 42})",
                 "dog",
                 {"autosave.bin", "autosave.bin.tmp", "autosave.meta.json"}},
        PairCase{"earlier_format_without_bytes",
                 nullptr,
                 "doc",
                 R"({"kind": "qjcfg", "timestamp": 42})",
                 nullptr,
                 {"autosave.bin.tmp"}},
        PairCase{
            "orphan_bytes_beside_a_temporary", "doc", "doc", "", nullptr, {"autosave.bin.tmp"}},
        PairCase{"size_without_checksum",
                 "doc",
                 nullptr,
                 R"({"kind": "qjcfg", "timestamp": 42, "size": 3})",
                 nullptr,
                 {}},
        PairCase{"checksum_without_size",
                 "doc",
                 nullptr,
                 R"({"kind": "qjcfg", "timestamp": 42, "crc32": 2252471652})",
                 nullptr,
                 {}},
        PairCase{"checksum_above_32_bits",
                 "doc",
                 nullptr,
                 R"({"kind": "qjcfg", "timestamp": 42, "size": 3, "crc32": 4294967296})",
                 nullptr,
                 {}},
        PairCase{"negative_size",
                 "doc",
                 nullptr,
                 R"({"kind": "qjcfg", "timestamp": 42, "size": -3, "crc32": 2252471652})",
                 nullptr,
                 {}},
        PairCase{"size_as_text",
                 "doc",
                 nullptr,
                 R"({"kind": "qjcfg", "timestamp": 42, "size": "3", "crc32": 2252471652})",
                 nullptr,
                 {}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// 2^64-1 is accepted, while 2^64 is rejected in the "above_u64" case, so the bound is exact.
TEST(ReadAutosaveMeta, AcceptsTheWholeUnsignedRange) {
  const auto meta = read_autosave_meta(R"(["k", 18446744073709551615])");
  if (!meta) GTEST_FAIL() << "meta rejected";
  EXPECT_EQ(meta->timestamp, UINT64_MAX);
}

// The three steps share one folder. A meta alone is removed. Bytes beside a meta with no timestamp
// match still fail, because the meta has no size and checksum only in the earlier format... the
// bytes alone after the first step had no meta, so they are removed. A folder in place of the
// bytes leaves only that folder.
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

// Reading does not create the app data folder. A failed folder lookup gives no snapshot rather
// than an error.
TEST(ReadAutosave, NothingThereOrNoFolderGivesNullAndCreatesNothing) {
  const TempDir dir;
  FakeHost host(dir / "app");
  EXPECT_FALSE(read_autosave(host).has_value());
  EXPECT_FALSE(std::filesystem::exists(dir / "app"));
  host.lookup_error = "no data folder";
  EXPECT_FALSE(read_autosave(host).has_value());
}

// The meta's content "{}" does not matter, because clearing does not parse it. A second clear with
// nothing there still succeeds. A lookup failure is passed through as the outcome text.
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

// A non-empty folder at autosave.bin cannot be removed. Because the bin is removed first, the meta
// survives and the error is prefixed "remove bin".
TEST(ClearAutosave, BinThatCannotBeRemovedStopsBeforeTheMeta) {
  const TempDir dir;
  FakeHost host(dir.path());
  std::filesystem::create_directories(dir / "autosave.bin" / "inside");
  write_text(dir / "autosave.meta.json", "{}");
  EXPECT_EQ(outcome(clear_autosave(host)), "remove bin: Is a directory (os error 21)");
  EXPECT_TRUE(std::filesystem::exists(dir / "autosave.meta.json"));
}

// Bytes are serialized as an array of numbers, and dump() gives compact output with no spaces.
TEST(SerializeAutosaveSnapshot, MembersInOrderBytesKindTimestamp) {
  const AutosaveSnapshot snapshot{.bytes = {1, 255}, .kind = "qjcfg", .timestamp = 7};
  EXPECT_EQ(serialize_autosave_snapshot(snapshot).dump(),
            R"({"bytes":[1,255],"kind":"qjcfg","timestamp":7})");
}

}  // namespace
}  // namespace qj
