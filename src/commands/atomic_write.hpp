// Whole-file writes that a reader never sees half done: temporary sibling, flush, one rename.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "src/commands/file_io.hpp"

namespace qj {

// The last component of a path; a backslash and a slash both separate components.
std::string_view file_name_part(std::string_view path);

// The text after the name's last point, unless that point is the name's first character;
// an empty view (not nullopt) for a name that ends in a point.
std::optional<std::string_view> extension_part(std::string_view file_name);

// The sibling in the target's folder whose name is the target's file name with its extension
// (if any) replaced by `temp_extension`: ("plant.qjcfg", "qjcfg.tmp") -> "plant.qjcfg.tmp".
std::string temp_sibling_path(std::string_view target, std::string_view temp_extension);

// The temporary extension of a document write: the target's extension plus ".tmp", or
// `default_extension` plus ".tmp" when the target has none or it is not valid UTF-8.
std::string document_temp_extension(std::string_view target, std::string_view default_extension);

// Writes `bytes` to the temporary sibling, flushes and closes it and renames it over `target`.
// The sibling is created anew, never through a symbolic link; a stale one is removed first,
// while one that another save is writing makes this save fail. The new file takes the
// permission bits of the file it replaces. Failure texts: "write tmp: " (creating, writing,
// flushing or closing the sibling, which is then removed) or "rename: " followed by the OS
// text; the target is untouched. The path is used as passed.
// The first half of atomic_write: the sibling holds the new bytes, flushed and closed, and no
// other save can take it; commit() renames it over the target. A pending write dropped without
// commit() removes its sibling.
class PendingWrite {
 public:
  PendingWrite(std::filesystem::path target, std::filesystem::path sibling, FileHandle lock,
               dev_t device, ino_t inode);
  PendingWrite(PendingWrite&& other) noexcept;
  PendingWrite& operator=(PendingWrite&&) = delete;
  PendingWrite(const PendingWrite&) = delete;
  PendingWrite& operator=(const PendingWrite&) = delete;
  ~PendingWrite();

  // Failure: "rename: " and the OS text (the sibling is removed), or "write tmp: another save
  // of this file is in progress" when the sibling no longer is this write's.
  std::expected<void, std::string> commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path sibling_;
  FileHandle lock_;
  dev_t device_;
  ino_t inode_;
  bool done_ = false;
};

// Failure texts as atomic_write's "write tmp: "; the target is untouched.
std::expected<PendingWrite, std::string> begin_atomic_write(const std::filesystem::path& target,
                                                            std::span<const std::uint8_t> bytes,
                                                            std::string_view temp_extension);

std::expected<void, std::string> atomic_write(const std::filesystem::path& target,
                                              std::span<const std::uint8_t> bytes,
                                              std::string_view temp_extension);

}  // namespace qj
