// The rotating log of page errors: logs/qj-desktop.log with two older generations.
#include "src/commands/error_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "src/commands/app_data.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/os_error.hpp"

namespace qj {

namespace {

constexpr unsigned kNewFileMode = 0666;  // narrowed by the process's umask

// The order matters. .2 is dropped first, then .1 moves to .2, then the log moves to .1. Moving
// the log first would replace .1 before it was saved. The first failing step returns at once and
// leaves the later ones undone, so the live log stays where it was.
std::expected<void, std::string> rotate(const std::filesystem::path& log) {
  const std::filesystem::path older = log.string() + ".1";
  const std::filesystem::path oldest = log.string() + ".2";
  if (entry_exists(oldest)) {
    if (const std::error_code error = remove_file(oldest)) {
      return std::unexpected("remove .2: " + os_error_text(error));
    }
  }
  if (entry_exists(older)) {
    if (const std::error_code error = rename_over(older, oldest)) {
      return std::unexpected("rename .1 -> .2: " + os_error_text(error));
    }
  }
  if (entry_exists(log)) {
    if (const std::error_code error = rename_over(log, older)) {
      return std::unexpected("rename .log -> .1: " + os_error_text(error));
    }
  }
  return {};
}

}  // namespace

std::string format_log_entry(WallTime time, std::string_view line) {
  std::string entry = unix_time_text(time);
  entry.append(" ").append(line).append("\n");
  return entry;
}

std::expected<void, std::string> append_log_line(const std::filesystem::path& folder,
                                                 std::string_view line, const Clock& clock) {
  const std::filesystem::path logs = folder / "logs";
  std::error_code error;
  std::filesystem::create_directories(logs, error);
  if (error) return std::unexpected("create logs dir: " + os_error_text(error));

  const std::filesystem::path log = logs / "qj-desktop.log";
  // A missing log sets error, so it is not rotated. The size is taken before this entry is added:
  // 1,048,576 bytes is kept and 1,048,577 is rotated.
  const std::uintmax_t size = std::filesystem::file_size(log, error);
  if (!error && size > kLogRotateBytes) {
    if (auto rotated = rotate(log); !rotated) return rotated;
  }

  // The clock is read after rotation, so the entry carries the time of its own write.
  const std::string entry = format_log_entry(clock(), line);
  // Without blocking: a FIFO in the log's place would otherwise hold the program until a reader
  // appears.
  FileHandle file(open_file(log, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, kNewFileMode), log);
  if (!file.is_open()) return std::unexpected("open log: " + os_error_text(last_os_error()));
  // st_size here is the length before this entry, which is the length the ftruncate below
  // restores.
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return std::unexpected("open log: " + os_error_text(last_os_error()));
  }
  // The check is made on the opened descriptor rather than on the path, so it judges the file
  // actually being written.
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::string("open log: Not a regular file"));
  if (auto written = write_all(file, text_bytes(entry)); !written) {
    // An entry is written whole or not at all: cut off the part that went in.
    static_cast<void>(::ftruncate(file.get(), info.st_size));
    return std::unexpected("write log: " + written.error());
  }
  // A write error the file system delays until close would otherwise go unseen, so it is reported
  // like a failed write.
  if (const std::error_code error = file.close()) {
    return std::unexpected("write log: " + os_error_text(error));
  }
  return {};
}

// The folder comes from create_app_data_dir, and append_log_line uses its default clock,
// system_now.
std::expected<void, std::string> log_error(HostServices& host, std::string_view line) {
  const auto folder = create_app_data_dir(host);
  if (!folder) return std::unexpected(folder.error());
  return append_log_line(*folder, line);
}

}  // namespace qj
