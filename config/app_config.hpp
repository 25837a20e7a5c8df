// The configuration compiled into the host: product data, window table and page policy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qj {

struct WindowSpec {
  std::string label;
  std::string url;  // path of the embedded page
  std::string title;
  int width = 0;
  int height = 0;
  bool center = false;
  bool visible = true;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the app data folder
  std::string author;
  std::vector<WindowSpec> windows;
  // The window of the application's page: it alone gets the menu bar, the host commands and the
  // start-up events, and its destruction ends the program.
  std::string main_window = "main";
  std::vector<std::string> policy_directives;
  bool expose_host_bridge = true;
  std::string docs_address;  // Help > Open Docs
};

// The pages' own origin: a custom secure scheme with one host.
inline constexpr std::string_view kPageScheme = "qj";
inline constexpr std::string_view kPageHost = "app";
inline constexpr std::string_view kPageOrigin = "qj://app";

// The address of an embedded page on the pages' origin: "qj://app/" + path.
std::string page_address(std::string_view path);

const AppConfig& app_config();
// The content-security policy as sent with every HTML page.
std::string content_security_policy(const AppConfig& config);
// The default window icon: 32 x 32 RGBA pixels, rows top to bottom.
const std::vector<unsigned char>& default_window_icon();

}  // namespace qj
