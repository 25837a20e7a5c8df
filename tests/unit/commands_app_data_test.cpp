// Resolving the app data folder from the environment, and the start-up fall-back.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <optional>

#include "src/commands/app_data.hpp"
#include "support.hpp"

namespace qj {
namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
 public:
  // Saves the variable's current value before changing it, so the destructor can put it back. A
  // null value unsets the variable instead of setting it to "", which lets a case tell an absent
  // variable from an empty one.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  // Copying is deleted so exactly one object restores each variable. A copy would run a second
  // restore at its own end of life.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  // Puts back the saved value, or unsets the variable if it was absent at construction. Objects
  // declared later are destroyed first, so nested guards unwind in reverse order.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // An empty optional means the variable was unset at construction. A present empty string means
  // it was set to "".
  std::optional<std::string> old_;
};

// A null xdg_data_home or home means that variable is unset for the case.
struct EnvCase {
  const char* name;
  const char* xdg_data_home;
  const char* home;
  std::string folder;  // empty: no folder can be found
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class ResolveAppDataDir : public ::testing::TestWithParam<EnvCase> {};

// Both variables are pinned for every case, so the machine's own environment cannot leak into the
// result. For example, "xdg_relative" sets XDG_DATA_HOME to the relative "data", which is ignored;
// HOME "/home/u" then gives "/home/u/.local/share/com.example.app".
TEST_P(ResolveAppDataDir, XdgDataHomeThenHome) {
  const EnvCase& c = GetParam();
  const ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
  const ScopedEnv home("HOME", c.home);
  const auto folder = resolve_app_data_dir("com.example.app");
  if (c.folder.empty()) {
    ASSERT_FALSE(folder.has_value());
    // On failure the error text must mention XDG_DATA_HOME.
    EXPECT_NE(folder.error().find("XDG_DATA_HOME"), std::string::npos) << folder.error();
  } else {
    ASSERT_TRUE(folder.has_value()) << folder.error();
    EXPECT_EQ(folder->string(), c.folder);
  }
}

// An empty or relative XDG_DATA_HOME falls through to HOME just as an unset one does. A relative
// HOME fails just like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Environments, ResolveAppDataDir,
    ::testing::Values(EnvCase{"xdg", "/data", "/home/u", "/data/com.example.app"},
                      EnvCase{"xdg_relative", "data", "/home/u",
                              "/home/u/.local/share/com.example.app"},
                      EnvCase{"xdg_empty", "", "/home/u", "/home/u/.local/share/com.example.app"},
                      EnvCase{"no_xdg", nullptr, "/home/u", "/home/u/.local/share/com.example.app"},
                      EnvCase{"nothing", nullptr, nullptr, ""},
                      EnvCase{"relative_home", nullptr, "home", ""}),
    [](const ::testing::TestParamInfo<EnvCase>& info) { return std::string(info.param.name); });

// Resolution only computes a path. The folder it names is not created, so the temporary folder
// stays empty.
TEST(ResolveAppDataDir, CreatesNothing) {
  const testing::TempDir dir;
  const ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
  ASSERT_TRUE(resolve_app_data_dir("app").has_value());
  EXPECT_TRUE(testing::folder_names(dir.path()).empty());
}

// The same host first returns its folder. Once lookup_error is set, the result falls back to the
// system temporary folder instead of failing.
TEST(AppDataDirOrTemp, FallsBackToTheTemporaryFolder) {
  testing::FakeHost host("/somewhere/app");
  EXPECT_EQ(app_data_dir_or_temp(host), "/somewhere/app");
  host.lookup_error = "no data folder";
  EXPECT_EQ(app_data_dir_or_temp(host), std::filesystem::temp_directory_path());
}

}  // namespace
}  // namespace qj
