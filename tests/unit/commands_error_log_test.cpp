// The rotating error log: entry format, rotation threshold and generations, failure texts.
#include <gtest/gtest.h>

#include <ostream>

#include "src/commands/error_log.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;

// A clock that returns the same instant on every call.
Clock fixed(std::int64_t millis) {
  return [millis] { return at_millis(millis); };
}

struct EntryCase {
  const char* name;
  std::int64_t millis;
  std::string line;
  std::string entry;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class LogEntry : public ::testing::TestWithParam<EntryCase> {};

// Entry format: whole seconds unpadded, a dot, milliseconds zero-padded to three digits, a space,
// the line, and a line feed. For example, 1'000'007 ms gives "1000.007". A time before the epoch
// gives "0.000". The line is neither trimmed nor escaped.
TEST_P(LogEntry, SecondsPointMillisecondsBlankLineFeed) {
  EXPECT_EQ(format_log_entry(at_millis(GetParam().millis), GetParam().line), GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LogEntry,
    ::testing::Values(EntryCase{"five_ms", 1'755'771'234'005, "[error] x",
                                "1755771234.005 [error] x\n"},
                      EntryCase{"seven_ms", 1'000'007, "a", "1000.007 a\n"},
                      EntryCase{"whole_second", 1'755'771'234'000, "a", "1755771234.000 a\n"},
                      EntryCase{"seconds_not_padded", 42, "a", "0.042 a\n"},
                      EntryCase{"before_epoch", -1'500, "a", "0.000 a\n"},
                      EntryCase{"empty_line", 1'000, "", "1.000 \n"},
                      EntryCase{"line_feed_kept", 1'000, "a\nb  ", "1.000 a\nb  \n"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Each test gets its own temporary data folder. The log lives in its "logs" subfolder.
class ErrorLog : public ::testing::Test {
 protected:
  [[nodiscard]] std::filesystem::path log(const std::string& suffix = "") const {
    return dir_ / "logs" / ("qj-desktop.log" + suffix);
  }
  // The default 1'000 ms makes every entry start with "1.000 ".
  std::string append(const std::string& line, std::int64_t millis = 1'000) {
    return outcome(append_log_line(dir_.path(), line, fixed(millis)));
  }
  // Writes the log directly at a chosen size to set up rotation.
  void fill_log(char byte, std::size_t size) const {
    std::filesystem::create_directories(dir_ / "logs");
    write_text(log(), std::string(size, byte));
  }

  TempDir dir_;
};

TEST_F(ErrorLog, AppendsOneEntryPerCall) {
  ASSERT_EQ(append("first", 1'001), "ok");
  ASSERT_EQ(append("second", 2'002), "ok");
  EXPECT_EQ(read_text(log()), "1.001 first\n2.002 second\n");
}

// The size check comes before the append. A log of exactly kLogRotateBytes is not over the
// threshold, so it is appended to. The next call sees it larger, renames it to ".1" and starts a
// fresh log.
TEST_F(ErrorLog, ExactlyTheThresholdIsAppendedToAndRotatedOnTheNextCall) {
  fill_log('a', kLogRotateBytes);
  ASSERT_EQ(append("over"), "ok");
  EXPECT_EQ(std::filesystem::file_size(log()),
            kLogRotateBytes + std::string("1.000 over\n").size());
  EXPECT_FALSE(std::filesystem::exists(log(".1")));

  ASSERT_EQ(append("fresh"), "ok");
  EXPECT_EQ(read_text(log()), "1.000 fresh\n");
  EXPECT_EQ(read_text(log(".1")), std::string(kLogRotateBytes, 'a') + "1.000 over\n");
  EXPECT_EQ(folder_names(dir_ / "logs"),
            (std::set<std::string>{"qj-desktop.log", "qj-desktop.log.1"}));
}

// Each pass overwrites the main log with one byte over the threshold, so every append rotates:
// ".1" moves to ".2" and the main log becomes ".1". After the third rotation generation '1' is
// gone, and only two old generations remain.
TEST_F(ErrorLog, ThreeRotationsKeepTwoGenerations) {
  for (const char generation : {'1', '2', '3'}) {
    fill_log(generation, kLogRotateBytes + 1);
    ASSERT_EQ(append(std::string("after ") + generation), "ok");
  }
  EXPECT_EQ(read_text(log()), "1.000 after 3\n");
  EXPECT_EQ(read_text(log(".1")), std::string(kLogRotateBytes + 1, '3'));
  EXPECT_EQ(read_text(log(".2")), std::string(kLogRotateBytes + 1, '2'));
  EXPECT_EQ(folder_names(dir_ / "logs"),
            (std::set<std::string>{"qj-desktop.log", "qj-desktop.log.1", "qj-desktop.log.2"}));
}

// The failure repeats on each call, so nothing about the folder is cached between calls.
TEST_F(ErrorLog, FileNamedLogsFailsEveryCall) {
  write_text(dir_ / "logs", "");
  EXPECT_EQ(append("x"), "create logs dir: Not a directory (os error 20)");
  EXPECT_EQ(append("x"), "create logs dir: Not a directory (os error 20)");
}

// Rotation starts by removing ".2". When that fails, the entry is dropped and the main log is
// neither rotated nor appended to.
TEST_F(ErrorLog, OldestGenerationThatCannotBeDeletedStopsTheEntry) {
  fill_log('a', kLogRotateBytes + 1);
  std::filesystem::create_directories(log(".2") / "inside");
  EXPECT_EQ(append("lost"), "remove .2: Is a directory (os error 21)");
  EXPECT_EQ(append("lost"), "remove .2: Is a directory (os error 21)");
  EXPECT_EQ(std::filesystem::file_size(log()), kLogRotateBytes + 1);
}

TEST_F(ErrorLog, LogThatCannotBeOpenedFailsWithOpenLog) {
  std::filesystem::create_directories(log());
  EXPECT_EQ(append("x"), "open log: Is a directory (os error 21)");
}

// The entry uses the real clock, so only the text after the timestamp is checked. A lookup failure
// is passed through as the outcome text.
TEST(LogError, CreatesTheFoldersOrFailsWithTheLookupText) {
  const TempDir dir;
  FakeHost host(dir / "app");
  ASSERT_EQ(outcome(log_error(host, "[error] boom")), "ok");
  const std::string text = read_text(dir / "app" / "logs" / "qj-desktop.log");
  EXPECT_TRUE(text.ends_with(" [error] boom\n")) << text;

  host.lookup_error = "no data folder";
  EXPECT_EQ(outcome(log_error(host, "x")), "no data folder");
}

}  // namespace
}  // namespace qj
