// The autosave store: autosave.bin with the bytes and autosave.meta.json saying what and when.
#include "src/commands/autosave.hpp"

#include <array>
#include <cstdint>

#include "src/commands/app_data.hpp"
#include "src/commands/atomic_write.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/kept_json.hpp"
#include "src/commands/os_error.hpp"

namespace qj {

namespace {

constexpr const char* kBinFile = "autosave.bin";
constexpr const char* kMetaFile = "autosave.meta.json";
// The temporary sibling atomic_write gives autosave.bin; between the two renames of a write it
// holds the bytes the meta names.
constexpr const char* kBinTempExtension = "bin.tmp";
constexpr const char* kBinTempFile = "autosave.bin.tmp";

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320).
std::uint32_t crc32_of(std::span<const std::uint8_t> bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
      std::uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFFU] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFU;
}

AutosaveBytesCheck check_of(std::span<const std::uint8_t> bytes) {
  return {.size = bytes.size(), .crc32 = crc32_of(bytes)};
}

std::optional<AutosaveMeta> meta_from(const nlohmann::json& kind, const nlohmann::json& timestamp) {
  // Negative, fractional, exponent and out-of-range numbers do not parse as unsigned integers.
  if (!kind.is_string() || !timestamp.is_number_unsigned()) return std::nullopt;
  return AutosaveMeta{.kind = kind.get<std::string>(),
                      .timestamp = timestamp.get<std::uint64_t>(),
                      .check = std::nullopt};
}

// Both members or neither; one alone, or a value out of range, makes the meta invalid.
std::optional<std::optional<AutosaveBytesCheck>> check_from(const nlohmann::json& value) {
  const bool has_size = value.contains("size");
  if (has_size != value.contains("crc32")) return std::nullopt;
  if (!has_size) return std::optional<AutosaveBytesCheck>();
  const nlohmann::json& size = value.at("size");
  const nlohmann::json& crc = value.at("crc32");
  if (!size.is_number_unsigned() || !crc.is_number_unsigned() ||
      crc.get<std::uint64_t>() > UINT32_MAX) {
    return std::nullopt;
  }
  return std::optional<AutosaveBytesCheck>(
      AutosaveBytesCheck{.size = size.get<std::uint64_t>(),
                         .crc32 = static_cast<std::uint32_t>(crc.get<std::uint64_t>())});
}

void remove_pair_quietly(const std::filesystem::path& folder) {
  [[maybe_unused]] const std::error_code bin_kept = remove_file(folder / kBinFile);
  [[maybe_unused]] const std::error_code meta_kept = remove_file(folder / kMetaFile);
}

// The file's bytes when they can be read and, for a meta that names its bytes, are those.
std::optional<Bytes> bytes_named(const std::filesystem::path& file, const AutosaveMeta& meta) {
  if (!entry_exists(file)) return std::nullopt;
  auto bytes = read_whole_file(file);
  if (!bytes || (meta.check && check_of(*bytes) != *meta.check)) return std::nullopt;
  return std::move(*bytes);
}

std::optional<AutosaveMeta> read_meta_file(const std::filesystem::path& folder) {
  const auto text = read_whole_file(folder / kMetaFile, kMaxKeptFileBytes);
  if (!text) return std::nullopt;
  return read_autosave_meta(bytes_text(*text));
}

// The bytes the meta names: in autosave.bin or, after a write killed between its two renames,
// in autosave.bin.tmp, which is then renamed into place to finish that write.
std::optional<Bytes> named_bytes_in_place(const std::filesystem::path& folder,
                                          const AutosaveMeta& meta) {
  auto bytes = bytes_named(folder / kBinFile, meta);
  // A meta without a check was only ever left beside the bytes it was written with: the
  // writers before it removed the old meta before replacing the bytes.
  if (bytes || !meta.check) return bytes;
  bytes = bytes_named(folder / kBinTempFile, meta);
  if (bytes && !rename_over(folder / kBinTempFile, folder / kBinFile)) sync_folder(folder);
  return bytes;
}

}  // namespace

std::optional<AutosaveMeta> read_autosave_meta(std::string_view text) {
  const auto value = parse_kept_json(text);
  if (!value) return std::nullopt;
  if (value->is_object()) {
    if (!value->contains("kind") || !value->contains("timestamp")) return std::nullopt;
    auto meta = meta_from(value->at("kind"), value->at("timestamp"));
    const auto check = check_from(*value);
    if (!meta || !check) return std::nullopt;
    meta->check = *check;
    return meta;
  }
  if (value->is_array() && value->size() == 2) return meta_from(value->at(0), value->at(1));
  return std::nullopt;
}

std::expected<std::string, std::string> serialize_autosave_meta(const AutosaveMeta& meta) {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["kind"] = meta.kind;
  value["timestamp"] = meta.timestamp;
  if (meta.check) {
    value["size"] = meta.check->size;
    value["crc32"] = meta.check->crc32;
  }
  return dump_kept_json(value);
}

nlohmann::json serialize_autosave_snapshot(const AutosaveSnapshot& snapshot) {
  // nlohmann::json keeps members sorted by name, which is the order bytes, kind, timestamp.
  return nlohmann::json{
      {"bytes", snapshot.bytes}, {"kind", snapshot.kind}, {"timestamp", snapshot.timestamp}};
}

// The invariant of the pair: at every moment, autosave.meta.json names (by size and CRC-32) whole
// bytes on disk, under autosave.bin or, only between the two renames of a write,
// autosave.bin.tmp. So the new bytes are flushed under the temporary name before a meta names
// them, the meta is replaced in one rename before the bytes are, and the old meta stays until
// then. A kill before the meta's rename leaves the old pair (a half-written temporary file is
// no part of it); one after the bytes' rename, the new pair; one between the two, the new meta
// beside the old autosave.bin and the new bytes in autosave.bin.tmp, which the next read renames
// into place.
std::expected<void, std::string> write_autosave_files(const std::filesystem::path& folder,
                                                      std::span<const std::uint8_t> bytes,
                                                      const std::string& kind, const Clock& clock) {
  // The temporary name may hold the only copy of the bytes the meta names (a write killed
  // between its renames, not yet read since): finish that write before the name is reused.
  if (entry_exists(folder / kBinTempFile)) {
    if (const auto meta = read_meta_file(folder))
      static_cast<void>(named_bytes_in_place(folder, *meta));
  }
  auto pending_bin = begin_atomic_write(folder / kBinFile, bytes, kBinTempExtension);
  if (!pending_bin) return std::unexpected(pending_bin.error());
  const auto text = serialize_autosave_meta(
      {.kind = kind, .timestamp = unix_millis(clock()), .check = check_of(bytes)});
  if (!text) return std::unexpected("serialize meta: " + text.error());
  // Put back if the bytes cannot follow the new meta.
  const auto previous_meta = read_whole_file(folder / kMetaFile, kMaxKeptFileBytes);
  if (auto written = atomic_write(folder / kMetaFile, text_bytes(*text), "json.tmp"); !written) {
    return written;
  }
  auto renamed = pending_bin->commit();
  if (!renamed) {
    if (previous_meta) {
      [[maybe_unused]] const auto restored =
          atomic_write(folder / kMetaFile, *previous_meta, "json.tmp");
    } else {
      [[maybe_unused]] const std::error_code kept = remove_file(folder / kMetaFile);
    }
  }
  return renamed;
}

std::optional<AutosaveSnapshot> read_autosave_files(const std::filesystem::path& folder) {
  const bool has_bin = entry_exists(folder / kBinFile);
  const bool has_meta = entry_exists(folder / kMetaFile);
  if (!has_bin && !has_meta) return std::nullopt;
  std::optional<AutosaveMeta> meta = has_meta ? read_meta_file(folder) : std::nullopt;
  std::optional<Bytes> bytes = meta ? named_bytes_in_place(folder, *meta) : std::nullopt;
  if (!bytes) {
    remove_pair_quietly(folder);
    return std::nullopt;
  }
  return AutosaveSnapshot{
      .bytes = std::move(*bytes), .kind = std::move(meta->kind), .timestamp = meta->timestamp};
}

std::expected<void, std::string> remove_autosave_files(const std::filesystem::path& folder) {
  if (entry_exists(folder / kBinFile)) {
    if (const std::error_code error = remove_file(folder / kBinFile)) {
      return std::unexpected("remove bin: " + os_error_text(error));
    }
  }
  if (entry_exists(folder / kMetaFile)) {
    if (const std::error_code error = remove_file(folder / kMetaFile)) {
      return std::unexpected("remove meta: " + os_error_text(error));
    }
  }
  return {};
}

std::expected<void, std::string> write_autosave(HostServices& host,
                                                std::span<const std::uint8_t> bytes,
                                                const std::string& kind) {
  const auto folder = create_app_data_dir(host);
  if (!folder) return std::unexpected(folder.error());
  return write_autosave_files(*folder, bytes, kind);
}

std::optional<AutosaveSnapshot> read_autosave(HostServices& host) {
  const auto folder = host.app_data_dir();
  if (!folder) return std::nullopt;
  return read_autosave_files(*folder);
}

std::expected<void, std::string> clear_autosave(HostServices& host) {
  const auto folder = host.app_data_dir();
  if (!folder) return std::unexpected(folder.error());
  return remove_autosave_files(*folder);
}

}  // namespace qj
