// The few file-system calls the command bodies make, each behind one small POSIX function.
#include "src/commands/file_io.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "src/commands/os_error.hpp"

namespace qj {

namespace {

// native() is the byte string handed to the system calls, and a NUL inside it would end that
// string early.
bool has_nul(const std::filesystem::path& path) {
  return path.native().find('\0') != std::string::npos;
}

std::error_code invalid_path() { return std::make_error_code(std::errc::invalid_argument); }

// Starts out empty, so file_step reports no error until a test installs a hook.
FileFaultHook& fault_hook() {
  static FileFaultHook hook;
  return hook;
}

}  // namespace

void set_file_fault_hook(FileFaultHook hook) { fault_hook() = std::move(hook); }

std::error_code file_step(FileStep step, const std::filesystem::path& file) {
  const FileFaultHook& hook = fault_hook();
  return hook ? hook(step, file) : std::error_code();
}

// The source is left at -1, so its destructor and its close() do nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

// The result of close is dropped here; a caller who needs it calls close() first.
FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code FileHandle::close() {
  if (fd_ < 0) return {};
  // An injected fault still closes the real descriptor, so the test's failure leaks nothing, and
  // the injected error is returned in place of the real result.
  if (const std::error_code injected = file_step(FileStep::Close, path_)) {
    ::close(fd_);
    fd_ = -1;
    return injected;
  }
  const int result = ::close(fd_);
  fd_ = -1;
  // The descriptor is gone even when close reports an error; EINTR is no write failure.
  if (result != 0 && errno != EINTR) return last_os_error();
  return {};
}

int open_file(const std::filesystem::path& file, int flags, unsigned mode) {
  if (has_nul(file)) {
    errno = EINVAL;
    return -1;
  }
  // O_CLOEXEC is added to every open, so no descriptor from this layer stays open in a program
  // started by exec.
  return ::open(file.c_str(), flags | O_CLOEXEC, mode);
}

std::expected<Bytes, std::string> read_whole_file(const std::filesystem::path& file,
                                                  std::size_t max_bytes) {
  // O_NONBLOCK is what lets the fstat check below refuse a FIFO or a device without first waiting
  // on it.
  const FileHandle handle(open_file(file, O_RDONLY | O_NONBLOCK), file);
  if (!handle.is_open()) return std::unexpected(os_error_text(last_os_error()));
  struct stat info {};
  if (::fstat(handle.get(), &info) != 0) return std::unexpected(os_error_text(last_os_error()));
  // The folder test comes before the regular-file test, so a folder gets the EISDIR text and not
  // "Not a regular file".
  if (S_ISDIR(info.st_mode)) {
    return std::unexpected(os_error_text(std::make_error_code(std::errc::is_a_directory)));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::string("Not a regular file"));
  const auto too_large = [max_bytes] {
    return std::unexpected("File is larger than " + std::to_string(max_bytes) + " bytes");
  };
  // A reported size of 0 says nothing about the real length, so such a file is read until end of
  // file under the same limit. With max_bytes 1000 and st_size 1001, the read is refused before
  // anything is read.
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    return too_large();
  }
  Bytes bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(handle.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(last_os_error()));
    }
    if (got == 0) break;
    // A file that grows while it is read stays within the limit too.
    if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) return too_large();
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

std::expected<void, std::string> write_all(const FileHandle& file,
                                           std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // The hook is asked before every write call, including the retry that follows a partial write.
    if (const std::error_code injected = file_step(FileStep::Write, file.path())) {
      return std::unexpected(os_error_text(injected));
    }
    const ssize_t put = ::write(file.get(), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(last_os_error()));
    }
    // Without this check, a write that returned 0 would loop forever.
    if (put == 0) return std::unexpected(std::string("failed to write whole buffer"));
    // After a partial write only the rest is sent again: 100 bytes with 60 written leaves 40.
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

std::error_code flush_to_storage(const FileHandle& file) {
  if (const std::error_code injected = file_step(FileStep::Flush, file.path())) return injected;
  if (::fsync(file.get()) != 0) return last_os_error();
  return {};
}

void sync_folder(const std::filesystem::path& folder) {
  // A relative file name with no folder has an empty parent, which stands for the current
  // directory.
  const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
  const FileHandle handle(open_file(name, O_RDONLY | O_DIRECTORY));
  // O_DIRECTORY makes a non-folder fail to open. The failure and the fsync result are both
  // ignored, as the header states.
  if (handle.is_open()) static_cast<void>(::fsync(handle.get()));
}

std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Paths holding a NUL are refused before the hook runs. The hook is given `from`, the entry that
  // moves.
  if (has_nul(from) || has_nul(to)) return invalid_path();
  if (const std::error_code injected = file_step(FileStep::Rename, from)) return injected;
  if (::rename(from.c_str(), to.c_str()) != 0) return last_os_error();
  return {};
}

std::error_code remove_file(const std::filesystem::path& file) {
  if (has_nul(file)) return invalid_path();
  if (const std::error_code injected = file_step(FileStep::Remove, file)) return injected;
  if (::unlink(file.c_str()) != 0) return last_os_error();
  return {};
}

bool entry_exists(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows links, so a link whose target is missing counts as absent.
  return !has_nul(path) && ::stat(path.c_str(), &info) == 0;
}

}  // namespace qj
