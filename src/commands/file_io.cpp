// The few file-system calls the command bodies make, each behind one small POSIX function.
#include "src/commands/file_io.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "src/commands/os_error.hpp"

namespace qj {

namespace {

bool has_nul(const std::filesystem::path& path) {
  return path.native().find('\0') != std::string::npos;
}

std::error_code invalid_path() { return std::make_error_code(std::errc::invalid_argument); }

}  // namespace

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

int open_file(const std::filesystem::path& file, int flags, unsigned mode) {
  if (has_nul(file)) {
    errno = EINVAL;
    return -1;
  }
  return ::open(file.c_str(), flags | O_CLOEXEC, mode);
}

std::expected<Bytes, std::error_code> read_whole_file(const std::filesystem::path& file) {
  const FileHandle handle(open_file(file, O_RDONLY));
  if (!handle.is_open()) return std::unexpected(last_os_error());
  Bytes bytes;
  struct stat info {};
  if (::fstat(handle.get(), &info) == 0 && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(handle.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_os_error());
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(last_os_error()));
    }
    if (put == 0) return std::unexpected(std::string("failed to write whole buffer"));
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

void flush_to_storage(int fd) { static_cast<void>(::fsync(fd)); }

void sync_folder(const std::filesystem::path& folder) {
  const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
  const FileHandle handle(open_file(name, O_RDONLY | O_DIRECTORY));
  if (handle.is_open()) flush_to_storage(handle.get());
}

std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (has_nul(from) || has_nul(to)) return invalid_path();
  if (::rename(from.c_str(), to.c_str()) != 0) return last_os_error();
  return {};
}

std::error_code remove_file(const std::filesystem::path& file) {
  if (has_nul(file)) return invalid_path();
  if (::unlink(file.c_str()) != 0) return last_os_error();
  return {};
}

bool entry_exists(const std::filesystem::path& path) {
  struct stat info {};
  return !has_nul(path) && ::stat(path.c_str(), &info) == 0;
}

}  // namespace qj
