// Configuration constants, the access check and the URL scope.
#include <gtest/gtest.h>

#include "config/app_config.hpp"
#include "config/capability_set.hpp"

namespace qj {
namespace {

// The window table is checked in its stored order: release-notes, quick-start, then main. Only
// main is visible at start and only the two documentation windows are centered.
TEST(AppConfig, ProductAndWindowTable) {
  const AppConfig& config = app_config();
  EXPECT_EQ(config.product_name, "Halvern QJ Designer");
  EXPECT_EQ(config.version, "1.0.4");
  EXPECT_EQ(config.docs_address, "https://docs.halvern.example/hv1-qj/manual");
  EXPECT_NE(config.identifier.find('.'), std::string::npos);
  ASSERT_EQ(config.windows.size(), 3U);
  struct Row {
    const char* label;
    const char* url;
    const char* title;
    int width;
    int height;
    bool center;
    bool visible;
  };
  const Row expected[] = {
      {"release-notes", "docs/release-notes.html", "Release Notes", 900, 800, true, false},
      {"quick-start", "docs/quick-start.html", "Quick Start", 900, 800, true, false},
      {"main", "index.html", "Halvern QJ Designer", 1280, 800, false, true},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const WindowSpec& spec = config.windows[i];
    EXPECT_EQ(spec.label, expected[i].label);
    EXPECT_EQ(spec.url, expected[i].url);
    EXPECT_EQ(spec.title, expected[i].title);
    EXPECT_EQ(spec.width, expected[i].width);
    EXPECT_EQ(spec.height, expected[i].height);
    EXPECT_EQ(spec.center, expected[i].center);
    EXPECT_EQ(spec.visible, expected[i].visible);
  }
  EXPECT_TRUE(config.expose_host_bridge);
  // The default icon is 32 by 32 pixels at four bytes each, so 4096 bytes.
  EXPECT_EQ(default_window_icon().size(), 32U * 32U * 4U);
}

TEST(AppConfig, PolicyHasSixDirectivesInOrderAndNoNonces) {
  const std::string policy = content_security_policy(app_config());
  // rfind at position 0 checks a prefix. The text that follows connect-src 'self' is not fixed
  // here, so only the first five directives and the closing font-src directive are compared
  // exactly.
  EXPECT_EQ(policy.rfind("default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval'; "
                         "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
                         "connect-src 'self' ",
                         0),
            0U)
      << policy;
  EXPECT_TRUE(policy.ends_with("; font-src 'self' data:")) << policy;
  EXPECT_EQ(policy.find("nonce-"), std::string::npos);
  EXPECT_EQ(policy.find("sha256-"), std::string::npos);
  // The configuration holds six directives; the string above must render them without nonce or
  // hash sources.
  EXPECT_EQ(app_config().policy_directives.size(), 6U);
}

// Grants apply only to the window named main on a local origin. The window name is matched
// case-sensitively, so Main is refused. An empty command and commands outside the grant list are
// refused even for main.
TEST(CapabilitySet, GrantsOnlyMainWindowOnEmbeddedPages) {
  const CapabilitySet& set = capability_set();
  struct Case {
    const char* command;
    const char* window;
    bool local;
    bool allowed;
  };
  const Case cases[] = {
      {"dialog.save", "main", true, true},
      {"dialog.open", "main", true, true},
      {"dialog.message", "main", true, true},
      {"window.setTitle", "main", true, true},
      {"window.destroy", "main", true, true},
      {"event.listen", "main", true, true},
      {"opener.openUrl", "main", true, true},
      {"dialog.open", "quick-start", true, false},
      {"opener.openUrl", "release-notes", true, false},
      {"dialog.open", "main", false, false},
      {"event.listen", "Main", true, false},
      {"log.write", "main", true, false},
      {"fs.readFile", "main", true, false},
      {"", "main", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_command_allowed(set, c.command, c.window, c.local), c.allowed)
        << c.command << " from " << c.window << (c.local ? " (local)" : " (other origin)");
  }
}

TEST(CapabilitySet, DeniedEntryOverridesGrant) {
  // The shared set is copied, so adding a denial here leaves other tests unaffected. A denial
  // matching window and origin beats the grant for that one command, while dialog.save stays
  // allowed.
  CapabilitySet set = capability_set();
  set.denied["dialog.open"].push_back({.window = "main", .local_origin = true});
  EXPECT_FALSE(is_command_allowed(set, "dialog.open", "main", true));
  EXPECT_TRUE(is_command_allowed(set, "dialog.save", "main", true));
}

// Only https, http, mailto and tel pass. The scheme must match whole, so httpsx is refused, and an
// empty address is refused too.
TEST(CapabilitySet, UrlScopeTakesFourSchemes) {
  const CapabilitySet& set = capability_set();
  const std::pair<const char*, bool> cases[] = {
      {"https://docs.halvern.example/a", true},
      {"http://x.example", true},
      {"mailto:support@halvern.example", true},
      {"tel:+15550100", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://x.example", false},
      {"", false},
      {"httpsx://x", false},
  };
  for (const auto& [address, allowed] : cases) {
    EXPECT_EQ(is_url_allowed(set, address), allowed) << address;
  }
}

}  // namespace
}  // namespace qj
