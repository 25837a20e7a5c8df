// The embedded file table: packing round trip, key rules, lookup and the page server's fall-backs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "config/app_config.hpp"
#include "config/asset_table.hpp"
#include "support.hpp"

namespace qj {
namespace {

namespace fs = std::filesystem;

using testing::read_text;

// The documentation pages' one style sheet, which the build writes into each page instead of
// serving it on its own.
constexpr std::string_view kDocsSheet = "/docs/docs.css";

// Walks every regular file under the front-end folder and requires the table to hold it under its
// rooted key. The main page and the documentation pages are compared with the bundled build
// output, and every other file with its source. The final count of at least three keeps an empty
// or wrongly placed folder from passing with nothing checked.
TEST(AssetTable, EveryFrontEndFileRoundTripsUnderItsKey) {
  const AssetTable table(embedded_files());
  const fs::path frontend = fs::path(QJ_SOURCE_DIR) / "dist" / "QJ_Desktop";
  const fs::path bundled = QJ_PAGE_BUNDLE_DIR;
  std::size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(frontend)) {
    if (!entry.is_regular_file()) continue;
    // For example dist/QJ_Desktop/css/start.css becomes "/css/start.css"; generic_string keeps
    // forward slashes on every platform, matching the table's keys.
    const std::string key = "/" + fs::relative(entry.path(), frontend).generic_string();
    if (key == kDocsSheet) continue;  // see DocsSheetIsInBothPagesAndNotServedAlone
    const auto data = table.get(key);
    ASSERT_TRUE(data.has_value()) << key;
    // The main page is served as bundled and the documentation pages with the product data filled
    // in at build time; every other file as it is.
    const bool built =
        key == "/index.html" || (key.starts_with("/docs/") && key.ends_with(".html"));
    // substr(1) drops the leading slash, because joining a path that starts with "/" onto bundled
    // would replace bundled instead of extending it.
    const fs::path source = built ? bundled / key.substr(1) : entry.path();
    EXPECT_EQ(*data, read_text(source)) << key;
    ++checked;
  }
  EXPECT_GE(checked, 3U);
  const auto bundle = table.get("/js/page.bundle.mjs");
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(*bundle, read_text(bundled / "js" / "page.bundle.mjs"));
  // The main page must load the bundle as a single module script and carry no modulepreload hints.
  const auto page = table.get("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find(R"(<script type="module" src="js/page.bundle.mjs"></script>)"),
            std::string::npos);
  EXPECT_EQ(page->find("modulepreload"), std::string::npos);
}

// The sheet's text must appear inside a style element in both documentation pages. Neither page
// may still name the sheet's path; searching without the leading slash also catches a relative
// "docs/docs.css" link.
TEST(AssetTable, DocsSheetIsInBothPagesAndNotServedAlone) {
  const AssetTable table(embedded_files());
  EXPECT_FALSE(table.contains(kDocsSheet));
  const std::string sheet = read_text(fs::path(QJ_SOURCE_DIR) / "dist" / "QJ_Desktop" /
                                      std::string(kDocsSheet.substr(1)));
  ASSERT_FALSE(sheet.empty());
  for (const char* page : {"/docs/quick-start.html", "/docs/release-notes.html"}) {
    const auto served = table.get(page);
    ASSERT_TRUE(served.has_value()) << page;
    EXPECT_NE(served->find("<style>" + sheet + "</style>"), std::string::npos) << page;
    EXPECT_EQ(served->find(kDocsSheet.substr(1)), std::string::npos) << page;
  }
}

// Checks each packed entry: it starts with "/", has no backslash and no "/dist/" prefix, and its
// keys rise strictly. The empty starting view means the first key only has to be non-empty. Each
// entry's brotli payload must unpack to exactly unpacked_size bytes.
TEST(AssetTable, KeysAreRootedSortedUniqueAndCompressed) {
  std::set<std::string_view> seen;
  std::string_view previous;
  for (const EmbeddedFile& file : embedded_files()) {
    EXPECT_TRUE(file.key.starts_with("/")) << file.key;
    EXPECT_EQ(file.key.find('\\'), std::string_view::npos) << file.key;
    EXPECT_FALSE(file.key.starts_with("/dist/")) << file.key;
    EXPECT_LT(previous, file.key);
    EXPECT_TRUE(seen.insert(file.key).second) << file.key;
    previous = file.key;
    const auto data = brotli_decompress(file.data, file.size, file.unpacked_size);
    ASSERT_TRUE(data.has_value()) << file.key;
    EXPECT_EQ(data->size(), file.unpacked_size);
  }
  // The npm libraries the pages load are packed too.
  EXPECT_TRUE(seen.contains("/js/Libraries/jquery.min.js"));
  EXPECT_TRUE(seen.contains("/js/Libraries/jspdf.umd.min.js"));
}

// contains and get look a key up as given. A missing leading slash is tolerated, but no ".html" is
// added and nothing falls back to the main page; those fall-backs belong to serve alone.
TEST(AssetTable, ExactLookupHasNoFallBack) {
  const AssetTable table(embedded_files());
  EXPECT_TRUE(table.contains("docs/release-notes.html"));
  EXPECT_TRUE(table.contains("/docs/quick-start.html"));
  EXPECT_FALSE(table.contains("docs/quick-start"));
  EXPECT_FALSE(table.contains("docs/missing.html"));
  EXPECT_FALSE(table.get("images/hv1/none.png").has_value());
}

// Each request must resolve to the listed key and content type. Empty and "/" give the main page,
// and a missing extension or a trailing slash is tried with ".html". Percent escapes are decoded
// before lookup, so %2D reads as "-". An unknown path such as an image not in the table falls back
// to the main page instead of failing.
TEST(AssetTable, ServingFollowsTheFallBackOrder) {
  const AssetTable table(embedded_files());
  struct Case {
    const char* request;
    const char* key;
    const char* type;
  };
  const Case cases[] = {
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/docs/quick-start", "/docs/quick-start.html", "text/html"},
      {"/docs/quick-start/", "/docs/quick-start.html", "text/html"},
      {"/docs/release%2Dnotes.html", "/docs/release-notes.html", "text/html"},
      {"/images/hv1/hv1-di8.png", "/index.html", "text/html"},
      {"/js/startPage.mjs", "/js/startPage.mjs", "text/javascript"},
      {"/js/Libraries/jquery.min.js", "/js/Libraries/jquery.min.js", "text/javascript"},
      {"/css/start.css", "/css/start.css", "text/css"},
  };
  for (const Case& c : cases) {
    const auto served = table.serve(c.request);
    ASSERT_TRUE(served.has_value()) << c.request;
    EXPECT_EQ(served->key, c.key) << c.request;
    EXPECT_EQ(served->content_type, c.type) << c.request;
    // is_html must follow the served key's extension, not the request's.
    EXPECT_EQ(served->is_html, std::string_view(c.key).ends_with(".html")) << c.request;
  }
  EXPECT_EQ(table.serve("/")->body, table.serve("/index.html")->body);
}

// With no entries even the main-page fall-back has nothing to return, so serve yields no value.
TEST(AssetTable, EmptyTableServesNothing) {
  const AssetTable table({});
  EXPECT_FALSE(table.serve("/").has_value());
}

// The type is chosen by the key's extension. An unknown one such as ".qjcfg" gets
// application/octet-stream.
TEST(AssetTable, ContentTypesByKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a.js", "text/javascript"}, {"/a.mjs", "text/javascript"},
      {"/a.css", "text/css"},       {"/a.html", "text/html"},
      {"/a.svg", "image/svg+xml"},  {"/a.png", "image/png"},
      {"/a.gif", "image/gif"},      {"/a.jpg", "image/jpeg"},
      {"/a.ico", "image/x-icon"},   {"/a.qjcfg", "application/octet-stream"},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(content_type_for(key), type) << key;
}

// The meta goes right after the opening tag of the first real head element, attributes included,
// and "<header>" is not mistaken for it. Without a head the meta is put at the very start.
TEST(AssetTable, PolicyGoesFirstIntoTheHead) {
  const std::string policy = "default-src 'self'";
  const std::string meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">";
  EXPECT_EQ(with_policy_meta("<html><head><title>x</title></head></html>", policy),
            "<html><head>" + meta + "<title>x</title></head></html>");
  EXPECT_EQ(with_policy_meta("<html><header></header><head lang=\"en\"></head>", policy),
            "<html><header></header><head lang=\"en\">" + meta + "</head>");
  EXPECT_EQ(with_policy_meta("<p>no head</p>", policy), meta + "<p>no head</p>");
}

// Only "%" followed by two hex digits is decoded. A truncated "%2" or a non-hex "%zz" is kept as
// literal text.
TEST(AssetTable, PercentDecoding) {
  EXPECT_EQ(percent_decode("/a%20b"), "/a b");
  EXPECT_EQ(percent_decode("/a%2"), "/a%2");
  EXPECT_EQ(percent_decode("/a%zz"), "/a%zz");
  EXPECT_EQ(percent_decode("%41%42"), "AB");
}

}  // namespace
}  // namespace qj
