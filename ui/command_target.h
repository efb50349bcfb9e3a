#pragma once

class CCmdUI;

// One stop on the command route: view, then document, then frame, then application. The first
// object that has a handler for a command runs it; a command that no object handles is shown
// disabled.
class CCommandTarget {
 public:
  virtual ~CCommandTarget() = default;

  // True when this object has a handler for `id`.
  virtual bool HandlesCommand(int id) const = 0;
  // Runs the handler of `id`; false when there is none, so the route goes on.
  virtual bool OnCommand(int id) = 0;
  // Runs the update handler of `id`, which sets enabled and checked state; false when this
  // object has no update handler for it.
  virtual bool OnUpdateCommand(int /*id*/, CCmdUI& /*cmdUI*/) { return false; }
};
