// Operating-system error texts in the one rendering every command failure uses.
#pragma once

#include <string>
#include <system_error>

namespace qj {

// "No such file or directory (os error 2)".
std::string os_error_text(const std::error_code& error);

// The error of the last failed system call (errno).
std::error_code last_os_error();

}  // namespace qj
