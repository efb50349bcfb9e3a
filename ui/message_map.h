/*
 * Maps command ids to member functions of T, with separate tables for running a command and for
 * updating its user interface state. The map holds no target: the caller passes the object with
 * each dispatch, so one map can serve many objects of the class.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ui/cmd_ui.h"

// The command and update handlers of one class on the route, looked up by id.
template <class T>
class CMessageMap {
 public:
  struct Command {
    int id;
    void (T::*handler)();
  };
  struct Update {
    int id;
    void (T::*handler)(CCmdUI&);
  };

  CMessageMap(std::initializer_list<Command> commands, std::initializer_list<Update> updates)
      : m_commands(commands), m_updates(updates) {}

  bool Handles(int id) const { return FindCommand(id) != nullptr; }

  // False means that no entry has this id and nothing was called, so the caller can offer the
  // command elsewhere.
  bool Dispatch(T& target, int id) const {
    const Command* entry = FindCommand(id);
    if (entry == nullptr) return false;
    (target.*(entry->handler))();
    return true;
  }

  bool DispatchUpdate(T& target, int id, CCmdUI& cmdUI) const {
    const auto it = std::find_if(m_updates.begin(), m_updates.end(),
                                 [id](const Update& entry) { return entry.id == id; });
    if (it == m_updates.end()) return false;
    (target.*(it->handler))(cmdUI);
    return true;
  }

 private:
  // The search is linear, and of two entries with the same id the first wins.
  const Command* FindCommand(int id) const {
    const auto it = std::find_if(m_commands.begin(), m_commands.end(),
                                 [id](const Command& entry) { return entry.id == id; });
    return it != m_commands.end() ? &*it : nullptr;
  }

  std::vector<Command> m_commands;
  std::vector<Update> m_updates;
};
