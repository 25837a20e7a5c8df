// The two documentation windows and the once-per-version release notes.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "src/commands/host_services.hpp"

namespace qj {

// release-notes-seen.json of the folder; anything but an array of strings reads as empty.
std::vector<std::string> load_seen_versions(const std::filesystem::path& folder);

// Appends `version` unless it is listed already. The folder must exist.
std::expected<void, std::string> mark_version_seen(const std::filesystem::path& folder,
                                                   const std::string& version);

// Start-up checks that the pages are embedded; a missing page only makes a diagnostic record.
void check_quick_start_asset(const HostServices& host);
void check_release_notes_asset(const HostServices& host);

// Commands.
std::expected<void, std::string> open_quick_start(HostServices& host);
std::expected<void, std::string> open_release_notes(HostServices& host);
// true when the release notes were shown now, false when this version had seen them already.
std::expected<bool, std::string> open_release_notes_first_run(HostServices& host);

}  // namespace qj
