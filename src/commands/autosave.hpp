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

struct AutosaveMeta {
  std::string kind;
  std::uint64_t timestamp = 0;  // milliseconds since the Unix epoch
};

struct AutosaveSnapshot {
  std::vector<std::uint8_t> bytes;
  std::string kind;
  std::uint64_t timestamp = 0;
};

// {"kind", "timestamp"} in any order (other members ignored) or the array [kind, timestamp];
// anything else, a member given twice included, is invalid.
std::optional<AutosaveMeta> read_autosave_meta(std::string_view text);

// Pretty JSON with kind before timestamp. The error is the JSON writer's message.
std::expected<std::string, std::string> serialize_autosave_meta(const AutosaveMeta& meta);

// {"bytes": [...], "kind": ..., "timestamp": ...}, as handed to the page.
nlohmann::json serialize_autosave_snapshot(const AutosaveSnapshot& snapshot);

// Writes the new bytes beside the pair, then removes the old meta, renames the bytes into place
// and writes the new meta: after a kill at any point the pair is the old one, the new one or
// broken (and cleaned at the next read), never new bytes with the old meta. A failure before
// the removal leaves the pair as it was. Failure texts as write_autosave's, or "remove meta: "
// and the OS text.
std::expected<void, std::string> write_autosave_files(const std::filesystem::path& folder,
                                                      std::span<const std::uint8_t> bytes,
                                                      const std::string& kind,
                                                      const Clock& clock = system_now);

// The valid pair's snapshot; a broken pair (one file alone, unreadable, invalid meta) is deleted.
std::optional<AutosaveSnapshot> read_autosave_files(const std::filesystem::path& folder);

std::expected<void, std::string> remove_autosave_files(const std::filesystem::path& folder);

// Commands.
std::expected<void, std::string> write_autosave(HostServices& host,
                                                std::span<const std::uint8_t> bytes,
                                                const std::string& kind);
std::optional<AutosaveSnapshot> read_autosave(HostServices& host);
std::expected<void, std::string> clear_autosave(HostServices& host);

}  // namespace qj
