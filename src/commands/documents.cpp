// The document commands: whole-file reads and atomic writes of paths the page chose.
#include "src/commands/documents.hpp"

#include "src/commands/atomic_write.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/os_error.hpp"

namespace qj {

namespace {

// Both public writers go through here and differ only in the extension handed to
// document_temp_extension, which picks the temporary sibling for atomic_write; per the header, an
// extensionless target of write_qjcfg gets "<name>.qjcfg.tmp".
std::expected<void, std::string> write_document(const std::string& path,
                                                std::span<const std::uint8_t> bytes,
                                                std::string_view default_extension) {
  return atomic_write(path, bytes, document_temp_extension(path, default_extension));
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> read_qjcfg(const std::string& path) {
  // No size limit is passed, so read_whole_file uses kNoSizeLimit.
  auto bytes = read_whole_file(path);
  // The OS text comes first and the path as given follows, e.g. "Not a regular file: /tmp/pipe".
  if (!bytes) return std::unexpected(bytes.error() + ": " + path);
  return std::move(*bytes);
}

std::expected<void, std::string> write_qjcfg(const std::string& path,
                                             std::span<const std::uint8_t> bytes) {
  return write_document(path, bytes, "qjcfg");
}

std::expected<void, std::string> write_file(const std::string& path,
                                            std::span<const std::uint8_t> bytes) {
  return write_document(path, bytes, "bin");
}

}  // namespace qj
