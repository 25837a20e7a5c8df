// The file layer under hostile or failing file systems: special files, planted links, two
// writers, failed write, flush and close, a full disk, and the autosave pair killed at each step.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "src/commands/atomic_write.hpp"
#include "src/commands/autosave.hpp"
#include "src/commands/documents.hpp"
#include "src/commands/error_log.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/kept_json.hpp"
#include "src/commands/recents.hpp"
#include "support.hpp"

namespace qj {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Installs a fault hook for one test and removes it again.
class FaultHook {
 public:
  explicit FaultHook(FileFaultHook hook) { set_file_fault_hook(std::move(hook)); }
  FaultHook(const FaultHook&) = delete;
  FaultHook& operator=(const FaultHook&) = delete;
  ~FaultHook() { set_file_fault_hook({}); }
};

// Thrown by a hook to stop a writer where a kill would.
struct Killed {};

// Runs `body` and fails the test when it takes longer than a second (a blocking open would
// never return at all; the limit only keeps a slow failure readable).
template <typename Body>
void within_a_second(Body body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(SpecialFiles, DocumentsThatAreNoRegularFilesAreRefusedAtOnce) {
  const TempDir dir;
  const fs::path fifo = dir / "plant.qjcfg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  within_a_second([&] {
    EXPECT_EQ(outcome(read_qjcfg(fifo.string())), "Not a regular file: " + fifo.string());
    EXPECT_EQ(outcome(read_qjcfg("/dev/zero")), "Not a regular file: /dev/zero");
  });
  EXPECT_EQ(outcome(read_qjcfg(dir.path().string())),
            "Is a directory (os error 21): " + dir.path().string());
}

TEST(SpecialFiles, KeptFilesThatAreFifosOrHugeReadAsMalformed) {
  const TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "recents.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "autosave.meta.json").c_str(), 0600), 0);
  write_text(dir / "autosave.bin", "doc");
  within_a_second([&] {
    EXPECT_TRUE(load_recent_list(dir.path()).empty());
    EXPECT_FALSE(read_autosave_files(dir.path()).has_value());
  });
  // The broken pair is cleaned as any other.
  EXPECT_FALSE(fs::exists(dir / "autosave.bin"));

  const TempDir big;
  const std::string path = (big / "plant.qjcfg").string();
  // A valid list of one path, padded with blanks to the limit, then to one byte over it.
  write_text(big / "recents.json",
             "[\"" + path + "\"]" + std::string(kMaxKeptFileBytes - path.size() - 4, ' '));
  write_text(path, "x");
  EXPECT_EQ(load_recent_list(big.path()), std::vector<std::string>{path});
  write_text(big / "recents.json",
             "[\"" + path + "\"]" + std::string(kMaxKeptFileBytes - path.size() - 3, ' '));
  EXPECT_TRUE(load_recent_list(big.path()).empty());
}

TEST(SpecialFiles, ALogThatIsAFifoFailsInsteadOfBlocking) {
  const TempDir dir;
  fs::create_directories(dir / "logs");
  ASSERT_EQ(::mkfifo((dir / "logs" / "qj-desktop.log").c_str(), 0600), 0);
  within_a_second([&] {
    EXPECT_EQ(outcome(append_log_line(dir.path(), "[error] boom")),
              "open log: No such device or address (os error 6)");
  });
}

TEST(TemporarySibling, APlantedLinkIsReplacedNotFollowed) {
  const TempDir dir;
  const TempDir elsewhere;
  write_text(elsewhere / "victim", "precious");
  fs::create_symlink(elsewhere / "victim", dir / "plant.qjcfg.tmp");
  EXPECT_EQ(outcome(write_qjcfg((dir / "plant.qjcfg").string(), bytes_of("new"))), "ok");
  EXPECT_EQ(read_text(elsewhere / "victim"), "precious");
  EXPECT_EQ(read_text(dir / "plant.qjcfg"), "new");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"plant.qjcfg"});
}

TEST(TemporarySibling, ASecondWriterOfTheSameFileFailsCleanly) {
  const TempDir dir;
  const fs::path target = dir / "plant.qjcfg";
  write_text(target, "old");
  std::string second;
  bool started = false;
  // While the first save writes its sibling, a second save of the same file begins.
  const FaultHook hook([&](FileStep step, const fs::path&) {
    if (step == FileStep::Write && !started) {
      started = true;
      second = outcome(write_qjcfg(target.string(), bytes_of("second")));
    }
    return std::error_code();
  });
  EXPECT_EQ(outcome(write_qjcfg(target.string(), bytes_of("first"))), "ok");
  EXPECT_EQ(second, "write tmp: another save of this file is in progress");
  EXPECT_EQ(read_text(target), "first");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"plant.qjcfg"});
}

TEST(TemporarySibling, SavingKeepsThePermissionBitsOfTheReplacedFile) {
  const TempDir dir;
  const fs::path target = dir / "plant.qjcfg";
  write_text(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(outcome(write_qjcfg(target.string(), bytes_of("new"))), "ok");
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct StepFault {
  const char* name;
  FileStep step;
  int error;
  std::string reply;
};
void PrintTo(const StepFault& c, std::ostream* os) { *os << c.name; }

class FailedSaveStep : public ::testing::TestWithParam<StepFault> {};

TEST_P(FailedSaveStep, FailsTheSaveRemovesTheSiblingAndKeepsTheTarget) {
  const StepFault& c = GetParam();
  const TempDir dir;
  const fs::path target = dir / "plant.qjcfg";
  write_text(target, "old");
  const FaultHook hook([&](FileStep step, const fs::path& file) {
    return step == c.step && file.filename() == "plant.qjcfg.tmp"
               ? std::error_code(c.error, std::system_category())
               : std::error_code();
  });
  EXPECT_EQ(outcome(write_qjcfg(target.string(), bytes_of("new"))), c.reply);
  EXPECT_EQ(read_text(target), "old");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"plant.qjcfg"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedSaveStep,
    ::testing::Values(StepFault{"write_no_space", FileStep::Write, ENOSPC,
                                "write tmp: No space left on device (os error 28)"},
                      StepFault{"flush_io_error", FileStep::Flush, EIO,
                                "write tmp: Input/output error (os error 5)"},
                      StepFault{"close_io_error", FileStep::Close, EIO,
                                "write tmp: Input/output error (os error 5)"},
                      StepFault{"rename_busy", FileStep::Rename, EBUSY,
                                "rename: Device or resource busy (os error 16)"}),
    [](const ::testing::TestParamInfo<StepFault>& info) { return std::string(info.param.name); });

// What the store held before the write that is killed.
// KilledBetweenTheRenames: a write of "old" killed after its meta was renamed into place, before
// its bytes were.
enum class Before { Pair, PairOfTheEarlierFormat, KilledBetweenTheRenames, Nothing };

struct PairKill {
  const char* name;
  Before before;
  std::set<std::string> allowed;  // what a read may offer after any kill
};
void PrintTo(const PairKill& c, std::ostream* os) { *os << c.name; }

// Runs `body` with a hook that stops it at its file step `kill_at` as a kill would: after the
// kill nothing of it may touch the disk any more (clean-up included). Returns the steps seen.
template <typename Body>
int killed_at(int kill_at, Body body) {
  int steps = 0;
  bool killed = false;
  const FaultHook hook([&](FileStep, const fs::path&) {
    if (killed) return std::error_code(EIO, std::system_category());
    if (steps++ == kill_at) {
      killed = true;
      throw Killed{};
    }
    return std::error_code();
  });
  try {
    body();
  } catch (const Killed&) {
    EXPECT_TRUE(killed);
  }
  return steps;
}

// The store as the next start reads it: "none", "old" (the bytes "old" of kind "qjcfg"), "new"
// (the bytes "new" of kind "json"), or what was offered instead.
std::string offered(const fs::path& folder) {
  const auto snapshot = read_autosave_files(folder);
  if (!snapshot) return "none";
  const std::string bytes(snapshot->bytes.begin(), snapshot->bytes.end());
  if (bytes == "old" && snapshot->kind == "qjcfg") return "old";
  if (bytes == "new" && snapshot->kind == "json") return "new";
  return "bytes " + bytes + " with kind " + snapshot->kind;
}

class AutosavePair : public ::testing::TestWithParam<PairKill> {};

// A write of "new" killed at each of its file steps, then the next start's read killed at each
// of its own, then read again.
TEST_P(AutosavePair, AKillAtAnyStepLeavesTheOldPairOrTheNewPair) {
  const PairKill& c = GetParam();
  const auto prepare = [&c](const fs::path& folder) {
    if (c.before == Before::Pair) {
      ASSERT_EQ(outcome(write_autosave_files(folder, bytes_of("old"), "qjcfg")), "ok");
    } else if (c.before == Before::PairOfTheEarlierFormat) {
      write_text(folder / "autosave.bin", "old");
      write_text(folder / "autosave.meta.json", "{\n  \"kind\": \"qjcfg\",\n  \"timestamp\": 1\n}");
    } else if (c.before == Before::KilledBetweenTheRenames) {
      write_text(folder / "autosave.bin", "older");
      write_text(folder / "autosave.bin.tmp", "old");
      write_text(folder / "autosave.meta.json",
                 R"({"kind": "qjcfg", "timestamp": 1, "size": 3, "crc32": 1063113957})");
    }
  };
  const auto write_new = [](const fs::path& folder) {
    [[maybe_unused]] const auto written = write_autosave_files(folder, bytes_of("new"), "json");
  };
  int total = 0;
  {
    const TempDir dir;
    prepare(dir.path());
    // A kill after the last step is a completed write.
    total = killed_at(1000, [&] { write_new(dir.path()); });
    ASSERT_EQ(offered(dir.path()), "new");
  }
  ASSERT_GT(total, 6);
  std::set<std::string> seen;
  for (int kill_at = 0; kill_at < total; ++kill_at) {
    for (int read_kill_at = 0;; ++read_kill_at) {
      const TempDir dir;
      prepare(dir.path());
      killed_at(kill_at, [&] { write_new(dir.path()); });
      const int read_steps = killed_at(read_kill_at, [&] { offered(dir.path()); });
      const std::string pair = offered(dir.path());
      EXPECT_TRUE(c.allowed.contains(pair))
          << "write killed at step " << kill_at << " of " << total << ", read at step "
          << read_kill_at << " of " << read_steps << ": " << pair;
      seen.insert(pair);
      if (read_kill_at >= read_steps) break;
    }
  }
  EXPECT_EQ(seen, c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Before, AutosavePair,
    ::testing::Values(
        PairKill{"pair", Before::Pair, {"old", "new"}},
        PairKill{"pair_of_the_earlier_format", Before::PairOfTheEarlierFormat, {"old", "new"}},
        PairKill{"killed_between_the_renames", Before::KilledBetweenTheRenames, {"old", "new"}},
        PairKill{"nothing", Before::Nothing, {"none", "new"}}),
    [](const ::testing::TestParamInfo<PairKill>& info) { return std::string(info.param.name); });

struct PairFault {
  const char* name;
  const char* file;
  FileStep step;
  int error;
  std::string reply;
};
void PrintTo(const PairFault& c, std::ostream* os) { *os << c.name; }

class FailedAutosaveStep : public ::testing::TestWithParam<PairFault> {};

TEST_P(FailedAutosaveStep, KeepsThePreviousPairAndLeavesNoTemporaryFile) {
  const PairFault& c = GetParam();
  const TempDir dir;
  ASSERT_EQ(outcome(write_autosave_files(dir.path(), bytes_of("old"), "qjcfg")), "ok");
  const FaultHook hook([&](FileStep step, const fs::path& file) {
    return step == c.step && file.filename() == c.file
               ? std::error_code(c.error, std::system_category())
               : std::error_code();
  });
  EXPECT_EQ(outcome(write_autosave_files(dir.path(), bytes_of("new"), "json")), c.reply);
  EXPECT_EQ(offered(dir.path()), "old");
  EXPECT_EQ(folder_names(dir.path()),
            (std::set<std::string>{"autosave.bin", "autosave.meta.json"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedAutosaveStep,
    ::testing::Values(PairFault{"bytes_write", "autosave.bin.tmp", FileStep::Write, ENOSPC,
                                "write tmp: No space left on device (os error 28)"},
                      PairFault{"meta_write", "autosave.meta.json.tmp", FileStep::Write, ENOSPC,
                                "write tmp: No space left on device (os error 28)"},
                      PairFault{"meta_rename", "autosave.meta.json.tmp", FileStep::Rename, EBUSY,
                                "rename: Device or resource busy (os error 16)"},
                      PairFault{"bytes_rename", "autosave.bin.tmp", FileStep::Rename, EBUSY,
                                "rename: Device or resource busy (os error 16)"}),
    [](const ::testing::TestParamInfo<PairFault>& info) { return std::string(info.param.name); });

// A tiny RAM disk of its own, so that a full disk is real; needs the right to mount.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << std::strerror(errno)
                   << "); the full-disk cases run as root only";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount(dir_.path().c_str());
  }
  // Fills the disk with a file of its own until `spare` bytes are left, about.
  void fill_leaving(std::size_t spare) {
    const std::uintmax_t free = fs::space(dir_.path()).available;
    write_text(dir_ / "filler", std::string(free > spare ? free - spare : 0, 'f'));
  }

  TempDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, AFailedSaveLeavesNoSiblingToBlockTheNextOne) {
  const fs::path target = dir_ / "plant.qjcfg";
  write_text(target, "old");
  EXPECT_EQ(outcome(write_qjcfg(target.string(), Bytes(200 * 1024, 7))),
            "write tmp: No space left on device (os error 28)");
  EXPECT_EQ(read_text(target), "old");
  EXPECT_EQ(folder_names(dir_.path()), std::set<std::string>{"plant.qjcfg"});
  EXPECT_EQ(outcome(write_qjcfg(target.string(), bytes_of("new"))), "ok");
  EXPECT_EQ(read_text(target), "new");
}

TEST_F(FullDisk, ALogEntryIsWrittenWholeOrNotAtAll) {
  ASSERT_EQ(outcome(append_log_line(dir_.path(), "[error] first")), "ok");
  const std::string before = read_text(dir_ / "logs" / "qj-desktop.log");
  fill_leaving(0);
  // The entry starts in the space left in the log's last block, then the disk is full.
  EXPECT_EQ(outcome(append_log_line(dir_.path(), std::string(16 * 1024, 'x'))),
            "write log: No space left on device (os error 28)");
  EXPECT_EQ(read_text(dir_ / "logs" / "qj-desktop.log"), before);
}

}  // namespace
}  // namespace qj
