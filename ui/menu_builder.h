#pragma once

#include <cstddef>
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

  // A menu inside a menu, standing in the layout as its id; its title and prompt are the id's
  // row in the command table.
  struct SubMenu {
    int id;
    std::vector<int> items;
    bool exclusive;  // the items are radio items: checking one unchecks the others
    // How many items at the start stand outside the radio items (a check item before them).
    std::size_t ungrouped = 0;
  };

  static const std::vector<Menu>& Layout();
  static const std::vector<SubMenu>& SubMenus();

  // Fills `menuBar` with one menu per entry of the layout, using the command table's actions.
  // Returns the menus in layout order, then the submenus.
  static std::vector<QMenu*> Build(QMenuBar* menuBar, const CCommandTable& commands);
};
