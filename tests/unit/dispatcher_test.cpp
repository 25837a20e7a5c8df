// The dispatcher's replies: name matching, argument decoding in order, and the bodies' results.
#include <gtest/gtest.h>

#include <ostream>

#include "src/lib/dispatcher.hpp"
#include "support.hpp"

namespace qj {
namespace {

using namespace testing;
using Json = nlohmann::json;

// The reply as one comparable text: "error: <text>" or "value: <JSON>"; "not handled" for
// names that are not commands.
std::string reply_text(HostServices& host, const std::string& name,
                       const CommandRequest::ArgsVariant& args) {
  // An empty outer result means the name is no command. Otherwise the inner result holds either a
  // JSON value or an error text.
  const auto reply = dispatch_command(host, CommandRequest{.name = name, .args = args});
  if (!reply) return "not handled";
  return *reply ? "value: " + reply->value().dump() : "error: " + reply->error();
}

// This is the common lead of every decode error, naming the failing key and the command.
std::string prefix(const std::string& key, const std::string& command) {
  return "error: invalid args `" + key + "` for command `" + command + "`: ";
}

struct DecodeCase {
  const char* name;
  std::string command;
  Json args;
  std::string reply;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DispatcherDecoding : public ::testing::TestWithParam<DecodeCase> {};

// Each case must fail while decoding, before any body runs. No file or folder may appear in the
// scratch folder (not even the host's data folder dir/app), and nothing may be broadcast.
TEST_P(DispatcherDecoding, FailingArgumentRunsNoBody) {
  const DecodeCase& c = GetParam();
  const TempDir dir;
  FakeHost host(dir / "app");
  Json args = c.args;
  // Paths in the cases are relative to the scratch folder.
  if (args.is_object() && args.contains("path") && args["path"].is_string()) {
    // Making the path absolute inside the scratch folder means that a body which wrongly ran would
    // leave a file where the check below sees it.
    args["path"] = (dir / args["path"].get<std::string>()).string();
  }

  EXPECT_EQ(reply_text(host, c.command, args), c.reply);

  EXPECT_TRUE(folder_names(dir.path()).empty());
  EXPECT_TRUE(host.broadcasts.empty());
}

// These are the expected tails of byte errors: one for a whole argument of the wrong shape, one
// for a single element.
const std::string kByteArray = "an array of integers from 0 to 255";
const std::string kByte = "an integer from 0 to 255";

// Required keys are decoded in order and the first failure is reported. write_qjcfg with no keys
// names path, and write_autosave names bytes before kind. Null and array arguments behave as
// having no keys. Element errors carry their index: {1, 256} fails at index 1. Bytes given as text
// are refused, not decoded.
INSTANTIATE_TEST_SUITE_P(
    Replies, DispatcherDecoding,
    ::testing::Values(
        DecodeCase{"read_empty_object", "read_qjcfg", Json::object(),
                   prefix("path", "read_qjcfg") + "command read_qjcfg missing required key path"},
        DecodeCase{"args_null_have_no_keys", "read_qjcfg", Json(),
                   prefix("path", "read_qjcfg") + "command read_qjcfg missing required key path"},
        DecodeCase{"args_array_have_no_keys", "push_recent", Json::array({"path"}),
                   prefix("path", "push_recent") + "command push_recent missing required key path"},
        DecodeCase{"write_neither_key_names_path", "write_qjcfg", Json::object(),
                   prefix("path", "write_qjcfg") + "command write_qjcfg missing required key path"},
        DecodeCase{"write_without_bytes", "write_file", Json{{"path", "a.csv"}},
                   prefix("bytes", "write_file") + "command write_file missing required key bytes"},
        DecodeCase{"autosave_neither_key_names_bytes", "write_autosave", Json::object(),
                   prefix("bytes", "write_autosave") +
                       "command write_autosave missing required key bytes"},
        DecodeCase{
            "autosave_without_kind", "write_autosave", Json{{"bytes", Json::array()}},
            prefix("kind", "write_autosave") + "command write_autosave missing required key kind"},
        DecodeCase{"path_not_text", "write_qjcfg", Json{{"path", 5}, {"bytes", Json::array()}},
                   prefix("path", "write_qjcfg") + "invalid type: integer `5`, expected a string"},
        DecodeCase{"byte_256", "write_qjcfg", Json{{"path", "a.qjcfg"}, {"bytes", {1, 256}}},
                   prefix("bytes", "write_qjcfg") +
                       "invalid value: integer `256` at index 1, expected " + kByte},
        DecodeCase{"byte_minus_one", "write_file", Json{{"path", "a"}, {"bytes", {-1}}},
                   prefix("bytes", "write_file") +
                       "invalid value: integer `-1` at index 0, expected " + kByte},
        DecodeCase{"byte_fraction", "write_autosave", Json{{"bytes", {1.5}}, {"kind", "qjcfg"}},
                   prefix("bytes", "write_autosave") +
                       "invalid type: floating point `1.5` at index 0, expected " + kByte},
        DecodeCase{"byte_text", "write_file", Json{{"path", "a"}, {"bytes", {"1"}}},
                   prefix("bytes", "write_file") +
                       "invalid type: string \"1\" at index 0, expected " + kByte},
        DecodeCase{"bytes_as_text", "write_qjcfg", Json{{"path", "a"}, {"bytes", "AQI="}},
                   prefix("bytes", "write_qjcfg") + "invalid type: string \"AQI=\", expected " +
                       kByteArray},
        DecodeCase{"kind_not_text", "write_autosave", Json{{"bytes", {1}}, {"kind", nullptr}},
                   prefix("kind", "write_autosave") + "invalid type: null, expected a string"},
        DecodeCase{"paths_as_text", "update_recents_menu", Json{{"paths", "a"}},
                   prefix("paths", "update_recents_menu") +
                       "invalid type: string \"a\", expected an array of strings"},
        DecodeCase{"path_element_not_text", "update_recents_menu", Json{{"paths", {"a", true}}},
                   prefix("paths", "update_recents_menu") +
                       "invalid type: boolean `true` at index 1, expected a string"},
        DecodeCase{"line_not_text", "log_error", Json{{"line", {{"a", 1}}}},
                   prefix("line", "log_error") + "invalid type: object, expected a string"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Names match exactly: a different case, a trailing space, a prefix, a plugin-style name or an
// extra underscore each give "not handled".
TEST(Dispatcher, UnknownNamesAreNotHandled) {
  FakeHost host("/unused");
  for (const char* name : {"Read_qjcfg", "READ_QJCFG", "read_qjcfg ", "read", "", "plugin:fs|read",
                           "open_release_notes_first_run_"}) {
    EXPECT_EQ(reply_text(host, name, Json::object()), "not handled") << name;
  }
}

// A raw byte payload cannot supply keyed arguments. The error names the first key the command
// decodes: path for write_qjcfg, bytes for write_autosave.
TEST(Dispatcher, BytesPayloadIsARawBodyReplyForTheFirstKey) {
  const TempDir dir;
  FakeHost host(dir.path());
  const std::vector<std::uint8_t> raw{1, 2};
  EXPECT_EQ(reply_text(host, "write_qjcfg", raw),
            prefix("path", "write_qjcfg") +
                "command write_qjcfg expected a value for key path but the IPC call used a bytes "
                "payload");
  EXPECT_EQ(reply_text(host, "write_autosave", raw),
            prefix("bytes", "write_autosave") +
                "command write_autosave expected a value for key bytes but the IPC call used a "
                "bytes payload");
  // Commands without keys do not look at the arguments.
  EXPECT_EQ(reply_text(host, "clear_autosave", raw), "value: null");
  // The refused writes created nothing, and clear_autosave found nothing to remove.
  EXPECT_TRUE(folder_names(dir.path()).empty());
}

// Unknown keys such as extra are ignored. Bytes come back as the same JSON number list, and an
// empty file reads as an empty list. A body's own failure keeps its text, the OS error followed by
// the path, with no decode prefix.
TEST(Dispatcher, DocumentRoundTripAndBodyFailureUnchanged) {
  const TempDir dir;
  FakeHost host(dir.path());
  const std::string path = (dir / "a.qjcfg").string();
  EXPECT_EQ(reply_text(host, "write_qjcfg",
                       Json{{"path", path}, {"bytes", {0, 7, 255}}, {"extra", "ignored"}}),
            "value: null");
  EXPECT_EQ(reply_text(host, "read_qjcfg", Json{{"path", path}}), "value: [0,7,255]");
  EXPECT_EQ(reply_text(host, "write_file",
                       Json{{"path", (dir / "empty").string()}, {"bytes", Json::array()}}),
            "value: null");
  EXPECT_EQ(reply_text(host, "read_qjcfg", Json{{"path", (dir / "empty").string()}}), "value: []");

  const std::string missing = (dir / "missing.qjcfg").string();
  EXPECT_EQ(reply_text(host, "read_qjcfg", Json{{"path", missing}}),
            "error: No such file or directory (os error 2): " + missing);
}

// With the data folder absent, the commands that use kept state answer empty or null instead of
// failing, and none of them creates the folder.
TEST(Dispatcher, KeptStateCommandsReplyEmptyInsteadOfFailing) {
  const TempDir dir;
  FakeHost host(dir / "app");
  EXPECT_EQ(reply_text(host, "load_recents", Json::object()), "value: []");
  EXPECT_EQ(reply_text(host, "read_autosave", Json::object()), "value: null");
  EXPECT_EQ(reply_text(host, "clear_autosave", Json{{"unused", 1}}), "value: null");
  EXPECT_FALSE(std::filesystem::exists(dir / "app"));
}

TEST(Dispatcher, AutosaveRecentsLogAndWindows) {
  const TempDir dir;
  FakeHost host(dir.path());
  EXPECT_EQ(reply_text(host, "write_autosave", Json{{"bytes", {9}}, {"kind", "json"}}),
            "value: null");
  const auto snapshot = dispatch_command(host, {.name = "read_autosave", .args = Json::object()});
  // GTEST_FAIL returns from the test, so the value accesses below run only when a snapshot was
  // read.
  if (!snapshot || !*snapshot) GTEST_FAIL() << "no snapshot";
  EXPECT_EQ(snapshot->value()["bytes"], Json::array({9}));
  EXPECT_EQ(snapshot->value()["kind"], "json");
  // The snapshot's timestamp is set by the write and is not fixed here; only its type is checked.
  EXPECT_TRUE(snapshot->value()["timestamp"].is_number_unsigned());

  const std::string doc = (dir / "autosave.bin").string();
  // The recent path names the autosave bytes file written above, so it exists on disk.
  EXPECT_EQ(reply_text(host, "push_recent", Json{{"path", doc}}), "value: null");
  EXPECT_EQ(reply_text(host, "load_recents", Json()), "value: " + Json::array({doc}).dump());
  // push_recent sent exactly one broadcast; the load before this sent none.
  ASSERT_EQ(host.broadcasts.size(), 1U);

  // Updating the recents menu fails until the host has a menu bar, then succeeds with the standard
  // one.
  EXPECT_EQ(reply_text(host, "update_recents_menu", Json{{"paths", {doc}}}), "error: menu not set");
  host.menu_bar = standard_menu_bar();
  EXPECT_EQ(reply_text(host, "update_recents_menu", Json{{"paths", {doc}}}), "value: null");

  EXPECT_EQ(reply_text(host, "log_error", Json{{"line", "[error] x"}}), "value: null");
  EXPECT_EQ(reply_text(host, "open_quick_start", Json()), "value: null");
  EXPECT_EQ(reply_text(host, "open_release_notes", Json()), "value: null");
  // The first-run command answers true on its first call and false once the marker holds the
  // current version.
  EXPECT_EQ(reply_text(host, "open_release_notes_first_run", Json()), "value: true");
  EXPECT_EQ(reply_text(host, "open_release_notes_first_run", Json()), "value: false");
  // With no windows registered, the registration error passes through the dispatcher as an error
  // reply.
  host.windows.clear();
  EXPECT_EQ(reply_text(host, "open_quick_start", Json()),
            "error: window 'quick-start' is not registered");
}

}  // namespace
}  // namespace qj
