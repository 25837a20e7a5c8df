// Menu bar construction: texts, ids, accelerators and the Recent slots.
#include "src/lib/menu_bar.hpp"

#include <QCoreApplication>
#include <QMenu>

namespace qj {

namespace {

// Adds one item tagged with its id, so that menu_id and the menu view can find it later. An empty
// key sequence leaves the item without a shortcut.
QAction* add_item(QMenu* menu, const QString& text, const char* id, const QKeySequence& keys,
                  const std::function<void(const std::string&)>& chosen) {
  auto* action = menu->addAction(text);
  action->setProperty(kMenuIdProperty, QString::fromLatin1(id));
  if (!keys.isEmpty()) action->setShortcut(keys);
  // The id is copied into a std::string because a caller may pass the c_str of a temporary, as the
  // Recent loop does. That buffer is gone before the item is ever triggered.
  const std::string item_id = id;
  // With the action as context, the connection ends when the action is destroyed. The lambda holds
  // its own copies of the callback and the id.
  QObject::connect(action, &QAction::triggered, action, [chosen, item_id] { chosen(item_id); });
  return action;
}

}  // namespace

// Reads back the property set by add_item or on the Recent submenu. Actions that never got it,
// such as separators, Quit and the File and Help menu actions, yield "".
std::string menu_id(const QAction* action) {
  return action->property(kMenuIdProperty).toString().toStdString();
}

QMenuBar* build_menu_bar(const std::function<void(const std::string& id)>& chosen) {
  auto* bar = new QMenuBar();
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  add_item(file, QStringLiteral("New"), "file/new", QKeySequence(QStringLiteral("Ctrl+N")), chosen);
  add_item(file, QStringLiteral("Open..."), "file/open", QKeySequence(QStringLiteral("Ctrl+O")),
           chosen);
  file->addSeparator();
  add_item(file, QStringLiteral("Save"), "file/save", QKeySequence(QStringLiteral("Ctrl+S")),
           chosen);
  add_item(file, QStringLiteral("Save As..."), "file/save-as",
           QKeySequence(QStringLiteral("Ctrl+Shift+S")), chosen);
  file->addSeparator();
  QMenu* recent = file->addMenu(QStringLiteral("Recent"));
  // The submenu's own action carries the id "file/recent", so the view reports it as a submenu
  // with an id.
  recent->menuAction()->setProperty(kMenuIdProperty, QStringLiteral("file/recent"));
  // The ten slots get the ids "file/recent/0" to "file/recent/9". They start disabled with
  // placeholder text until set_text and set_enabled fill them through the view.
  for (int slot = 0; slot < kRecentSlots; ++slot) {
    const std::string id = "file/recent/" + std::to_string(slot);
    QAction* action = add_item(recent, QStringLiteral("(empty)"), id.c_str(), {}, chosen);
    action->setEnabled(false);
  }
  file->addSeparator();
  add_item(file, QStringLiteral("Validate"), "file/validate", QKeySequence(Qt::Key_F8), chosen);
  file->addSeparator();
  // Quit is added without add_item, so it has no id and never reaches `chosen`.
  QAction* quit = file->addAction(QStringLiteral("E&xit"));
  quit->setMenuRole(QAction::QuitRole);
  // Ends the loop directly: no window is asked to close and no page is told.
  QObject::connect(quit, &QAction::triggered, quit, [] { QCoreApplication::exit(0); });

  QMenu* help = bar->addMenu(QStringLiteral("Help"));
  add_item(help, QStringLiteral("About"), "help/about", {}, chosen);
  add_item(help, QStringLiteral("Quick Start"), "help/quick-start", {}, chosen);
  add_item(help, QStringLiteral("Release Notes"), "help/release-notes", {}, chosen);
  add_item(help, QStringLiteral("Open Docs"), "help/docs", {}, chosen);
  return bar;
}

class MenuBarView::Item : public MenuEntry {
 public:
  Item(MenuBarView& view, QAction* action) : view_(view), action_(action) {}

  [[nodiscard]] std::string id() const override { return action_ ? menu_id(action_) : ""; }

  [[nodiscard]] Kind kind() const override {
    // The submenu test comes before the Quit test, so the Recent submenu's action is a Submenu.
    // Separators and Quit, which have no id, are Other.
    if (!action_) return Kind::Other;
    if (action_->menu() != nullptr) return Kind::Submenu;
    if (action_->isSeparator() || action_->menuRole() == QAction::QuitRole) return Kind::Other;
    return Kind::Plain;
  }

  std::expected<std::vector<MenuEntry*>, std::string> items() override {
    if (!action_ || action_->menu() == nullptr) {
      return std::unexpected(std::string("menu item is not a submenu"));
    }
    std::vector<MenuEntry*> entries;
    // Children get their entries through the view, so asking twice returns the same MenuEntry
    // pointers.
    for (QAction* child : action_->menu()->actions()) entries.push_back(view_.entry_for(child));
    return entries;
  }

  std::expected<void, std::string> set_text(const std::string& text) override {
    if (!action_) return std::unexpected(std::string("menu item no longer exists"));
    QString shown = QString::fromStdString(text);
    // A file name with "&" must not turn into a keyboard mnemonic.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    action_->setText(shown);
    return {};
  }

  std::expected<void, std::string> set_enabled(bool enabled) override {
    if (!action_) return std::unexpected(std::string("menu item no longer exists"));
    action_->setEnabled(enabled);
    return {};
  }

 private:
  MenuBarView& view_;
  // QPointer turns null once Qt deletes the action, and each method checks for that before
  // touching it.
  QPointer<QAction> action_;
};

class MenuBarView::Root : public MenuEntry {
 public:
  explicit Root(MenuBarView& view) : view_(view) {}
  [[nodiscard]] std::string id() const override { return ""; }
  [[nodiscard]] Kind kind() const override { return Kind::Submenu; }
  std::expected<std::vector<MenuEntry*>, std::string> items() override {
    if (!view_.bar_) return std::unexpected(std::string("menu bar no longer exists"));
    std::vector<MenuEntry*> entries;
    // The bar's own actions are the File and Help menu actions, so the root lists two Submenu
    // entries whose id is "".
    for (QAction* action : view_.bar_->actions()) entries.push_back(view_.entry_for(action));
    return entries;
  }
  std::expected<void, std::string> set_text(const std::string& /*text*/) override {
    return std::unexpected(std::string("the menu bar has no text"));
  }
  std::expected<void, std::string> set_enabled(bool /*enabled*/) override {
    return std::unexpected(std::string("the menu bar cannot be disabled"));
  }

 private:
  MenuBarView& view_;
};

MenuBarView::MenuBarView(QMenuBar* bar) : bar_(bar), root_(std::make_unique<Root>(*this)) {}
MenuBarView::~MenuBarView() = default;

MenuEntry* MenuBarView::root() { return root_.get(); }

// Entries are created on first request and kept for the view's lifetime, keyed by the action's
// address. The view keeps ownership of the returned pointer.
MenuEntry* MenuBarView::entry_for(QAction* action) {
  auto& slot = items_[action];
  if (!slot) slot = std::make_unique<Item>(*this, action);
  return slot.get();
}

}  // namespace qj
