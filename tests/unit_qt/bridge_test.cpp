// The page channel's host end: origin check, access check and one reply per request.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include "config/app_config.hpp"
#include "config/capability_set.hpp"
#include "src/shell/page_bridge.hpp"
#include "src/shell/shell.hpp"
#include "src/shell/web_window.hpp"

namespace qj::shell {
namespace {

// One Shell per test, with an empty asset table and hooks that record what reaches them. dispatch
// records "window name" before deciding, so calls_ lists every command the access checks let
// through. It answers only load_recents and returns nullopt for every other name. open_url records
// the URL and reports success.
class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : assets_({}) {
    ShellHooks hooks;
    hooks.dispatch = [this](const QString& window, const std::string& name,
                            const CommandArgs& args) -> std::optional<CommandResult> {
      calls_.push_back(window.toStdString() + " " + name);
      if (name != "load_recents") return std::nullopt;
      (void)args;
      return nlohmann::json::array({"a.qjcfg"});
    };
    hooks.open_url = [this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    };
    shell_ = std::make_unique<Shell>(app_config(), assets_, capability_set(), std::move(hooks));
  }

  // Sends one request from a page of `origin` in window `label` and returns the reply.
  nlohmann::json request(const QString& label, const QString& origin, const nlohmann::json& msg) {
    // A fresh window and bridge per request keep listeners and other state from carrying over; the
    // lambda supplies the page origin the bridge checks. Exactly one settled signal must be
    // emitted during post, otherwise null is returned so later checks fail instead of reading a
    // missing signal.
    WebWindow window(label, shell_->profile(), nullptr);
    PageBridge bridge(*shell_, window, [origin] { return QUrl(origin); });
    QSignalSpy spy(&bridge, &PageBridge::settled);
    bridge.post(QString::fromStdString(msg.dump()));
    EXPECT_EQ(spy.count(), 1) << msg.dump();
    if (spy.count() != 1) return nullptr;
    // The first argument of settled is the reply text, parsed back into JSON.
    return nlohmann::json::parse(spy.takeFirst().at(0).toString().toStdString());
  }

  AssetTable assets_;
  std::unique_ptr<Shell> shell_;
  std::vector<std::string> calls_;
  std::vector<std::string> opened_;
};

constexpr auto kOwn = "qj://app/index.html";
constexpr auto kOther = "https://elsewhere.example/index.html";

// Only the main window reaches dispatch. write_file from either documentation window is refused
// with the ACL text, and calls_ confirms that only the main request got through.
TEST_F(BridgeTest, HostCommandsAnswerTheMainWindowOnly) {
  const auto reply =
      request("main", kOwn, {{"id", 7}, {"kind", "invoke"}, {"name", "load_recents"}});
  EXPECT_EQ(reply["id"], 7);
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["value"], nlohmann::json::array({"a.qjcfg"}));
  // The documentation pages call no host command; they are refused as the platform services are.
  for (const char* label : {"quick-start", "release-notes"}) {
    const auto refused =
        request(label, kOwn, {{"id", 8}, {"kind", "invoke"}, {"name", "write_file"}});
    EXPECT_EQ(refused["id"], 8);
    EXPECT_EQ(refused["error"], "Command write_file not allowed by ACL") << label;
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"main load_recents"}));
}

// A name outside the command table, here read_qjcfg with its first letter upper-cased, is reported
// as not found rather than refused.
TEST_F(BridgeTest, UnknownHostCommandIsNotFound) {
  const auto reply = request("main", kOwn, {{"id", 1}, {"kind", "invoke"}, {"name", "Read_qjcfg"}});
  EXPECT_EQ(reply["ok"], false);
  EXPECT_EQ(reply["error"], "Command Read_qjcfg not found");
}

// From a foreign origin, host commands and platform services alike get the ACL refusal, and
// dispatch is never reached.
TEST_F(BridgeTest, OtherOriginsAreRefusedEverything) {
  struct Case {
    const char* kind;
    const char* name;
  };
  for (const Case c : {Case{"invoke", "read_qjcfg"}, Case{"platform", "dialog.open"},
                       Case{"platform", "event.listen"}}) {
    const auto reply = request("main", kOther, {{"id", 2}, {"kind", c.kind}, {"name", c.name}});
    EXPECT_EQ(reply["ok"], false);
    EXPECT_EQ(reply["error"], std::string("Command ") + c.name + " not allowed by ACL");
  }
  EXPECT_TRUE(calls_.empty());
}

// Every platform service is refused to a documentation window, opener.openUrl included, so the
// open_url hook never runs.
TEST_F(BridgeTest, DocumentationWindowsHoldNoGrant) {
  for (const char* name : {"dialog.open", "dialog.message", "opener.openUrl", "event.listen"}) {
    const auto reply = request("quick-start", kOwn,
                               {{"id", 3}, {"kind", "platform"}, {"name", name}, {"args", {}}});
    EXPECT_EQ(reply["error"], std::string("Command ") + name + " not allowed by ACL");
  }
  EXPECT_TRUE(opened_.empty());
}

// The opener accepts this https URL and refuses the file URL with its own message; only the
// accepted URL reaches the open_url hook.
TEST_F(BridgeTest, UrlOpenerChecksItsScope) {
  const auto web = request("main", kOwn,
                           {{"id", 4},
                            {"kind", "platform"},
                            {"name", "opener.openUrl"},
                            {"args", {{"url", "https://docs.halvern.example/x"}}}});
  EXPECT_EQ(web["ok"], true);
  const auto file = request("main", kOwn,
                            {{"id", 5},
                             {"kind", "platform"},
                             {"name", "opener.openUrl"},
                             {"args", {{"url", "file:///etc/passwd"}}}});
  EXPECT_EQ(file["error"], "Not allowed to open url file:///etc/passwd");
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://docs.halvern.example/x"}));
}

// An unregistered platform service is refused with the ACL message, unlike an unknown host
// command, which is "not found".
TEST_F(BridgeTest, UnregisteredServiceIsRefusedFromMain) {
  const auto reply =
      request("main", kOwn, {{"id", 6}, {"kind", "platform"}, {"name", "log.write"}});
  EXPECT_EQ(reply["error"], "Command log.write not allowed by ACL");
}

// Events reach the page only after it asked for them. The first menu event, sent before
// event.listen, is dropped. After listening to "menu", the next one arrives with its payload as
// the signal's second argument, and close-requested, never listened for, is dropped. The listen
// request's own reply is not checked.
TEST_F(BridgeTest, ListenedEventsAloneAreDelivered) {
  WebWindow window(QStringLiteral("main"), shell_->profile(), nullptr);
  PageBridge bridge(*shell_, window, [] { return QUrl(kOwn); });
  QSignalSpy events(&bridge, &PageBridge::event);
  bridge.deliver(QStringLiteral("menu"), QStringLiteral("\"file/new\""));
  EXPECT_EQ(events.count(), 0);
  bridge.post(QStringLiteral(
      R"({"id":1,"kind":"platform","name":"event.listen","args":{"event":"menu"}})"));
  bridge.deliver(QStringLiteral("menu"), QStringLiteral("\"file/new\""));
  bridge.deliver(QStringLiteral("close-requested"), QStringLiteral("null"));
  ASSERT_EQ(events.count(), 1);
  EXPECT_EQ(events.at(0).at(1).toString(), QStringLiteral("\"file/new\""));
}

// Each malformed request gets its one reply, with the id as far as it can be read.
TEST_F(BridgeTest, MalformedRequestsStillGetOneReply) {
  struct Case {
    std::string text;
    nlohmann::json id;
    std::string error;
  };
  const Case cases[] = {
      {R"({"id":9,"kind":"invoke","name":12})", 9, "invalid request: the name is not a string"},
      {R"({"id":"9","kind":"invoke","name":"load_recents"})", "9",
       "invalid request: the id is not an integer"},
      {R"({"id":10,"kind":"invoke","name":"log_error","args":{"line":"boom \ud83d"}})", 10,
       "invalid request: not valid JSON text"},
      {"not json", nullptr, "invalid request: not valid JSON text"},
      {R"({"id":11,"kind":"invoke","name":"read_qjcfg","args":)" + std::string(300000, '[') +
           std::string(300000, ']') + "}",
       11, "invalid request: nested deeper than 32 levels"},
  };
  // Each case gets its own window and bridge, as in request.
  for (const Case& c : cases) {
    WebWindow window(QStringLiteral("main"), shell_->profile(), nullptr);
    PageBridge bridge(*shell_, window, [] { return QUrl(kOwn); });
    QSignalSpy spy(&bridge, &PageBridge::settled);
    bridge.post(QString::fromStdString(c.text));
    ASSERT_EQ(spy.count(), 1) << c.error;
    const auto reply = nlohmann::json::parse(spy.takeFirst().at(0).toString().toStdString());
    EXPECT_EQ(reply["id"], c.id) << c.error;
    EXPECT_EQ(reply["ok"], false) << c.error;
    EXPECT_EQ(reply["error"], c.error);
  }
  EXPECT_TRUE(calls_.empty());
}

// A raw bytes payload is checked as a bytes argument is, before any command runs.
TEST_F(BridgeTest, RawPayloadOfBytesIsChecked) {
  // An out-of-range integer and a string element are each reported with their index; a whole
  // string given instead of an array is refused as the wrong type, with no index.
  const std::pair<nlohmann::json, std::string> cases[] = {
      {nlohmann::json{1, 300},
       "invalid value: integer `300` at index 1, expected an integer from "
       "0 to 255"},
      {nlohmann::json{"a"},
       "invalid type: string \"a\" at index 0, expected an integer from 0 "
       "to 255"},
      {nlohmann::json("AQI="),
       "invalid type: string \"AQI=\", expected an array of integers from "
       "0 to 255"},
  };
  // Every bad payload is refused before any command runs, so calls_ stays empty after the loop.
  for (const auto& [raw, reason] : cases) {
    const auto reply = request(
        "main", kOwn, {{"id", 12}, {"kind", "invoke"}, {"name", "write_qjcfg"}, {"raw", raw}});
    EXPECT_EQ(reply["error"], "invalid bytes payload for command `write_qjcfg`: " + reason);
  }
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace qj::shell
