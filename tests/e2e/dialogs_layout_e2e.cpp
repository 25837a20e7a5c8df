// Every page dialog's controls in the real program at the window sizes it is used at: fully inside
// the dialog box and the page, and hit at their centre and corners, without scrolling down to
// 1024 x 700; reachable by scrolling in a smaller window. The discovery dialog is photographed.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Defines window.__dialogProblems(mode): opens each dialog as a user would (clicks on the lineup
// and the dialogs' own buttons) and returns "dialog: problem" lines for its controls. "in view":
// the control lies inside the dialog box and the page as the dialog opened, and its centre and the
// points 1 px inside each corner (inside the arc of a rounded corner) hit it. "reachable": the same
// once it is scrolled to, where only containers that offer a scroll bar that way may have moved.
const char* const kCheckScript = R"js(
window.__dialogProblems = async (mode) => {
  const found = [];
  const press = (selector) => {
    const node = document.querySelector(selector);
    if (!node) throw new Error("nothing to click at " + selector);
    node.click();
  };
  const choose = (selector, value) => {
    const select = document.querySelector(selector);
    select.value = value;
    select.dispatchEvent(new Event("change"));
  };
  const closeAll = () => document.querySelectorAll(".alert").forEach((dialog) => dialog.remove());
  const confirm = () => press("#confirm_alert button.btn:not(.cancel-btn)");
  const corners = (node, r) => {
    const style = getComputedStyle(node);
    const length = (text, whole) => (text.endsWith("%") ? (parseFloat(text) / 100) * whole : parseFloat(text) || 0);
    const inset = (value) => {
      const [first, second = first] = value.split(" ");
      return [length(first, r.width), length(second, r.height)].map((v, i) => 1 + Math.min(v, [r.width, r.height][i] / 2) * (1 - Math.SQRT1_2));
    };
    const [tl, tr, bl, br] = ["TopLeft", "TopRight", "BottomLeft", "BottomRight"].map((c) => inset(style["border" + c + "Radius"]));
    return [[r.left + tl[0], r.top + tl[1]], [r.right - tr[0], r.top + tr[1]], [r.left + bl[0], r.bottom - bl[1]], [r.right - br[0], r.bottom - br[1]]];
  };
  // What the user sees: the dialog once it has been drawn (a sticky bar takes its place only then)
  // with its pictures, and its controls stay where they are.
  const check = async (label, id, selectors) => {
    if (document.getElementById(id)) await window.__drawn(document.getElementById(id));
    if (!document.getElementById(id)) {
      found.push(label + ": no dialog " + id);
      return;
    }
    for (const selector of selectors) {
      const node = document.querySelector("#" + id + " " + selector);
      const say = (text) => found.push(label + ": " + selector + " " + text);
      if (!node) {
        say("missing");
        continue;
      }
      if (mode === "reachable") {
        node.scrollIntoView({ block: "nearest", inline: "nearest" });
        for (let up = node.parentElement; up; up = up.parentElement) {
          const style = getComputedStyle(up);
          const scrolls = (overflow) => overflow === "auto" || overflow === "scroll";
          if ((up.scrollLeft !== 0 && !scrolls(style.overflowX)) || (up.scrollTop !== 0 && !scrolls(style.overflowY))) {
            say("reached only by moving a container without a scroll bar");
          }
        }
      }
      const box = node.closest(".alert-box").getBoundingClientRect();
      const r = node.getBoundingClientRect();
      const where = "[" + [r.left, r.top, r.right, r.bottom].map(Math.round).join(", ") + "]";
      if (r.width === 0 || r.height === 0) {
        say("not shown");
      } else if (r.left < Math.max(box.left, 0) || r.top < Math.max(box.top, 0) ||
                 r.right > Math.min(box.right, innerWidth) || r.bottom > Math.min(box.bottom, innerHeight)) {
        say(where + " outside the box or page");
      } else {
        const points = [[(r.left + r.right) / 2, (r.top + r.bottom) / 2], ...corners(node, r)];
        const missed = points.filter(([x, y]) => !hits(node, document.elementFromPoint(x, y)));
        if (missed.length) say(where + " covered at " + missed.map((p) => p.map(Math.round).join(",")).join(" "));
      }
    }
  };
  // A radio button's own label selects it as well.
  const hits = (node, hit) => node.contains(hit) || (hit?.closest("label")?.control === node);
  const CLOSE = ".closebtn";
  const AREA = ".alert-content > div:last-child";

  press("#module1");
  await check("picker from the end cap", "module_alert", ["#modpick", "#addModBtn", CLOSE]);
  choose("#modPicker #modpick", "HV1-DI8-24N");
  press("#modPicker #addModBtn");
  closeAll();
  // As after Save: slot 1's module becomes the discovered one.
  qjBase.applyUserEditsToConfiguration();
  qjBase.displayModules();

  press("#module1left");
  await check("picker from a strip", "module_alert", ["#modpick", "#insertModBtn", "#addModBtn", CLOSE]);
  choose("#modPicker #modpick", "HV1-AC8-2");
  press("#modPicker #addModBtn");
  confirm();
  await check("settings of the largest module", "module_alert", ["#actionBtns", "#saveModSettingsBtn",
    "#resetModSettingsBtn", "#modpick", "#addModBtn", "#removeModBtn",
    "button[data-text='View the module page']", "button[data-text='View the discovered module at this slot']", CLOSE]);
  press("#module_alert button[data-text='View the discovered module at this slot']");
  await check("discovery from View Discovery", "discovery_alert", [AREA, "#replaceDiscModBtn", CLOSE]);
  closeAll();

  qjBase.loadModule(2, 0, "0x78FFFFF0", true);
  qjBase.displayModules();
  press("#mod2_icon");
  await check("discovery of an unknown module", "discovery_alert", [AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  closeAll();

  press("#module1");
  press("#module_alert #removeModBtn");
  confirm();
  press("#mod1_icon");
  await check("discovery from the slot icon", "discovery_alert", [AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  closeAll();
  press("#module1");
  await check("discovery from the end cap", "discovery_alert", [AREA, "#discModPick", "#addDiscModBtn", CLOSE]);
  closeAll();

  press("#cpu");
  const stopStates = ["#iooff", "#iohold", "#ioTerm", "#applyCommsButton", CLOSE];
  await check("adapter under ModbusTCP", "cpuAlert", ["#modtcp", "#ethip", "#contig", "#notcontig", "#commtimeout", ...stopStates]);
  press("#ethip");
  await check("adapter under EtherNet/IP", "cpuAlert", ["#modtcp", "#ethip", ...stopStates]);
  closeAll();
  return found;
};
true
)js";

struct WindowSize {
  const char* name;
  int width;
  int height;
  const char* mode;
};

// The main window's default size first (it is not resized), then smaller windows.
const WindowSize kSizes[] = {
    {"dialog-layout-default", 1280, 800, "in view"},
    {"dialog-layout-1024x700", 1024, 700, "in view"},
    {"dialog-layout-800x600", 800, 600, "reachable"},
};

void shoot(Host& host, const std::string& name) {
  wait_drawn(main_window(host)->page(), main_window(host));
  const QPixmap picture = main_window(host)->grab();
  const fs::path file = fs::current_path() / (name + ".png");
  E2E_CHECK(picture.save(QString::fromStdString(file.string())));
  say("SHOT " + name);
}

Scenario layout_scenario(const WindowSize& size) {
  Scenario scenario;
  scenario.body = [size](Host& host) {
    shell::WebWindow* main = main_window(host);
    E2E_CHECK(main != nullptr);
    if (size.width != 1280 || size.height != 800) main->resize(size.width, size.height);
    say("WINDOW " + std::to_string(main->width()) + "x" + std::to_string(main->height()));
    QWebEnginePage* page = main->page();
    E2E_CHECK(wait_js(page,
                      QStringLiteral("globalThis.qjBase != null && "
                                     "document.querySelector('#module1 svg') != null"),
                      90000));
    say("PAGE " +
        eval(page, QStringLiteral("innerWidth + 'x' + innerHeight")).toString().toStdString());
    E2E_CHECK(
        eval(page, QStringLiteral("window.__drawn = %1; true").arg(drawn_function())).toBool());
    E2E_CHECK(eval(page, QString::fromUtf8(kCheckScript)).toBool());
    const QString problems = eval_async(
        page, QStringLiteral("window.__dialogProblems(%1)").arg(js_string(size.mode)), 60000);
    say("PROBLEMS " + problems.toStdString());
    // Slot 1 is empty now and the last saved lineup had a module there.
    E2E_CHECK(eval(page, QStringLiteral("document.querySelector('#mod1_icon').click(); "
                                        "document.querySelector('#discovery_alert') != null"))
                  .toBool());
    shoot(host, "discovery-dialog");
    QCoreApplication::exit(0);
  };
  return scenario;
}

const RegisterScenario default_size("dialog-layout-default",
                                    [] { return layout_scenario(kSizes[0]); });
const RegisterScenario middle_size("dialog-layout-1024x700",
                                   [] { return layout_scenario(kSizes[1]); });
const RegisterScenario small_size("dialog-layout-800x600",
                                  [] { return layout_scenario(kSizes[2]); });

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.name; }

class DialogLayout : public testing::TestWithParam<WindowSize> {};

TEST_P(DialogLayout, EveryDialogsControlsCanBeClicked) {
  const WindowSize& size = GetParam();
  const fs::path home = scratch_home(size.name);
  const Outcome outcome = run_scenario(size.name, home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  EXPECT_EQ(line_after(outcome.out, "PROBLEMS "), R"({"ok":true,"value":[]})")
      << line_after(outcome.out, "PAGE ");
  const fs::path shot = home / "discovery-dialog.png";
  EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0) << shot;
  std::cout << "window " << line_after(outcome.out, "WINDOW ") << ", page "
            << line_after(outcome.out, "PAGE ") << ", screenshot " << shot.string() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DialogLayout, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qj::e2e
