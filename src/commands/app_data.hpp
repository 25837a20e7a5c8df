// The per-user folder that holds every file the host keeps.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/commands/host_services.hpp"

namespace qj {

// $XDG_DATA_HOME when it is set and absolute, else $HOME/.local/share, joined with the
// application identifier. Nothing is cached and nothing is created.
std::expected<std::filesystem::path, std::string> resolve_app_data_dir(std::string_view app_id);

// The app data folder, or the system's temporary folder when it cannot be resolved (start-up only).
std::filesystem::path app_data_dir_or_temp(HostServices& host);

// The app data folder, created with every missing parent. Failure: the lookup's text, or the OS
// text of the creation alone.
std::expected<std::filesystem::path, std::string> create_app_data_dir(HostServices& host);

}  // namespace qj
