// The embedded file table: the pages and everything they load, Brotli-compressed, keyed by path.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace qj {

struct EmbeddedFile {
  std::string_view key;  // "/" + path relative to the front-end folder
  const unsigned char* data;
  std::size_t size;           // compressed
  std::size_t unpacked_size;  // original
};

// The table made at build time (generated source, sorted by key).
std::span<const EmbeddedFile> embedded_files();

struct ServedFile {
  std::string key;           // the key that answered
  std::string content_type;  // e.g. "text/javascript"
  std::string body;          // decompressed bytes
  bool is_html = false;      // carries the content-security policy
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedFile> files);

  // Exact-key lookup without fall-back; accepts "docs/x.html" and "/docs/x.html".
  [[nodiscard]] bool contains(std::string_view path) const;
  [[nodiscard]] std::optional<std::string> get(std::string_view path) const;
  // Serves a request path of the pages' origin with the fall-back order of the page server.
  [[nodiscard]] std::optional<ServedFile> serve(std::string_view request_path) const;
  // Whether serve() answers the request path with an HTML page (nothing is decompressed).
  [[nodiscard]] bool serves_page(std::string_view request_path) const;
  [[nodiscard]] std::span<const EmbeddedFile> files() const { return files_; }

 private:
  [[nodiscard]] const EmbeddedFile* find(std::string_view key) const;
  // The entry serve() answers with, and its key.
  [[nodiscard]] std::optional<std::pair<std::string, const EmbeddedFile*>> resolve(
      std::string_view request_path) const;
  std::span<const EmbeddedFile> files_;
};

std::string content_type_for(std::string_view key);
std::string percent_decode(std::string_view text);
// Decompresses one entry; an empty optional when the data is not valid Brotli.
std::optional<std::string> brotli_decompress(const unsigned char* data, std::size_t size,
                                             std::size_t expected_size);
// Puts the policy first in the page's head as a meta element (the web view cannot add headers
// to responses of a custom scheme).
std::string with_policy_meta(std::string_view html, std::string_view policy);

}  // namespace qj
