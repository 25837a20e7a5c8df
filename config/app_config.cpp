// Constant values of the application configuration.
#include "config/app_config.hpp"

#include "config/product.hpp"  // generated from the product data's owner, js/product.mjs

namespace qj {

const AppConfig& app_config() {
  // Built on the first call and shared by every caller afterwards. Each window row reads label,
  // page path, title, width, height, center, visible: the two document windows start centered and
  // hidden, and only "main" starts visible.
  static const AppConfig config{
      .product_name = std::string(kProductName),
      .version = std::string(kProductVersion),
      .identifier = "com.halvern.qj-designer",
      .author = "Halvern Automation <support@halvern.example>",
      .windows =
          {
              {"release-notes", "docs/release-notes.html", "Release Notes", 900, 800, true, false},
              {"quick-start", "docs/quick-start.html", "Quick Start", 900, 800, true, false},
              {"main", "index.html", std::string(kProductName), 1280, 800, false, true},
          },
      .main_window = "main",
      .policy_directives =
          {
              "default-src 'self'",
              "script-src 'self' 'unsafe-inline' 'unsafe-eval'",
              "style-src 'self' 'unsafe-inline'",
              "img-src 'self' data: blob:",
              // The command channel runs over the web view's own transport on the page origin.
              "connect-src 'self' " + std::string(kPageScheme) + ": " + std::string(kPageOrigin),
              "font-src 'self' data:",
          },
      .expose_host_bridge = true,
      .docs_address = std::string(kDocsAddress),
  };
  return config;
}

std::string page_address(std::string_view path) {
  return std::string(kPageOrigin) + "/" + std::string(path);
}

std::string content_security_policy(const AppConfig& config) {
  std::string policy;
  for (const auto& directive : config.policy_directives) {
    // The separator goes only between directives, so {"a", "b"} becomes "a; b" and an empty list
    // gives an empty policy.
    if (!policy.empty()) policy += "; ";
    policy += directive;
  }
  return policy;
}

const std::vector<unsigned char>& default_window_icon() {
  // The pixel bytes come from the included file and are built once, on the first call.
  static const std::vector<unsigned char> pixels = {
#include "config/window_icon.inc"
  };
  return pixels;
}

}  // namespace qj
