#pragma once

// The state an update handler sets for one command before its menu item or button shows.
class CCmdUI {
 public:
  explicit CCmdUI(int id) : m_nID(id) {}

  void Enable(bool enabled = true) { m_bEnabled = enabled; }
  void SetCheck(bool checked = true) { m_bChecked = checked; }

  int m_nID;
  bool m_bEnabled = true;
  bool m_bChecked = false;
};
