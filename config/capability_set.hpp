// The permission set of the shell's ready-made page commands and its access check.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qj {

struct Grant {
  std::string window;        // window label pattern; exact match
  bool local_origin = true;  // the calling page is one of the embedded pages
};

struct CapabilitySet {
  std::map<std::string, std::vector<Grant>, std::less<>> allowed;
  std::map<std::string, std::vector<Grant>, std::less<>> denied;
  std::vector<std::string> url_scope;  // scheme patterns such as "https://*"
};

// The set compiled into the host: the commands the main window's pages use, nothing else.
const CapabilitySet& capability_set();

// True when a grant of `command` matches the calling window and page; deny by default.
bool is_command_allowed(const CapabilitySet& set, std::string_view command,
                        std::string_view window_label, bool local_origin);
// The URL opener's scope check.
bool is_url_allowed(const CapabilitySet& set, std::string_view address);

}  // namespace qj
