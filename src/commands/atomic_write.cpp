// Whole-file writes that a reader never sees half done: temporary sibling, flush, one rename.
#include "src/commands/atomic_write.hpp"

#include <fcntl.h>

#include "src/commands/file_io.hpp"
#include "src/commands/os_error.hpp"
#include "src/commands/utf8.hpp"

namespace qj {

namespace {

constexpr unsigned kNewFileMode = 0666;  // narrowed by the process's umask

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

std::expected<void, std::string> atomic_write(const std::filesystem::path& target,
                                              std::span<const std::uint8_t> bytes,
                                              std::string_view temp_extension) {
  const std::filesystem::path sibling = temp_sibling_path(target.native(), temp_extension);
  {
    const FileHandle file(open_file(sibling, O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode));
    if (!file.is_open()) return std::unexpected("write tmp: " + os_error_text(last_os_error()));
    if (auto written = write_all(file.get(), bytes); !written) {
      return std::unexpected("write tmp: " + written.error());
    }
    flush_to_storage(file.get());
  }
  if (const std::error_code error = rename_over(sibling, target)) {
    // A sibling that cannot be deleted is replaced by the next write of the target.
    [[maybe_unused]] const std::error_code not_removed = remove_file(sibling);
    return std::unexpected("rename: " + os_error_text(error));
  }
  sync_folder(target.parent_path());
  return {};
}

}  // namespace qj
