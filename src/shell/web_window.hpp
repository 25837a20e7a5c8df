// A top-level window of the shell: a web view on one embedded page, with its close held back.
#pragma once

#include <QMainWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

namespace qj::shell {

// A page locked to the embedded origin and to the one page it first loads: from the main frame's
// first navigation (the load of that page) on, every further main-frame navigation is refused (a
// reload, a step through the history and another address alike). New-window requests never
// render remote content.
class ShellPage : public QWebEnginePage {
  Q_OBJECT

 public:
  using UrlOpener = std::function<void(const QUrl&)>;
  ShellPage(QWebEngineProfile* profile, UrlOpener opener, QObject* parent = nullptr);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  UrlOpener opener_;
  bool has_page_ = false;  // the main frame's first navigation has been let through
};

// A view whose context menu holds the engine's edit actions only (Undo, Cut, Copy, Paste, Select
// All, ...), never its page and navigation items; where none applies no menu shows.
class ShellView : public QWebEngineView {
  Q_OBJECT

 public:
  using QWebEngineView::QWebEngineView;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class WebWindow : public QMainWindow {
  Q_OBJECT

 public:
  WebWindow(QString label, QWebEngineProfile* profile, ShellPage::UrlOpener opener);

  [[nodiscard]] const QString& label() const { return label_; }
  [[nodiscard]] QWebEngineView* view() const { return view_; }
  [[nodiscard]] ShellPage* page() const { return page_; }
  // Sets the title as given: a "[*]" in it is shown as text, not as the modified mark.
  void set_title_text(const QString& title);
  // Sizes the window so that its content area (the web view) is width x height.
  void set_content_size(int width, int height);
  // Loads the page at `url` now, or when `until_shown`, the first time the window is shown; once
  // loaded, the page stays as it is across hiding and showing.
  void open_page(const QUrl& url, bool until_shown);
  // True once the render process of the window's page has ended (killed, crashed, out of memory):
  // the page is gone for good (the lock refuses a reload) and answers nothing more.
  [[nodiscard]] bool page_process_ended() const { return page_process_ended_; }

 signals:
  void close_requested(qj::shell::WebWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString label_;
  ShellView* view_;
  ShellPage* page_;
  QUrl pending_url_;  // loaded at the first show
  bool page_process_ended_ = false;
};

// True when the address lies on the pages' own origin.
bool is_page_origin(const QUrl& url);

}  // namespace qj::shell
