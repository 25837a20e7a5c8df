// The autosave store: autosave.bin with the bytes and autosave.meta.json saying what and when.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/commands/clock.hpp"
#include "src/commands/host_services.hpp"

namespace qj {

// The size and CRC-32 of the bytes a meta was written for.
struct AutosaveBytesCheck {
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
  bool operator==(const AutosaveBytesCheck&) const = default;
};

struct AutosaveMeta {
  std::string kind;
  std::uint64_t timestamp = 0;  // milliseconds since the Unix epoch
  // Absent in a meta written before the meta named its bytes.
  std::optional<AutosaveBytesCheck> check;
};

struct AutosaveSnapshot {
  std::vector<std::uint8_t> bytes;
  std::string kind;
  std::uint64_t timestamp = 0;
};

// {"kind", "timestamp"} in any order (other members ignored), with "size" and "crc32" both or
// neither, or the array [kind, timestamp]; anything else, a member given twice included, is
// invalid.
std::optional<AutosaveMeta> read_autosave_meta(std::string_view text);

// Pretty JSON: kind, timestamp, then size and crc32 when the meta has them. The error is the
// JSON writer's message.
std::expected<std::string, std::string> serialize_autosave_meta(const AutosaveMeta& meta);

// {"bytes": [...], "kind": ..., "timestamp": ...}, as handed to the page.
nlohmann::json serialize_autosave_snapshot(const AutosaveSnapshot& snapshot);

// Writes the new bytes to autosave.bin.tmp, then the meta naming them (size and checksum) over
// autosave.meta.json, then renames the bytes into place. A kill at any point leaves the old pair
// or the new one for the next read (see the invariant in autosave.cpp); a failure leaves the old
// pair. Failure texts as write_autosave's.
std::expected<void, std::string> write_autosave_files(const std::filesystem::path& folder,
                                                      std::span<const std::uint8_t> bytes,
                                                      const std::string& kind,
                                                      const Clock& clock = system_now);

// The valid pair's snapshot: the meta and the bytes it names. A write killed between its two
// renames is finished here (the named bytes still under autosave.bin.tmp are renamed into
// place). A broken pair (one file alone, unreadable, invalid meta, bytes the meta does not name)
// is deleted.
std::optional<AutosaveSnapshot> read_autosave_files(const std::filesystem::path& folder);

std::expected<void, std::string> remove_autosave_files(const std::filesystem::path& folder);

// Commands.
std::expected<void, std::string> write_autosave(HostServices& host,
                                                std::span<const std::uint8_t> bytes,
                                                const std::string& kind);
std::optional<AutosaveSnapshot> read_autosave(HostServices& host);
std::expected<void, std::string> clear_autosave(HostServices& host);

}  // namespace qj
