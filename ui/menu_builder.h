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
    std::vector<int> items;  // command ids; ID_SEPARATOR for a line
  };

  static const std::vector<Menu>& Layout();

  // Fills `menuBar` with one menu per entry of the layout, using the command table's actions.
  // Returns the menus in layout order.
  static std::vector<QMenu*> Build(QMenuBar* menuBar, const CCommandTable& commands);
};
