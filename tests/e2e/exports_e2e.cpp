// The IO map exports in the real program: each item of the page's "IO Map" menu, the native save
// dialog answered by the driver, the file on disk checked against the page's own map; and the
// time to build the PDF report of a full lineup (for tools/bench_pdf.mjs).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/e2e/driver.hpp"
#include "tests/e2e/scenarios.hpp"

namespace qj::e2e {
namespace {

namespace fs = std::filesystem;

// Answers the save dialog with `path` (an empty path cancels it); returns "filters|proposed name".
std::string answer_save_dialog(const fs::path& path) {
  // Allows 20 seconds for the dialog to appear and be answered. The returned text is what the
  // parent test matches, for example "CSV (*.csv)|qj_IO_Map_" followed by fourteen digits and
  // ".csv".
  return answer_file_dialog(QString::fromStdString(path.string()), 20000);
}

// Waits up to 20 seconds for the page's model, its PDF writer and the PDF menu item. It then fills
// slots 1 to module_count with the first entries of kFullLineup, in order, and redraws.
// module_count can be at most 8, the lineup's size.
QWebEnginePage* ready_page(Host& host, int module_count) {
  shell::WebWindow* main = main_window(host);
  E2E_CHECK(main != nullptr);
  QWebEnginePage* page = main->page();
  E2E_CHECK(wait_js(page,
                    QStringLiteral("window.dm && window.qjBase && window.VXT_PDF && "
                                   "document.getElementById('ioPdf') != null"),
                    20000));
  QString script;
  for (int slot = 1; slot <= module_count; ++slot) {
    // Slots are 1-based while the list is 0-based. js_string turns each code into a JavaScript
    // string literal.
    script +=
        QStringLiteral("qjBase.setModule(%1, %2);").arg(slot).arg(js_string(kFullLineup[slot - 1]));
  }
  // The trailing `true` gives eval a plain value to return.
  eval(page, script + QStringLiteral("qjBase.displayModules(); true"));
  return page;
}

struct ExportItem {
  const char* id;
  const char* extension;
  const char* map;  // the model's map method the file must equal; none for the PDF
};

// The parent's cancel check expects four files in the folder, one for each entry here.
const ExportItem kItems[] = {
    {"ioCsv", "csv", "genIOCSVMap"},
    {"ioMd", "md", "genIOMarkdownMap"},
    {"ioTxt", "txt", "genIOTxtMap"},
    {"ioPdf", "pdf", nullptr},
};

// Clicks the page's own menu item by element id. The scenario fails if no element has that id.
void click_item(QWebEnginePage* page, const char* id) {
  E2E_CHECK(eval(page, QStringLiteral("(() => { const item = document.getElementById(%1); "
                                      "if (!item) return false; item.click(); return true; })()")
                           .arg(js_string(QString::fromLatin1(id))))
                .toBool());
}

const RegisterScenario exports_scenario("exports", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    QWebEnginePage* page = ready_page(host, 5);
    // The current directory is the scratch home set by run_scenario, so the parent finds these
    // files under home/exports.
    const fs::path folder = fs::current_path() / "exports";
    fs::create_directories(folder);
    for (const ExportItem& item : kItems) {
      const fs::path target = folder / (std::string("map.") + item.extension);
      click_item(page, item.id);
      say(std::string("DIALOG ") + item.id + " " + answer_save_dialog(target));
      // The file is written after the dialog returns, so this waits for a non-empty file, not just
      // for the file to exist.
      E2E_CHECK(wait_for([&] { return fs::exists(target) && fs::file_size(target) > 0; }, 20000));
      if (item.map != nullptr) {
        // Gets the map text the page itself generates, converted to UTF-8 bytes so it compares
        // byte for byte with the file on disk.
        const std::string expected =
            eval(page, QStringLiteral("qjBase.%1()").arg(QString::fromLatin1(item.map)))
                .toString()
                .toUtf8()
                .toStdString();
        say(std::string("MATCH ") + item.id + " " +
            (read_text(target) == expected ? "true" : "false"));
      }
      say(std::string("WROTE ") + item.id + " " + target.string());
    }
    // A cancelled dialog writes nothing.
    click_item(page, "ioTxt");
    // An empty path cancels the dialog. wait_bridge_reply then lets the page's answer settle
    // before the files are counted, so a write after the cancel would still be counted.
    answer_save_dialog({});
    wait_bridge_reply(page);
    int files = 0;
    // Counts every entry in the folder. The parent expects 4, which is the number of export items.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    say("FILES-AFTER-CANCEL " + std::to_string(files));
    QCoreApplication::exit(0);
  };
  return scenario;
});

// Builds the report of a full lineup as the PDF export does, minus the save dialog, several times.
const RegisterScenario pdf_timing_scenario("pdf-timing", [] {
  Scenario scenario;
  scenario.body = [](Host& host) {
    QWebEnginePage* page = ready_page(host, 8);
    // The round count comes from QJ_PDF_ROUNDS, or 10 when it is unset. atoi turns non-numeric
    // text into 0, which runs no rounds and prints an empty list.
    const char* rounds = std::getenv("QJ_PDF_ROUNDS");
    // The export object gets a saveAs that returns null and a showMessage that throws, so a failed
    // export rejects the promise instead of showing a message. Each round's time is rounded to
    // whole milliseconds, and the times are joined by spaces.
    const QString result = eval_async(
        page,
        QStringLiteral(
            "(async () => {"
            "  const { createExports } = await import(new URL('js/exports/exportCommands.mjs', "
            "document.baseURI).href);"
            "  const drawings = await import(new URL('js/drawings/drawings.mjs', "
            "document.baseURI).href);"
            "  const exports = createExports({ handler: () => qjBase, network: () => ipHandler,"
            "    saveAs: async () => null, pdfWriter: () => VXT_PDF, drawings,"
            "    showMessage: (text) => { throw new Error(text); } });"
            "  const times = [];"
            "  for (let i = 0; i < %1; i++) {"
            "    const start = performance.now();"
            "    await exports.createIOFile();"
            "    times.push(Math.round(performance.now() - start));"
            "  }"
            "  return times.join(' ');"
            "})()")
            .arg(rounds != nullptr ? std::atoi(rounds) : 10),
        120000);
    say("PDF-MS " + result.toStdString());
    QCoreApplication::exit(0);
  };
  return scenario;
});

TEST(Exports, EachMenuItemSavesItsFileThroughTheNativeDialog) {
  const fs::path home = scratch_home("exports");
  const Outcome outcome = run_scenario("exports", home);
  ASSERT_EQ(outcome.code, 0) << outcome.out << outcome.err;
  for (const ExportItem& item : kItems) {
    std::string upper = item.extension;
    // Upper-cases the extension for the filter name, for example "csv" becomes "CSV".
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string shown = line_after(outcome.out, std::string("DIALOG ") + item.id + " ");
    // For csv the pattern is CSV \(\*\.csv\)\|qj_IO_Map_\d{14}\.csv. regex_match requires the
    // whole line to match, so the proposed name carries exactly fourteen digits.
    const std::regex wanted(upper + " \\(\\*\\." + item.extension + "\\)\\|qj_IO_Map_\\d{14}\\." +
                            item.extension);
    EXPECT_TRUE(std::regex_match(shown, wanted)) << item.id << ": " << shown;
    if (item.map != nullptr) {
      EXPECT_EQ(line_after(outcome.out, std::string("MATCH ") + item.id + " "), "true") << item.id;
    }
    EXPECT_TRUE(fs::exists(home / "exports" / (std::string("map.") + item.extension))) << item.id;
  }
  const std::string pdf = read_text(home / "exports" / "map.pdf");
  // A PDF file starts with the "%PDF-" header.
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("https://products.example/hv1/hv1-ai4-vi"), std::string::npos);
  const std::string txt = read_text(home / "exports" / "map.txt");
  // The text map starts with its title line and uses bare newlines only, with no carriage returns.
  EXPECT_EQ(txt.substr(0, 14), "HV1-QJ IO Map\n");
  EXPECT_EQ(txt.find('\r'), std::string::npos);
  // The four exports account for all four files; the cancelled dialog adds none.
  EXPECT_EQ(line_after(outcome.out, "FILES-AFTER-CANCEL "), "4");
  // The page's error log stays empty.
  const fs::path log = app_data_dir(home) / "logs" / "qj-desktop.log";
  // A log that was never written counts as free of errors.
  EXPECT_TRUE(!fs::exists(log) || read_text(log).find("[error]") == std::string::npos)
      << read_text(log);
}

}  // namespace
}  // namespace qj::e2e
