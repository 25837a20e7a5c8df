// Grants of the page commands: the main window and the embedded pages only.
#include "config/capability_set.hpp"

#include <algorithm>

#include "config/app_config.hpp"

namespace qj {

namespace {

// Both the label and the origin flag must be equal. A grant made for embedded pages never matches
// a page from another origin in the same window.
bool matches(const Grant& grant, std::string_view window_label, bool local_origin) {
  return grant.window == window_label && grant.local_origin == local_origin;
}

bool any_match(const std::vector<Grant>& grants, std::string_view window_label, bool local_origin) {
  return std::any_of(grants.begin(), grants.end(), [&](const Grant& grant) {
    return matches(grant, window_label, local_origin);
  });
}

// "https://*" matches every address that begins with "https://".
bool matches_pattern(std::string_view pattern, std::string_view address) {
  if (!pattern.empty() && pattern.back() == '*') {
    const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    return address.substr(0, prefix.size()) == prefix;
  }
  return pattern == address;
}

}  // namespace

const CapabilitySet& capability_set() {
  // Built once on the first call. Every listed command is granted only to the main window's label
  // for embedded pages, and denied stays empty.
  static const CapabilitySet set = [] {
    CapabilitySet result;
    const Grant main_window{.window = app_config().main_window, .local_origin = true};
    for (const char* command :
         {"dialog.open", "dialog.save", "dialog.message", "dialog.confirm", "window.setTitle",
          "window.destroy", "event.listen", "opener.openUrl"}) {
      result.allowed[command].push_back(main_window);
    }
    result.url_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
    return result;
  }();
  return set;
}

bool is_command_allowed(const CapabilitySet& set, std::string_view command,
                        std::string_view window_label, bool local_origin) {
  // Denials are checked first, so a matching deny overrides any allow. A command missing from
  // allowed is refused.
  if (const auto denied = set.denied.find(command);
      denied != set.denied.end() && any_match(denied->second, window_label, local_origin)) {
    return false;
  }
  const auto allowed = set.allowed.find(command);
  return allowed != set.allowed.end() && any_match(allowed->second, window_label, local_origin);
}

bool is_url_allowed(const CapabilitySet& set, std::string_view address) {
  return std::any_of(set.url_scope.begin(), set.url_scope.end(),
                     [&](const std::string& pattern) { return matches_pattern(pattern, address); });
}

}  // namespace qj
