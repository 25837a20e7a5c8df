// The real program against hostile pages and messages: raw channel messages that nest deeply or
// hold a lone surrogate, host commands from a documentation window, frames on files that are no
// pages, local files, WebRTC, new-window requests by the hundred, and special files at start-up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "src/shell/page_bridge.hpp"
#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Prints "SETTLED <label> <reply>" for every reply the window's bridge sends; `count` counts the
// replies to `ids`.
void report_replies(Host& host, const QString& label, const QStringList& ids,
                    const std::shared_ptr<int>& count) {
  shell::WebWindow* window = host.shell->window(label);
  E2E_CHECK(window != nullptr);
  auto* bridge = window->findChild<shell::PageBridge*>();
  E2E_CHECK(bridge != nullptr);
  // A reply is counted when it contains "\"id\":<id>," for any of the given ids. For the string id
  // 503 that text is "\"id\":\"503\",". Replies from every window this is called for share one
  // counter.
  QObject::connect(bridge, &shell::PageBridge::settled, bridge,
                   [label, ids, count](const QString& reply) {
                     say("SETTLED " + label.toStdString() + " " + reply.toStdString());
                     for (const QString& id : ids) {
                       if (reply.contains(QStringLiteral("\"id\":%1,").arg(id))) ++*count;
                     }
                   });
}

// Posts request texts on the page's channel transport through a web channel client of its own,
// past hostBridge (which the page then no longer hears from).
void post_raw(QWebEnginePage* page, const QString& texts_expression) {
  // Opens a second QWebChannel on the same transport, so the texts reach the qjHost object as they
  // stand, with no hostBridge encoding. texts_expression must be a JavaScript expression that
  // yields an iterable of strings.
  eval(page, QStringLiteral("new QWebChannel(qt.webChannelTransport, (channel) => { for (const "
                            "text of (%1)) channel.objects.qjHost.post(text); }); true")
                 .arg(texts_expression));
}

// Reads VmRSS, the resident memory in kB, from /proc. stol parses the number after the "VmRSS:"
// label and skips the leading spaces. Returns -1 when the line is missing.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

const RegisterScenario channel_scenario("hardening-channel", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    // Through hostBridge a lone surrogate travels as U+FFFD.
    say("SURROGATE " +
        eval_async(page, QStringLiteral("hostBridge.invoke('log_error', {line: 'boom \\ud83d'})"))
            .toStdString());
    // A documentation window may not run host commands.
    host.shell->window(QStringLiteral("quick-start"))->show();  // its page loads when shown
    shell::WebWindow* docs_window = host.shell->window(QStringLiteral("quick-start"));
    docs_window->show();  // its page loads when first shown
    QWebEnginePage* docs = docs_window->page();
    // Waits for the documentation page's bridge script, so the invoke below reaches the host and
    // is refused there instead of failing inside the page.
    E2E_CHECK(wait_js(docs, QStringLiteral("typeof hostBridge === 'object'")));
    const QString target =
        js_string(QString::fromStdString((fs::current_path() / "x.csv").string()));
    // The parent expects an ACL refusal, and checks that x.csv was not created in the scratch
    // home.
    say("DOCS " + eval_async(docs, QStringLiteral("hostBridge.invoke('write_file', {path: %1, "
                                                  "bytes: [1]})")
                                       .arg(target))
                      .toStdString());
    // Raw messages in the documentation window and in the main window: each is answered.
    const QStringList ids = {QStringLiteral("501"), QStringLiteral("502"),
                             QStringLiteral("\"503\""), QStringLiteral("504")};
    // One counter, shared by the handlers of both windows, for replies to the four ids.
    const auto replies = std::make_shared<int>(0);
    report_replies(host, QStringLiteral("quick-start"), ids, replies);
    report_replies(host, QStringLiteral("main"), ids, replies);
    // Four malformed requests. 501 nests its args 300000 arrays deep, 502 carries a lone surrogate
    // escape, 503 has a string id, and 504 has a byte value of 300. Each one should get an error
    // reply.
    const QString raw = QStringLiteral(R"([
      '{"id":501,"kind":"invoke","name":"read_qjcfg","args":' + '['.repeat(300000) + ']'.repeat(300000) + '}',
      '{"id":502,"kind":"invoke","name":"log_error","args":{"line":"boom \\ud83d"}}',
      '{"id":"503","kind":"invoke","name":"load_recents"}',
      '{"id":504,"kind":"invoke","name":"write_qjcfg","args":{},"raw":[300]}'])");
    post_raw(docs, raw);
    post_raw(page, raw);
    // Eight replies are expected, four per window. The result of the wait is not checked here; the
    // parent's SETTLED checks cover missing replies.
    wait_for([&] { return *replies >= 2 * ids.size(); }, 20000);
    // Still alive: the page answers.
    E2E_CHECK(eval(page, QStringLiteral("1 + 1")).toInt() == 2);
    say("alive");
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Hardening, RawChannelMessagesAreAnsweredAndDocumentationWindowsRunNoHostCommand) {
  const fs::path home = scratch_home("hardening-channel");
  const Outcome outcome = run_scenario("hardening-channel", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  // Through hostBridge, the logging call returns ok with a null value.
  EXPECT_EQ(line_after(outcome.out, "SURROGATE "), R"({"ok":true,"value":null})");
  const std::string log = [&] {
    std::ifstream in(app_data_dir(home) / "logs" / "qj-desktop.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  // EF BF BD is the UTF-8 encoding of U+FFFD. The lone surrogate must reach the end of the log's
  // last line as that replacement character.
  EXPECT_TRUE(log.ends_with(" boom \xEF\xBF\xBD\n")) << log;
  EXPECT_EQ(line_after(outcome.out, "DOCS "),
            R"({"ok":false,"value":"Command write_file not allowed by ACL"})");
  EXPECT_FALSE(fs::exists(home / "x.csv"));
  for (const char* window : {"quick-start", "main"}) {
    const std::string prefix = std::string("SETTLED ") + window + " ";
    struct Want {
      const char* id;
      const char* error;
    };
    // Both windows get the same parse errors for 501 to 503. 504 parses, then fails byte decoding
    // in the main window but is refused by the ACL in the documentation window. So the ACL check
    // comes after request parsing.
    for (const Want want :
         {Want{"501", "invalid request: nested deeper than 32 levels"},
          Want{"502", "invalid request: not valid JSON text"},
          Want{"\"503\"", "invalid request: the id is not an integer"},
          Want{"504", window == std::string("main")
                          ? "invalid bytes payload for command `write_qjcfg`: invalid value: "
                            "integer `300` at index 0, expected an integer from 0 to 255"
                          : "Command write_qjcfg not allowed by ACL"}}) {
      // Builds the exact reply text with keys in the order error, id, ok. The string id keeps its
      // quotes, for example "id":"503".
      const std::string reply =
          std::string(R"({"error":")") + want.error + R"(","id":)" + want.id + R"(,"ok":false})";
      EXPECT_NE(outcome.out.find(prefix + reply), std::string::npos) << reply << "\n"
                                                                     << outcome.out;
    }
  }
  EXPECT_NE(outcome.out.find("alive"), std::string::npos);
}

const RegisterScenario policy_scenario("hardening-policy", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    // A frame on a file that is no page, then a local file read from inside it.
    const QString frame_read = QStringLiteral(R"(new Promise((resolve) => {
      const frame = document.createElement("iframe");
      frame.src = %1;
      frame.onload = () => {
        try {
          const xhr = new frame.contentWindow.XMLHttpRequest();
          xhr.open("GET", "file:///etc/passwd", false);
          xhr.send();
          resolve("read " + xhr.responseText.length + " bytes");
        } catch (error) {
          resolve("refused " + error.name);
        }
      };
      document.body.append(frame);
      setTimeout(() => resolve("no load"), 5000);
    }))");
    // Loads a script module, then a template, in a frame, and tries a synchronous local-file XHR
    // from inside each. The parent expects "refused" both times. The 5-second timer resolves "no
    // load" if the frame never loads; a resolve after the first one is ignored.
    say("MODULE_FRAME " +
        eval_async(page, frame_read.arg(QStringLiteral("'/js/startPage.mjs'"))).toStdString());
    say("TEMPLATE_FRAME " +
        eval_async(page, frame_read.arg(QStringLiteral("'/empty-template.qjcfg'"))).toStdString());
    // A frame on a page still loads, under the policy.
    say("PAGE_FRAME " + eval_async(page, QStringLiteral(R"(new Promise((resolve) => {
      const frame = document.createElement("iframe");
      frame.src = "/docs/quick-start.html";
      frame.onload = () => resolve(frame.contentDocument.title);
      document.body.append(frame);
      setTimeout(() => resolve("no load"), 5000);
    }))"))
                            .toStdString());

    // WebRTC: no constructor in the page or in a fresh frame, and no datagram leaves.
    const int listener = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    E2E_CHECK(listener >= 0);
    // Binds a non-blocking UDP socket to port 0 on loopback, so the kernel picks a free port.
    // getsockname then reads that port back for use as the STUN address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    E2E_CHECK(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    E2E_CHECK(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const int port = ntohs(address.sin_port);
    // Reports typeof for both peer constructors, in the page and in a fresh frame. If either
    // constructor exists, a peer starts gathering candidates against a STUN server on the
    // listener's port. The parent expects all four values to be "undefined".
    say("RTC " + eval(page, QStringLiteral(R"((() => {
      const frame = document.createElement("iframe");
      document.body.append(frame);
      const found = [window, frame.contentWindow].map((w) =>
        typeof w.RTCPeerConnection + "/" + typeof w.webkitRTCPeerConnection);
      const Peer = [window, frame.contentWindow].map((w) => w.RTCPeerConnection || w.webkitRTCPeerConnection).find(Boolean);
      if (Peer) {
        const peer = new Peer({ iceServers: [{ urls: "stun:127.0.0.1:%1" }] });
        peer.createDataChannel("probe");
        peer.createOffer().then((offer) => peer.setLocalDescription(offer));
        window.__peer = peer;
      }
      return found.join(" ");
    })())")
                                .arg(port))
                     .toString()
                     .toStdString());
    // A peer asks the server while it gathers its candidates, before the gathering completes.
    eval_async(page, QStringLiteral(R"((() => {
      const peer = window.__peer;
      if (!peer || peer.iceGatheringState === "complete") return true;
      return new Promise((done) => peer.addEventListener("icegatheringstatechange", () => {
        if (peer.iceGatheringState === "complete") done(true);
      }));
    })())"),
               30000);
    // On the non-blocking socket, recv returns -1 once nothing is queued, so only datagrams
    // already received are counted. The parent expects 0.
    int datagrams = 0;
    char buffer[2048];
    while (::recv(listener, buffer, sizeof buffer, 0) >= 0) ++datagrams;
    ::close(listener);
    say("DATAGRAMS " + std::to_string(datagrams));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Hardening, FramesOnNonPagesLocalFilesAndWebRtcAreOutOfReach) {
  const Outcome outcome = run_scenario("hardening-policy", scratch_home("hardening-policy"));
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  // Only the start of the value is checked: "refused" followed by the error's name.
  for (const char* frame : {"MODULE_FRAME ", "TEMPLATE_FRAME "}) {
    EXPECT_EQ(line_after(outcome.out, frame).rfind(R"({"ok":true,"value":"refused)", 0), 0U)
        << outcome.out;
  }
  EXPECT_EQ(line_after(outcome.out, "PAGE_FRAME "),
            R"({"ok":true,"value":"Halvern QJ Designer 1.0.4 Quick Start"})");
  EXPECT_EQ(line_after(outcome.out, "RTC "), "undefined/undefined undefined/undefined");
  EXPECT_EQ(line_after(outcome.out, "DATAGRAMS "), "0");
}

const RegisterScenario popups_scenario("hardening-popups", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    shell::WebWindow* main = main_window(host);
    // Measured before any window request, so the growth printed below covers the whole run.
    const long before = resident_kib();
    // QJ_POPUPS (default 60) requests in batches of ten, so that no single script runs for long.
    const int batches = qEnvironmentVariableIntValue("QJ_POPUPS") > 0
                            ? qEnvironmentVariableIntValue("QJ_POPUPS") / 10
                            : 6;
    // Hooks new-window handling before any window.open call, so every catcher page made is counted
    // in made and gone.
    const auto windows = count_new_windows(main->page());
    // Uses integer division: QJ_POPUPS=65 gives 6 batches, or 60 requests, and a value from 1 to 9
    // gives no batch at all.
    for (int batch = 0; batch < batches; ++batch) {
      eval(main->page(), QStringLiteral("for (let i = 0; i < 10; i++) window.open(''); true"));
    }
    say("OPENED " + std::to_string(batches * 10));
    // Every catcher page goes once it has found no address to hand on.
    const auto catchers = [main] {
      // Counts the pages parented directly to the main page, which are the catcher pages still
      // alive.
      return main->page()->findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly).size();
    };
    // The run counts as freed when all batches*10 catchers were made and each was destroyed within
    // 20 seconds. The parent expects "0 freed".
    const bool freed = wait_for(
        [&] { return windows->made == batches * 10 && windows->gone == windows->made; }, 20000);
    say("CATCHERS " + std::to_string(catchers()) + (freed ? " freed" : " kept"));
    // Printed for information only; the parent test does not check it.
    say("RSS_GROWTH_KIB " + std::to_string(resident_kib() - before));
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Hardening, NewWindowRequestsByTheHundredLeaveNoCatcherPage) {
  const Outcome outcome = run_scenario("hardening-popups", scratch_home("hardening-popups"));
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "CATCHERS "), "0 freed") << outcome.out;
}

const RegisterScenario fifo_scenario("hardening-fifo", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    wait_main_ready(host);
    QWebEnginePage* page = main_window(host)->page();
    // pipe.qjcfg is a FIFO made by the parent, so the expected reply is an immediate "Not a
    // regular file" error, not a read.
    const QString fifo =
        js_string(QString::fromStdString((fs::current_path() / "pipe.qjcfg").string()));
    say("READ " +
        eval_async(page, QStringLiteral("hostBridge.invoke('read_qjcfg', {path: %1})").arg(fifo))
            .toStdString());
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Hardening, FifosAsDocumentAndAsRecentListNeitherBlock) {
  const fs::path home = scratch_home("hardening-fifo");
  fs::create_directories(app_data_dir(home));
  // recents.json is a FIFO too. The program must still start and show its main page, or
  // wait_main_ready fails the scenario. mkfifo returns 0 on success.
  ASSERT_EQ(::mkfifo((app_data_dir(home) / "recents.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((home / "pipe.qjcfg").c_str(), 0600), 0);
  const Outcome outcome = run_scenario("hardening-fifo", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "READ "), R"({"ok":false,"value":"Not a regular file: )" +
                                                  (home / "pipe.qjcfg").string() + R"("})");
}

}  // namespace
}  // namespace qj::e2e
