// Temporary sibling names, atomic_write and the three document commands.
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include "src/commands/atomic_write.hpp"
#include "src/commands/documents.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;

// One expected temporary name per target path and default extension.
struct SiblingCase {
  std::string target;
  std::string default_extension;
  std::string sibling;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SiblingCase& c, std::ostream* os) { *os << c.target; }

class SiblingName : public ::testing::TestWithParam<SiblingCase> {};

// Composes document_temp_extension and temp_sibling_path the way the document writers do.
TEST_P(SiblingName, ReplacesTheExtensionInTheTargetsFolder) {
  const SiblingCase& c = GetParam();
  EXPECT_EQ(temp_sibling_path(c.target, document_temp_extension(c.target, c.default_extension)),
            c.sibling);
}

// Dots in folder names ("v1.2") and both slash kinds are handled as separators, not extensions. A
// leading-dot name such as ".qjcfg" has no extension, so the default is added. With "bin", an
// existing extension is kept, including the empty one after a trailing dot ("a." gives "a..tmp"),
// and only the last dotted part counts. The invalid UTF-8 extension in "a.\xFF" is replaced by the
// default.
INSTANTIATE_TEST_SUITE_P(
    Writers, SiblingName,
    ::testing::Values(
        // write_qjcfg
        SiblingCase{"plant.qjcfg", "qjcfg", "plant.qjcfg.tmp"},
        SiblingCase{"plant", "qjcfg", "plant.qjcfg.tmp"},
        SiblingCase{".qjcfg", "qjcfg", ".qjcfg.qjcfg.tmp"},
        SiblingCase{"C:\\Data\\plan", "qjcfg", "C:\\Data\\plan.qjcfg.tmp"},
        SiblingCase{"C:/Data/plan.qjcfg", "qjcfg", "C:/Data/plan.qjcfg.tmp"},
        SiblingCase{"/home/u/v1.2/plan", "qjcfg", "/home/u/v1.2/plan.qjcfg.tmp"},
        SiblingCase{"C:\\v1.2\\plan", "qjcfg", "C:\\v1.2\\plan.qjcfg.tmp"},
        SiblingCase{"a.\xFF", "qjcfg", "a.qjcfg.tmp"},
        // write_file
        SiblingCase{"map", "bin", "map.bin.tmp"}, SiblingCase{"map.pdf", "bin", "map.pdf.tmp"},
        SiblingCase{"a.", "bin", "a..tmp"}, SiblingCase{"x.tar.gz", "bin", "x.tar.gz.tmp"},
        SiblingCase{".qjcfg", "bin", ".qjcfg.bin.tmp"},
        SiblingCase{"/srv/out/map.csv", "bin", "/srv/out/map.csv.tmp"}));

// Fixed extensions bypass document_temp_extension and are passed straight to temp_sibling_path.
TEST(SiblingName, KeptFilesUseTheirFixedExtension) {
  EXPECT_EQ(temp_sibling_path("/d/recents.json", "json.tmp"), "/d/recents.json.tmp");
  EXPECT_EQ(temp_sibling_path("/d/autosave.bin", "bin.tmp"), "/d/autosave.bin.tmp");
}

// The stale sibling is longer than "new". The target reading back exactly "new" shows that the
// sibling is truncated before being written, not partly overwritten. Only the target remains
// afterwards.
TEST(WriteQjcfg, ReplacesTheTargetAndLeavesNoSibling) {
  const TempDir dir;
  const std::string target = (dir / "a.qjcfg").string();
  write_text(target, "old content");
  write_text(dir / "a.qjcfg.tmp", "a stale sibling longer than the new content");

  ASSERT_EQ(outcome(write_qjcfg(target, bytes_of("new"))), "ok");

  EXPECT_EQ(read_text(target), "new");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"a.qjcfg"});
}

// Empty bytes still produce the file. The extension-less name "plan" is kept for the target; only
// the sibling gets an extension.
TEST(WriteQjcfg, EmptyBytesWriteAnEmptyFileThatReadsBackEmpty) {
  const TempDir dir;
  const std::string target = (dir / "plan").string();
  ASSERT_TRUE(write_qjcfg(target, {}).has_value());
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"plan"});
  const auto read = read_qjcfg(target);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_TRUE(read->empty());
}

// A missing parent folder fails at the temporary write with error 2, and the folder is not
// created.
TEST(WriteFile, MissingFolderFailsWithWriteTmpAndCreatesNothing) {
  const TempDir dir;
  const std::string target = (dir / "missing" / "map.csv").string();
  EXPECT_EQ(outcome(write_file(target, bytes_of("x"))),
            "write tmp: No such file or directory (os error 2)");
  EXPECT_TRUE(folder_names(dir.path()).empty());
}

// The rename fails with error 21. The sibling is removed, and the folder's content is unchanged.
TEST(WriteQjcfg, TargetThatCannotBeReplacedKeepsItsContentAndLosesTheSibling) {
  const TempDir dir;
  // A non-empty folder cannot be replaced by a file (and root's rights do not change that).
  const std::filesystem::path target = dir / "a.qjcfg";
  std::filesystem::create_directory(target);
  write_text(target / "inside", "kept");

  const auto written = write_qjcfg(target.string(), bytes_of("new"));

  EXPECT_EQ(outcome(written), "rename: Is a directory (os error 21)");
  EXPECT_EQ(read_text(target / "inside"), "kept");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"a.qjcfg"});
}

// The working folder is restored before any assertion, so a failing ASSERT cannot leave the
// process inside a temporary folder that is about to be deleted.
TEST(WriteFile, RelativePathIsTakenAgainstTheWorkingFolder) {
  const TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const auto written = write_file("map", bytes_of("csv"));
  std::filesystem::current_path(before);

  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_EQ(read_text(dir / "map"), "csv");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"map"});
}

// All 256 byte values round-trip unchanged, so no text translation happens on write or read.
TEST(ReadQjcfg, ReadsAnyFileWhole) {
  const TempDir dir;
  std::vector<std::uint8_t> all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string target = (dir / "all.bin").string();
  ASSERT_TRUE(write_file(target, all).has_value());
  const auto read = read_qjcfg(target);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, all);
}

// The error reads "<OS text> (os error N): <path>", and the path is exactly as passed; here the
// ".." is not normalized.
TEST(ReadQjcfg, MissingFileNamesTheOsErrorThenThePathAsPassed) {
  const TempDir dir;
  const std::string path = (dir / "sub" / ".." / "gone.qjcfg").string();
  EXPECT_EQ(outcome(read_qjcfg(path)), "No such file or directory (os error 2): " + path);
}

// The path is rejected with error 22 instead of being cut at the NUL. Cutting it would have
// overwritten "a.qjcfg", which must still read "kept".
TEST(DocumentPaths, NulByteIsAnInvalidPathNotAShorterOne) {
  const TempDir dir;
  const std::string shorter = (dir / "a.qjcfg").string();
  write_text(shorter, "kept");
  const std::string with_nul = shorter + std::string(1, '\0') + ".x";

  EXPECT_EQ(outcome(write_qjcfg(with_nul, bytes_of("new"))),
            "write tmp: Invalid argument (os error 22)");
  EXPECT_EQ(outcome(read_qjcfg(with_nul)), "Invalid argument (os error 22): " + with_nul);
  EXPECT_EQ(read_text(shorter), "kept");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"a.qjcfg"});
}

// Calls atomic_write directly with the fixed "json.tmp" extension, the way kept files are written.
TEST(AtomicWrite, FailedWriteLeavesTheTargetUntouched) {
  const TempDir dir;
  const std::filesystem::path target = dir / "recents.json";
  write_text(target, "[]");
  // A folder where the sibling should go makes the write step fail.
  std::filesystem::create_directory(dir / "recents.json.tmp");
  const auto written = atomic_write(target, bytes_of("[\"x\"]"), "json.tmp");
  EXPECT_EQ(outcome(written), "write tmp: Is a directory (os error 21)");
  EXPECT_EQ(read_text(target), "[]");
}

}  // namespace
}  // namespace qj
