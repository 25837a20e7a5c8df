// The native menu bar of the main window and its view for the command bodies.
#pragma once

#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "src/commands/host_services.hpp"

namespace qj {

inline constexpr int kRecentSlots = 10;
inline constexpr const char* kMenuIdProperty = "qj_menu_id";

// Builds File (New, Open..., Save, Save As..., Recent with ten disabled slots, Validate, Quit)
// and Help (About, Quick Start, Release Notes, Open Docs). `chosen` gets the id of every chosen
// item except Quit, which ends the event loop with 0.
QMenuBar* build_menu_bar(const std::function<void(const std::string& id)>& chosen);

// The id an item or submenu was built with ("" for separators, Quit and the top submenus).
std::string menu_id(const QAction* action);

// MenuEntry over a live QMenuBar and its actions; entries stay valid while the bar lives.
class MenuBarView {
 public:
  explicit MenuBarView(QMenuBar* bar);
  MenuBarView(const MenuBarView&) = delete;
  MenuBarView& operator=(const MenuBarView&) = delete;
  ~MenuBarView();

  MenuEntry* root();
  MenuEntry* entry_for(QAction* action);

 private:
  class Root;
  class Item;
  QPointer<QMenuBar> bar_;
  std::unique_ptr<Root> root_;
  std::map<QAction*, std::unique_ptr<Item>> items_;
};

}  // namespace qj
