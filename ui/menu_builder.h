#pragma once

#include <vector>

class CCommandTable;
class QMenu;
class QMenuBar;

// The main menu: its layout as data, and the menu bar built from it.
class CMenuBuilder {
 public:
  struct Menu {
    const char* title;
    // command ids; ID_SEPARATOR for a line, ID_PLAY_RATE_MENU for the speed submenu
    std::vector<int> items;
  };

  static const std::vector<Menu>& Layout();

  // Fills `menuBar` with one menu per entry of the layout, using the command table's actions.
  // Returns the menus in layout order, then the submenus.
  static std::vector<QMenu*> Build(QMenuBar* menuBar, const CCommandTable& commands);
};
