// Operating-system error texts in the one rendering every command failure uses.
#include "src/commands/os_error.hpp"

#include <cerrno>

namespace qj {

std::string os_error_text(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::error_code last_os_error() { return {errno, std::system_category()}; }

}  // namespace qj
