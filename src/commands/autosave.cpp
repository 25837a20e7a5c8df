// The autosave store: autosave.bin with the bytes and autosave.meta.json saying what and when.
#include "src/commands/autosave.hpp"

#include "src/commands/app_data.hpp"
#include "src/commands/atomic_write.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/kept_json.hpp"
#include "src/commands/os_error.hpp"

namespace qj {

namespace {

constexpr const char* kBinFile = "autosave.bin";
constexpr const char* kMetaFile = "autosave.meta.json";

std::optional<AutosaveMeta> meta_from(const nlohmann::json& kind, const nlohmann::json& timestamp) {
  // Negative, fractional, exponent and out-of-range numbers do not parse as unsigned integers.
  if (!kind.is_string() || !timestamp.is_number_unsigned()) return std::nullopt;
  return AutosaveMeta{.kind = kind.get<std::string>(), .timestamp = timestamp.get<std::uint64_t>()};
}

void remove_pair_quietly(const std::filesystem::path& folder) {
  [[maybe_unused]] const std::error_code bin_kept = remove_file(folder / kBinFile);
  [[maybe_unused]] const std::error_code meta_kept = remove_file(folder / kMetaFile);
}

}  // namespace

std::optional<AutosaveMeta> read_autosave_meta(std::string_view text) {
  const auto value = parse_kept_json(text);
  if (!value) return std::nullopt;
  if (value->is_object()) {
    if (!value->contains("kind") || !value->contains("timestamp")) return std::nullopt;
    return meta_from(value->at("kind"), value->at("timestamp"));
  }
  if (value->is_array() && value->size() == 2) return meta_from(value->at(0), value->at(1));
  return std::nullopt;
}

std::expected<std::string, std::string> serialize_autosave_meta(const AutosaveMeta& meta) {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["kind"] = meta.kind;
  value["timestamp"] = meta.timestamp;
  return dump_kept_json(value);
}

nlohmann::json serialize_autosave_snapshot(const AutosaveSnapshot& snapshot) {
  // nlohmann::json keeps members sorted by name, which is the order bytes, kind, timestamp.
  return nlohmann::json{
      {"bytes", snapshot.bytes}, {"kind", snapshot.kind}, {"timestamp", snapshot.timestamp}};
}

std::expected<void, std::string> write_autosave_files(const std::filesystem::path& folder,
                                                      std::span<const std::uint8_t> bytes,
                                                      const std::string& kind, const Clock& clock) {
  auto pending_bin = begin_atomic_write(folder / kBinFile, bytes, "bin.tmp");
  if (!pending_bin) return std::unexpected(pending_bin.error());
  // The old meta goes before the old bytes are replaced, so that a kill between the two
  // replacements leaves an orphan (cleaned at the next read), never new bytes beside the meta
  // of older ones.
  if (entry_exists(folder / kMetaFile)) {
    if (const std::error_code error = remove_file(folder / kMetaFile)) {
      return std::unexpected("remove meta: " + os_error_text(error));
    }
    sync_folder(folder);
  }
  if (auto renamed = pending_bin->commit(); !renamed) return renamed;
  const auto text = serialize_autosave_meta({.kind = kind, .timestamp = unix_millis(clock())});
  if (!text) return std::unexpected("serialize meta: " + text.error());
  return atomic_write(folder / kMetaFile, text_bytes(*text), "json.tmp");
}

std::optional<AutosaveSnapshot> read_autosave_files(const std::filesystem::path& folder) {
  const bool has_bin = entry_exists(folder / kBinFile);
  const bool has_meta = entry_exists(folder / kMetaFile);
  if (!has_bin && !has_meta) return std::nullopt;
  if (!has_bin || !has_meta) {
    remove_pair_quietly(folder);
    return std::nullopt;
  }
  auto bytes = read_whole_file(folder / kBinFile);
  std::optional<AutosaveMeta> meta;
  if (bytes) {
    if (const auto text = read_whole_file(folder / kMetaFile, kMaxKeptFileBytes)) {
      meta = read_autosave_meta(bytes_text(*text));
    }
  }
  if (!meta) {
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
