// The two documentation windows and the once-per-version release notes.
#include "src/commands/release_notes.hpp"

#include <algorithm>

#include "src/commands/app_data.hpp"
#include "src/commands/atomic_write.hpp"
#include "src/commands/diagnostics.hpp"
#include "src/commands/file_io.hpp"
#include "src/commands/kept_json.hpp"

namespace qj {

namespace {

// A JSON array of the versions whose release notes were already shown, in the order they were
// first marked.
constexpr const char* kSeenFile = "release-notes-seen.json";

// One documentation page: the embedded asset path, the window label, and the two messages used
// when the asset is absent.
struct DocPage {
  const char* path;
  const char* label;
  const char* missing;        // the command's text when the page is not embedded
  const char* missing_asset;  // the start-up check's record
};

constexpr DocPage kQuickStart{
    .path = "docs/quick-start.html",
    .label = "quick-start",
    .missing = "the quick start guide is missing from this build (docs/quick-start.html)",
    .missing_asset = "quick start asset missing from the bundle: docs/quick-start.html"};

constexpr DocPage kReleaseNotes{
    .path = "docs/release-notes.html",
    .label = "release-notes",
    .missing = "the release notes are missing from this build (docs/release-notes.html)",
    .missing_asset = "release notes asset missing from the bundle: docs/release-notes.html"};

// The embedded file is checked before the window, so a missing page reports its own text even when
// its window exists. An unminimize failure is ignored, while show and set_focus failures are
// returned.
std::expected<void, std::string> show_doc_window(HostServices& host, const DocPage& page) {
  if (!host.has_embedded_file(page.path)) return std::unexpected(std::string(page.missing));
  HostWindow* window = host.window(page.label);
  if (window == nullptr) {
    return std::unexpected("window '" + std::string(page.label) + "' is not registered");
  }
  if (auto shown = window->show(); !shown) return shown;
  [[maybe_unused]] const auto restored = window->unminimize();  // a failure here does not matter
  return window->set_focus();
}

// Only records a diagnostic; start-up goes on whether or not the page is embedded.
void check_asset(const HostServices& host, const DocPage& page) {
  if (host.has_embedded_file(page.path)) return;
  record_diagnostic(DiagnosticLevel::Error, std::string(page.missing_asset) +
                                                " (the build step that copies " + page.path +
                                                " into the embedded files did not run)");
}

}  // namespace

// Same rules as the recent list: one non-string element empties the whole list.
std::vector<std::string> load_seen_versions(const std::filesystem::path& folder) {
  const auto value = read_kept_json(folder / kSeenFile);
  if (!value || !value->is_array()) return {};
  std::vector<std::string> versions;
  for (const nlohmann::json& entry : *value) {
    if (!entry.is_string()) return {};
    versions.push_back(entry.get<std::string>());
  }
  return versions;
}

// A version already listed writes nothing. Since a malformed file reads as empty, it is replaced
// by a list holding only this version.
std::expected<void, std::string> mark_version_seen(const std::filesystem::path& folder,
                                                   const std::string& version) {
  std::vector<std::string> versions = load_seen_versions(folder);
  if (std::ranges::find(versions, version) != versions.end()) return {};
  versions.push_back(version);
  const auto text = dump_kept_json(nlohmann::json(versions));
  if (!text) return std::unexpected("serialize: " + text.error());
  return atomic_write(folder / kSeenFile, text_bytes(*text), "json.tmp");
}

void check_quick_start_asset(const HostServices& host) { check_asset(host, kQuickStart); }

void check_release_notes_asset(const HostServices& host) { check_asset(host, kReleaseNotes); }

std::expected<void, std::string> open_quick_start(HostServices& host) {
  return show_doc_window(host, kQuickStart);
}

std::expected<void, std::string> open_release_notes(HostServices& host) {
  return show_doc_window(host, kReleaseNotes);
}

// The seen check comes before showing. If showing fails, the error is returned and nothing is
// marked, so the next call tries again; if marking fails, only a diagnostic is recorded and true
// is still returned, so the notes may show again on the next run.
std::expected<bool, std::string> open_release_notes_first_run(HostServices& host) {
  const std::string version = host.version();
  // The folder is created first because mark_version_seen needs it to exist.
  const auto folder = create_app_data_dir(host);
  if (!folder) return std::unexpected(folder.error());
  const std::vector<std::string> seen = load_seen_versions(*folder);
  if (std::ranges::find(seen, version) != seen.end()) return false;
  if (auto shown = open_release_notes(host); !shown) return std::unexpected(shown.error());
  if (auto marked = mark_version_seen(*folder, version); !marked) {
    record_diagnostic(DiagnosticLevel::Error, "could not record release notes as seen for " +
                                                  version + ": " + marked.error());
  }
  return true;
}

}  // namespace qj
