// The few file-system calls the command bodies make, each behind one small POSIX function.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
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

// A file descriptor closed when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }

 private:
  int fd_;
};

// open(2); a path with a NUL byte would name a shorter path, so it fails with EINVAL instead.
int open_file(const std::filesystem::path& file, int flags, unsigned mode = 0);

std::expected<Bytes, std::error_code> read_whole_file(const std::filesystem::path& file);

// Writes every byte, retrying interrupted writes; the failure is an OS text, or
// "failed to write whole buffer" when the file takes no more bytes.
std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes);

// Asks the system to put the file's contents on stable storage; a failure is not reported.
void flush_to_storage(int fd);

// Makes a folder's entries (a name just renamed into it) durable; a failure is not reported.
void sync_folder(const std::filesystem::path& folder);

// Moves `from` over `to`, replacing an existing `to` in one step.
std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Deletes a file (not a folder).
std::error_code remove_file(const std::filesystem::path& file);

// Whether the file system reports an entry at the path (links followed); a path that cannot be
// queried counts as absent.
[[nodiscard]] bool entry_exists(const std::filesystem::path& path);

}  // namespace qj
