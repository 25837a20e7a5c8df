// The documentation windows, the release-notes marker and the start-up asset checks.
#include <gtest/gtest.h>

#include "src/commands/diagnostics.hpp"
#include "src/commands/release_notes.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// Collects diagnostic records for the life of the test.
class RecordedDiagnostics {
 public:
  // The constructor installs its own sink and keeps the sink that set_diagnostic_sink returns, so
  // the destructor can restore it; a test sees only records made while this object lives.
  RecordedDiagnostics()
      : previous_(set_diagnostic_sink([this](DiagnosticLevel level, std::string_view message) {
          // Only Error records are kept and other levels are dropped, so every size check below
          // counts errors alone.
          if (level == DiagnosticLevel::Error) errors.emplace_back(message);
        })) {}
  // Copies are deleted because the lambda captures this: a copy would feed the original's errors,
  // and both destructors would restore the previous sink.
  RecordedDiagnostics(const RecordedDiagnostics&) = delete;
  RecordedDiagnostics& operator=(const RecordedDiagnostics&) = delete;
  ~RecordedDiagnostics() { set_diagnostic_sink(previous_); }

  std::vector<std::string> errors;

 private:
  // The sink that was current before construction; the destructor puts it back.
  DiagnosticSink previous_;
};

// The open calls show, unminimize and focus in that order. In the second half unminimize reports
// an error, yet the outcome is still "ok" and focus still runs, so an unminimize failure does not
// fail the open.
TEST(OpenDocWindow, ShowsUnminimizesAndFocuses) {
  FakeHost host("/unused");
  ASSERT_EQ(outcome(open_quick_start(host)), "ok");
  EXPECT_EQ(host.fake_window("quick-start").calls, (Calls{"show", "unminimize", "focus"}));
  host.fake_window("release-notes").unminimize_error = "not minimized";
  ASSERT_EQ(outcome(open_release_notes(host)), "ok");
  EXPECT_EQ(host.fake_window("release-notes").calls, (Calls{"show", "unminimize", "focus"}));
}

TEST(OpenDocWindow, FailureTexts) {
  FakeHost host("/unused");
  // With the embedded page gone, the open fails before any window call is made.
  host.embedded.erase("docs/release-notes.html");
  EXPECT_EQ(outcome(open_release_notes(host)),
            "the release notes are missing from this build (docs/release-notes.html)");
  EXPECT_TRUE(host.fake_window("release-notes").calls.empty());

  // The window is unregistered while the page is still present, so the registration error is
  // reported; once the page is also removed, the missing-page text wins, so the asset is checked
  // first.
  host.windows.erase("quick-start");
  EXPECT_EQ(outcome(open_quick_start(host)), "window 'quick-start' is not registered");
  host.embedded.erase("docs/quick-start.html");
  EXPECT_EQ(outcome(open_quick_start(host)),
            "the quick start guide is missing from this build (docs/quick-start.html)");

  // A fresh host keeps these faults apart from the erased entries above; the show and focus error
  // texts come back as the outcome unchanged.
  FakeHost failing("/unused");
  failing.fake_window("quick-start").show_error = "cannot show";
  EXPECT_EQ(outcome(open_quick_start(failing)), "cannot show");
  failing.fake_window("release-notes").focus_error = "cannot focus";
  EXPECT_EQ(outcome(open_release_notes(failing)), "cannot focus");
}

// The data folder dir/app does not exist yet and is created when the marker is written. The marker
// is a JSON list of seen versions with two-space indent. The second call answers "false" and adds
// no window calls, so the count stays at the three from the first open.
TEST(ReleaseNotesFirstRun, ShownOncePerVersion) {
  const TempDir dir;
  FakeHost host(dir / "app");

  EXPECT_EQ(outcome(open_release_notes_first_run(host)), "true");
  EXPECT_EQ(read_text(dir / "app" / "release-notes-seen.json"), "[\n  \"1.0.4\"\n]");
  EXPECT_EQ(host.fake_window("release-notes").calls.size(), 3U);

  EXPECT_EQ(outcome(open_release_notes_first_run(host)), "false");
  EXPECT_EQ(host.fake_window("release-notes").calls.size(), 3U);
}

// An older version in the marker is kept and the current one is appended. A list with a non-text
// element, an object, or trailing text counts as malformed: the answer is "true" and the file is
// rewritten to hold only the current version.
TEST(ReleaseNotesFirstRun, OlderVersionIsKeptAndMalformedMarkerReplaced) {
  const TempDir dir;
  FakeHost host(dir.path());
  write_text(dir / "release-notes-seen.json", "[\n  \"1.0.3\"\n]");
  EXPECT_EQ(outcome(open_release_notes_first_run(host)), "true");
  EXPECT_EQ(read_text(dir / "release-notes-seen.json"), "[\n  \"1.0.3\",\n  \"1.0.4\"\n]");

  for (const char* malformed : {"[\"1.0.4\", 3]", "{\"1.0.4\": true}", "[\"1.0.4\"] //"}) {
    write_text(dir / "release-notes-seen.json", malformed);
    EXPECT_EQ(outcome(open_release_notes_first_run(host)), "true") << malformed;
    EXPECT_EQ(read_text(dir / "release-notes-seen.json"), "[\n  \"1.0.4\"\n]");
  }
}

// Neither show failure leaves a marker, so the notes are offered again on the next start. A failed
// lookup of the data folder is returned as the outcome text.
TEST(ReleaseNotesFirstRun, FailedShowRecordsNothing) {
  const TempDir dir;
  FakeHost host(dir.path());
  host.embedded.erase("docs/release-notes.html");
  EXPECT_EQ(outcome(open_release_notes_first_run(host)),
            "the release notes are missing from this build (docs/release-notes.html)");
  host.embedded.insert("docs/release-notes.html");
  host.windows.erase("release-notes");
  EXPECT_EQ(outcome(open_release_notes_first_run(host)),
            "window 'release-notes' is not registered");
  EXPECT_FALSE(std::filesystem::exists(dir / "release-notes-seen.json"));

  host.lookup_error = "no data folder";
  EXPECT_EQ(outcome(open_release_notes_first_run(host)), "no data folder");
}

// A directory sits at the marker path, so the final rename fails. Each call still answers "true"
// and records one error, so the notes reappear at every start rather than the run failing.
TEST(ReleaseNotesFirstRun, MarkerThatCannotBeWrittenStillAnswersTrueEveryTime) {
  const TempDir dir;
  FakeHost host(dir.path());
  std::filesystem::create_directories(dir / "release-notes-seen.json" / "inside");
  const RecordedDiagnostics diagnostics;

  EXPECT_EQ(outcome(open_release_notes_first_run(host)), "true");
  EXPECT_EQ(outcome(open_release_notes_first_run(host)), "true");

  ASSERT_EQ(diagnostics.errors.size(), 2U);
  EXPECT_EQ(
      diagnostics.errors[0],
      "could not record release notes as seen for 1.0.4: rename: Is a directory (os error 21)");
}

// One error is recorded per missing page and none while both pages are present; only the start of
// each text is checked, up to the opening parenthesis.
TEST(AssetChecks, RecordOnlyMissingPages) {
  const RecordedDiagnostics diagnostics;
  FakeHost host("/unused");
  check_quick_start_asset(host);
  check_release_notes_asset(host);
  EXPECT_TRUE(diagnostics.errors.empty());

  host.embedded.clear();
  check_quick_start_asset(host);
  check_release_notes_asset(host);
  ASSERT_EQ(diagnostics.errors.size(), 2U);
  EXPECT_TRUE(diagnostics.errors[0].starts_with(
      "quick start asset missing from the bundle: docs/quick-start.html ("));
  EXPECT_TRUE(diagnostics.errors[1].starts_with(
      "release notes asset missing from the bundle: docs/release-notes.html ("));
}

// The previous sink is saved and then restored, so later tests keep whatever sink was current.
TEST(AssetChecks, DefaultSinkDropsRecords) {
  const DiagnosticSink previous = set_diagnostic_sink({});
  FakeHost host("/unused");
  host.embedded.clear();
  check_quick_start_asset(host);  // must not throw on an empty sink
  set_diagnostic_sink(previous);
}

}  // namespace
}  // namespace qj
