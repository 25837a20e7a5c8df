// UTF-8 checks for file names and menu labels.
#include "src/commands/utf8.hpp"

#include <cstddef>
#include <optional>

namespace qj {

namespace {

// U+FFFD, the replacement character.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the scalar value starting at `at`; advances `at` past it, or by one byte when the
// sequence is invalid (overlong forms, surrogates and values above U+10FFFF are invalid).
std::optional<char32_t> next_scalar(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80U) {
    ++at;
    return lead;
  }
  // The lead byte gives the length and its payload bits; minimum is the smallest value needing
  // that length, so overlong forms fail below, e.g. C0 80 decodes to 0, under 0x80.
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2;
    value = lead & 0x1FU;
    minimum = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3;
    value = lead & 0x0FU;
    minimum = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4;
    value = lead & 0x07U;
    minimum = 0x10000;
  } else {
    ++at;
    return std::nullopt;
  }
  // Here and below a failure advances one byte only, so the bytes after the lead are examined
  // again as possible leads.
  if (at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0U) != 0x80U) {
      ++at;
      return std::nullopt;
    }
    value = (value << 6U) | (next & 0x3FU);
  }
  // E.g. ED A0 80 gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, above the maximum.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return std::nullopt;
  }
  at += length;
  return value;
}

}  // namespace

// Empty text is valid.
bool is_valid_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!next_scalar(text, at)) return false;
  }
  return true;
}

std::vector<char32_t> decode_utf8_lossy(std::string_view text) {
  std::vector<char32_t> scalars;
  std::size_t at = 0;
  while (at < text.size()) scalars.push_back(next_scalar(text, at).value_or(kReplacement));
  return scalars;
}

// Picks the form by range without checking its input; trace: U+2026 is under 0x10000 and becomes
// E2 80 A6.
std::string encode_utf8(const std::vector<char32_t>& scalars) {
  std::string out;
  for (const char32_t c : scalars) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0U | (c >> 6U));
      out += static_cast<char>(0x80U | (c & 0x3FU));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0U | (c >> 12U));
      out += static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
      out += static_cast<char>(0x80U | (c & 0x3FU));
    } else {
      out += static_cast<char>(0xF0U | (c >> 18U));
      out += static_cast<char>(0x80U | ((c >> 12U) & 0x3FU));
      out += static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
      out += static_cast<char>(0x80U | (c & 0x3FU));
    }
  }
  return out;
}

}  // namespace qj
