// The per-user folder that holds every file the host keeps.
#include "src/commands/app_data.hpp"

#include <cstdlib>

#include "src/commands/os_error.hpp"

namespace qj {

namespace {

std::filesystem::path absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable, an empty value or a relative value all give an empty path, which the
  // callers take to mean "not available".
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::expected<std::filesystem::path, std::string> resolve_app_data_dir(std::string_view app_id) {
  // XDG_DATA_HOME wins over HOME: with XDG_DATA_HOME=/d and id "x" the result is "/d/x", and with
  // only HOME=/h it is "/h/.local/share/x".
  if (std::filesystem::path data = absolute_env_path("XDG_DATA_HOME"); !data.empty()) {
    return data / app_id;
  }
  if (std::filesystem::path home = absolute_env_path("HOME"); !home.empty()) {
    return home / ".local" / "share" / app_id;
  }
  return std::unexpected(std::string(
      "could not find the user's data folder: neither XDG_DATA_HOME nor HOME is an absolute path"));
}

std::filesystem::path app_data_dir_or_temp(HostServices& host) {
  if (auto folder = host.app_data_dir()) return *folder;
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  // If even the temporary folder cannot be found, "/tmp" is used, so this always returns some
  // path.
  return error ? std::filesystem::path("/tmp") : temp;
}

std::expected<std::filesystem::path, std::string> create_app_data_dir(HostServices& host) {
  auto folder = host.app_data_dir();
  // A failed lookup is passed on with its own text unchanged.
  if (!folder) return folder;
  std::error_code error;
  // An existing folder is not an error, so repeated calls succeed.
  std::filesystem::create_directories(*folder, error);
  if (error) return std::unexpected(os_error_text(error));
  return folder;
}

}  // namespace qj
