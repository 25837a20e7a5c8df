// UTF-8 checks for file names and menu labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qj {

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text's Unicode scalar values; each invalid sequence becomes U+FFFD.
std::vector<char32_t> decode_utf8_lossy(std::string_view text);

std::string encode_utf8(const std::vector<char32_t>& scalars);

}  // namespace qj
