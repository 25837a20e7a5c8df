// Window, view and the navigation lock of the embedded pages.
#include "src/shell/web_window.hpp"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "config/app_config.hpp"

namespace qj::shell {

bool is_page_origin(const QUrl& url) {
  return url.scheme() == QLatin1String(kPageScheme.data(), kPageScheme.size()) &&
         url.host() == QLatin1String(kPageHost.data(), kPageHost.size());
}

namespace {

constexpr std::chrono::milliseconds kLongestWait{2000};

// Receives the first navigation of a page opened by window.open or a target link, hands web
// addresses to the system and never shows anything itself.
class PopupCatcher : public QWebEnginePage {
 public:
  PopupCatcher(QWebEngineProfile* profile, ShellPage::UrlOpener opener, QObject* parent)
      : QWebEnginePage(profile, parent), opener_(std::move(opener)) {
    // A request without an address (window.open('')) never navigates: the catcher goes once its
    // empty page has loaded, or after a moment at the latest.
    connect(this, &QWebEnginePage::loadFinished, this, &QObject::deleteLater);
    QTimer::singleShot(kLongestWait, this, &QObject::deleteLater);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                               bool /*isMainFrame*/) override {
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
      opener_(url);
    }
    deleteLater();
    return false;
  }

 private:
  ShellPage::UrlOpener opener_;
};

// The engine's menu for the view's last context-menu request, cut down to its edit actions;
// nullptr when none is left.
QMenu* edit_context_menu(QWebEngineView* view) {
  static constexpr QWebEnginePage::WebAction kEditActions[] = {
      QWebEnginePage::Undo,      QWebEnginePage::Redo,     QWebEnginePage::Cut,
      QWebEnginePage::Copy,      QWebEnginePage::Paste,    QWebEnginePage::PasteAndMatchStyle,
      QWebEnginePage::SelectAll, QWebEnginePage::Unselect,
  };
  const auto is_edit_action = [view](const QAction* action) {
    return std::ranges::any_of(kEditActions, [view, action](QWebEnginePage::WebAction edit) {
      return view->pageAction(edit) == action;
    });
  };
  QMenu* menu = view->createStandardContextMenu();
  bool separator_due = false;
  bool any = false;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      // Kept only between two groups of edit actions.
      separator_due = any;
      menu->removeAction(action);
    } else if (!is_edit_action(action)) {
      menu->removeAction(action);
    } else {
      if (separator_due) menu->insertSeparator(action);
      separator_due = false;
      any = true;
    }
  }
  if (!any) {
    delete menu;
    return nullptr;
  }
  return menu;
}

}  // namespace

ShellPage::ShellPage(QWebEngineProfile* profile, UrlOpener opener, QObject* parent)
    : QWebEnginePage(profile, parent), opener_(std::move(opener)) {}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                                        bool isMainFrame) {
  if (!is_page_origin(url)) return false;
  if (!isMainFrame) return true;
  // Reloading or leaving the page would drop what the page holds (the open document among it)
  // without a word, so once loaded it stays. A jump to an anchor of the page never comes here: the
  // engine scrolls to it without a navigation request.
  if (has_page_) return false;
  has_page_ = true;
  return true;
}

QWebEnginePage* ShellPage::createWindow(WebWindowType /*type*/) {
  return new PopupCatcher(profile(), opener_, this);
}

void ShellView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = edit_context_menu(this);
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose, true);
  menu->popup(event->globalPos());
}

WebWindow::WebWindow(QString label, QWebEngineProfile* profile, ShellPage::UrlOpener opener)
    : label_(std::move(label)),
      view_(new ShellView(this)),
      page_(new ShellPage(profile, std::move(opener), view_)) {
  setObjectName(label_);
  view_->setPage(page_);
  setCentralWidget(view_);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this,
          [this] { page_process_ended_ = true; });
}

void WebWindow::set_title_text(const QString& title) {
  QString shown = title;
  shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  setWindowTitle(shown);
}

void WebWindow::set_content_size(int width, int height) {
  const int bar = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
  resize(width, height + bar);
}

void WebWindow::open_page(const QUrl& url, bool until_shown) {
  if (until_shown && !isVisible()) {
    pending_url_ = url;
    return;
  }
  page_->setUrl(url);
}

void WebWindow::showEvent(QShowEvent* event) {
  if (!pending_url_.isEmpty()) {
    page_->setUrl(pending_url_);
    pending_url_.clear();
  }
  QMainWindow::showEvent(event);
}

void WebWindow::closeEvent(QCloseEvent* event) {
  // The close is always held back; the listener decides what happens.
  event->ignore();
  emit close_requested(this);
}

}  // namespace qj::shell
