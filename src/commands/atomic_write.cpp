// Whole-file writes that a reader never sees half done: temporary sibling, flush, one rename.
#include "src/commands/atomic_write.hpp"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "src/commands/file_io.hpp"
#include "src/commands/os_error.hpp"
#include "src/commands/utf8.hpp"

namespace qj {

namespace {

constexpr unsigned kNewFileMode = 0666;  // narrowed by the process's umask

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return FileIdentity{.device = info.st_dev, .inode = info.st_ino};
}

// The entry at the path itself, a link not followed.
std::optional<FileIdentity> identity_at(const std::filesystem::path& path) {
  struct stat info {};
  if (path.native().find('\0') != std::string::npos || ::lstat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return FileIdentity{.device = info.st_dev, .inode = info.st_ino};
}

std::unexpected<std::string> write_tmp_failure(const std::error_code& error) {
  return std::unexpected("write tmp: " + os_error_text(error));
}

std::unexpected<std::string> busy_failure() {
  return std::unexpected(std::string("write tmp: another save of this file is in progress"));
}

// A sibling being written by a save: the descriptor written to, and a second one that holds the
// lock telling other saves so until the rename is done.
struct Sibling {
  FileHandle file;
  FileHandle lock;
  FileIdentity identity;
};

// Removes a sibling found at the path when no save holds it (left by a crash, or planted);
// false when it is in use or cannot be removed (`error` says why).
bool remove_stale_sibling(const std::filesystem::path& sibling, std::error_code& error) {
  const FileHandle existing(open_file(sibling, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), sibling);
  if (existing.is_open()) {
    if (::flock(existing.get(), LOCK_EX | LOCK_NB) != 0) {
      error = std::make_error_code(std::errc::device_or_resource_busy);
      return false;
    }
    // Only the file just inspected: a sibling created since then belongs to another save.
    if (identity_of(existing.get()) != identity_at(sibling)) {
      error = std::make_error_code(std::errc::device_or_resource_busy);
      return false;
    }
  } else if (errno == ENOENT) {
    return true;  // gone meanwhile
  }
  // A symbolic link (ELOOP) or an entry that cannot be opened is removed as it is.
  error = remove_file(sibling);
  return !error || error == std::errc::no_such_file_or_directory;
}

std::expected<Sibling, std::string> create_sibling(const std::filesystem::path& sibling) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const std::error_code injected = file_step(FileStep::Create, sibling)) {
      return write_tmp_failure(injected);
    }
    FileHandle file(open_file(sibling, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode),
                    sibling);
    if (file.is_open()) {
      const auto identity = identity_of(file.get());
      FileHandle lock(open_file(sibling, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), sibling);
      if (!identity || !lock.is_open() || identity_of(lock.get()) != identity ||
          ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        // Another save took the name away in the moment between creating and locking.
        return busy_failure();
      }
      return Sibling{.file = std::move(file), .lock = std::move(lock), .identity = *identity};
    }
    if (errno != EEXIST) return write_tmp_failure(last_os_error());
    if (attempt > 0) return busy_failure();
    std::error_code error;
    if (!remove_stale_sibling(sibling, error)) {
      if (error == std::errc::device_or_resource_busy) return busy_failure();
      return write_tmp_failure(error);
    }
  }
  return busy_failure();
}

// Deletes the sibling of a failed save, unless the name meanwhile belongs to another save.
void discard_sibling(const std::filesystem::path& sibling, const FileIdentity& identity) {
  if (identity_at(sibling) == identity) {
    [[maybe_unused]] const std::error_code not_removed = remove_file(sibling);
  }
}

// The permission bits of the file a save replaces, so that saving keeps them.
void keep_permissions(const std::filesystem::path& target, int fd) {
  struct stat info {};
  if (target.native().find('\0') == std::string::npos && ::stat(target.c_str(), &info) == 0 &&
      S_ISREG(info.st_mode)) {
    static_cast<void>(::fchmod(fd, info.st_mode & 07777));
  }
}

}  // namespace

std::string_view file_name_part(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::optional<std::string_view> extension_part(std::string_view file_name) {
  const std::size_t point = file_name.rfind('.');
  if (point == std::string_view::npos || point == 0) return std::nullopt;
  return file_name.substr(point + 1);
}

std::string temp_sibling_path(std::string_view target, std::string_view temp_extension) {
  const std::string_view name = file_name_part(target);
  std::string_view stem = name;
  if (const auto extension = extension_part(name)) {
    stem.remove_suffix(extension->size() + 1);
  }
  std::string sibling(target.substr(0, target.size() - name.size()));
  sibling.append(stem).append(".").append(temp_extension);
  return sibling;
}

std::string document_temp_extension(std::string_view target, std::string_view default_extension) {
  const auto extension = extension_part(file_name_part(target));
  const std::string_view base =
      extension && is_valid_utf8(*extension) ? *extension : default_extension;
  return std::string(base) + ".tmp";
}

PendingWrite::PendingWrite(std::filesystem::path target, std::filesystem::path sibling,
                           FileHandle lock, dev_t device, ino_t inode)
    : target_(std::move(target)),
      sibling_(std::move(sibling)),
      lock_(std::move(lock)),
      device_(device),
      inode_(inode) {}

PendingWrite::PendingWrite(PendingWrite&& other) noexcept
    : target_(std::move(other.target_)),
      sibling_(std::move(other.sibling_)),
      lock_(std::move(other.lock_)),
      device_(other.device_),
      inode_(other.inode_),
      done_(other.done_) {
  other.done_ = true;
}

PendingWrite::~PendingWrite() {
  if (!done_) discard_sibling(sibling_, {.device = device_, .inode = inode_});
}

std::expected<void, std::string> PendingWrite::commit() {
  done_ = true;
  const FileIdentity identity{.device = device_, .inode = inode_};
  if (identity_at(sibling_) != identity) return busy_failure();
  if (const std::error_code error = rename_over(sibling_, target_)) {
    discard_sibling(sibling_, identity);
    return std::unexpected("rename: " + os_error_text(error));
  }
  sync_folder(target_.parent_path());
  return {};
}

std::expected<PendingWrite, std::string> begin_atomic_write(const std::filesystem::path& target,
                                                            std::span<const std::uint8_t> bytes,
                                                            std::string_view temp_extension) {
  std::filesystem::path sibling = temp_sibling_path(target.native(), temp_extension);
  auto created = create_sibling(sibling);
  if (!created) return std::unexpected(created.error());
  Sibling& tmp = *created;
  // From here on the pending write removes the sibling again unless it is committed.
  PendingWrite pending(target, std::move(sibling), std::move(tmp.lock), tmp.identity.device,
                       tmp.identity.inode);
  keep_permissions(target, tmp.file.get());
  if (auto written = write_all(tmp.file, bytes); !written) {
    return std::unexpected("write tmp: " + written.error());
  }
  // A write error that the system reports only now would otherwise replace a good file by a
  // damaged one.
  if (const std::error_code error = flush_to_storage(tmp.file)) return write_tmp_failure(error);
  if (const std::error_code error = tmp.file.close()) return write_tmp_failure(error);
  return pending;
}

std::expected<void, std::string> atomic_write(const std::filesystem::path& target,
                                              std::span<const std::uint8_t> bytes,
                                              std::string_view temp_extension) {
  auto pending = begin_atomic_write(target, bytes, temp_extension);
  if (!pending) return std::unexpected(pending.error());
  return pending->commit();
}

}  // namespace qj
