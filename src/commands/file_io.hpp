// The few file-system calls the command bodies make, each behind one small POSIX function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qj {

using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view bytes_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The steps of the file layer that change a file, in the order a save takes them.
enum class FileStep { Create, Write, Flush, Close, Rename, Remove };

// Fault injection for tests: called before each step with the file it touches. A non-zero
// error makes the step fail with it; an exception thrown from it stops the caller right there,
// as a kill of the process would. Pass an empty function to remove it.
using FileFaultHook =
    std::function<std::error_code(FileStep step, const std::filesystem::path& file)>;
void set_file_fault_hook(FileFaultHook hook);

// A file descriptor closed when it goes out of scope (or by close(), which reports the result).
class FileHandle {
 public:
  explicit FileHandle(int fd, std::filesystem::path path = {}) : fd_(fd), path_(std::move(path)) {}
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&&) = delete;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Closes the descriptor; a delayed write error of the file system shows here.
  std::error_code close();

 private:
  int fd_;
  std::filesystem::path path_;
};

// open(2); a path with a NUL byte would name a shorter path, so it fails with EINVAL instead.
int open_file(const std::filesystem::path& file, int flags, unsigned mode = 0);

inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// Reads a regular file whole. It is opened without blocking, so a FIFO or a device is refused
// at once ("Not a regular file") instead of waiting for a writer or reading without end; a
// folder fails with the OS text for EISDIR. A file of more than `max_bytes` fails with
// "File is larger than N bytes". Failures are OS texts in the usual rendering.
std::expected<Bytes, std::string> read_whole_file(const std::filesystem::path& file,
                                                  std::size_t max_bytes = kNoSizeLimit);

// Writes every byte, retrying interrupted writes; the failure is an OS text, or
// "failed to write whole buffer" when the file takes no more bytes.
std::expected<void, std::string> write_all(const FileHandle& file,
                                           std::span<const std::uint8_t> bytes);

// Asks the system to put the file's contents on stable storage.
std::error_code flush_to_storage(const FileHandle& file);

// Makes a folder's entries (a name just renamed into it) durable; a failure is not reported.
void sync_folder(const std::filesystem::path& folder);

// Moves `from` over `to`, replacing an existing `to` in one step.
std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Deletes a file (not a folder); a symbolic link itself is deleted, not what it names.
std::error_code remove_file(const std::filesystem::path& file);

// Whether the file system reports an entry at the path (links followed); a path that cannot be
// queried counts as absent.
[[nodiscard]] bool entry_exists(const std::filesystem::path& path);

// The fault hook's verdict on a step (no error when no hook is set). Used by the writers that
// call the system themselves.
std::error_code file_step(FileStep step, const std::filesystem::path& file);

}  // namespace qj
