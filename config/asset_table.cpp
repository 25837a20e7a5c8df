// Lookup and serving rules of the embedded file table.
#include "config/asset_table.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <brotli/decode.h>

namespace qj {

namespace {

// Adds the table's leading slash unless one is present: "docs/x.html" and "/docs/x.html" both
// become "/docs/x.html", and "" becomes "/".
std::string normalized_key(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Returns -1 for anything but a hex digit, which tells percent_decode to keep the '%' as a literal
// character.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The span is not copied, so the table it views must outlive this object.
AssetTable::AssetTable(std::span<const EmbeddedFile> files) : files_(files) {}

const EmbeddedFile* AssetTable::find(std::string_view key) const {
  // This is a binary search, so it needs files_ sorted by key in plain byte order. An unsorted
  // table silently misses entries, and with duplicate keys the first one answers.
  const auto it = std::lower_bound(
      files_.begin(), files_.end(), key,
      [](const EmbeddedFile& file, std::string_view wanted) { return file.key < wanted; });
  if (it == files_.end() || it->key != key) return nullptr;
  return &*it;
}

bool AssetTable::contains(std::string_view path) const {
  return find(normalized_key(path)) != nullptr;
}

std::optional<std::string> AssetTable::get(std::string_view path) const {
  const EmbeddedFile* file = find(normalized_key(path));
  if (file == nullptr) return std::nullopt;
  // A missing key and data that fails to decompress both give nullopt.
  return brotli_decompress(file->data, file->size, file->unpacked_size);
}

std::optional<std::pair<std::string, const EmbeddedFile*>> AssetTable::resolve(
    std::string_view request_path) const {
  std::string_view trimmed = request_path;
  // Only one trailing slash is dropped, before decoding: "/guide/" becomes "/guide", while an
  // encoded "%2F" at the end is kept.
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string path = percent_decode(trimmed);
  // An empty path or the bare root maps to the start page. Otherwise the single leading slash is
  // removed so that the candidates below do not get "//".
  if (path.empty() || path == "/") {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // Candidates are tried in order: "/guide" tries "/guide", "/guide.html", "/guide/index.html",
  // then "/index.html". Because of the last one, any unknown path falls back to the start page,
  // and nullopt comes only when the table has no "/index.html".
  const std::array<std::string, 4> candidates = {"/" + path, "/" + path + ".html",
                                                 "/" + path + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    if (const EmbeddedFile* file = find(key)) return std::pair{key, file};
  }
  return std::nullopt;
}

std::optional<ServedFile> AssetTable::serve(std::string_view request_path) const {
  const auto found = resolve(request_path);
  if (!found) return std::nullopt;
  const auto& [key, file] = *found;
  auto body = brotli_decompress(file->data, file->size, file->unpacked_size);
  // Corrupt data is answered like a missing file.
  if (!body) return std::nullopt;
  return ServedFile{.key = key,
                    .content_type = content_type_for(key),
                    .body = std::move(*body),
                    .is_html = ends_with(key, ".html")};
}

bool AssetTable::serves_page(std::string_view request_path) const {
  const auto found = resolve(request_path);
  // This relies on resolve alone, so it can say true for a page whose data serve() later fails to
  // decompress.
  return found && ends_with(found->first, ".html");
}

std::string content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".gif", "image/gif"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".json", "application/json"},
      {".txt", "text/plain"},
      {".map", "application/json"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".qjcfg", "application/octet-stream"},
  }};
  // Suffixes are compared case-sensitively, and the first match wins: "A.HTML" and unlisted
  // endings get application/octet-stream.
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with(key, suffix)) return std::string(type);
  }
  return "application/octet-stream";
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two following characters that are both hex digits. So "a%20b" becomes "a b",
    // "%zz" stays as it is, a '%' near the end is copied literally, and "%00" yields a NUL byte.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> brotli_decompress(const unsigned char* data, std::size_t size,
                                             std::size_t expected_size) {
  // The buffer is sized to the recorded original size, and decoded is both that capacity going in
  // and the produced length coming out. Output that does not exactly fill the buffer is rejected.
  std::string out(expected_size, '\0');
  std::size_t decoded = expected_size;
  const auto result =
      BrotliDecoderDecompress(size, data, &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != expected_size) return std::nullopt;
  return out;
}

std::string with_policy_meta(std::string_view html, std::string_view policy) {
  const std::string meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(policy) + "\">";
  // Find the opening head tag without being fooled by <header>.
  std::size_t pos = 0;
  while ((pos = html.find("<head", pos)) != std::string_view::npos) {
    const std::size_t after = pos + 5;
    // A match needs '>' or a space right after "<head", so "<header>" is skipped while "<head
    // lang=en>" matches. "<HEAD>" or "<head" followed by a newline is not found.
    if (after < html.size() && (html[after] == '>' || html[after] == ' ')) {
      const std::size_t close = html.find('>', after);
      if (close == std::string_view::npos) break;
      // The meta goes right after the head tag's '>': "<html><head><title>" becomes
      // "<html><head><meta ...><title>".
      std::string out(html.substr(0, close + 1));
      out += meta;
      out += html.substr(close + 1);
      return out;
    }
    pos = after;
  }
  // With no usable head tag, or one whose '>' is missing, the meta is put in front of the whole
  // text.
  return meta + std::string(html);
}

}  // namespace qj
