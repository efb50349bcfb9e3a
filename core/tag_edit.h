#pragma once

#include <cstddef>
#include <string>

// One change to a text made by a tag command: from byte `begin`, the bytes `removed` were
// replaced by `inserted`. Enough to make the same change in an editor and to take it back.
struct TagEdit {
  std::size_t begin = 0;
  std::string removed;
  std::string inserted;

  // The end of the new bytes, in the text after the change.
  std::size_t InsertedEnd() const { return begin + inserted.size(); }

  friend bool operator==(const TagEdit&, const TagEdit&) = default;
};

// Makes the change in a text that still holds `removed` at `begin`.
inline void ApplyTagEdit(std::string& text, const TagEdit& edit) {
  text.replace(edit.begin, edit.removed.size(), edit.inserted);
}

// Takes the change back in a text that holds `inserted` at `begin`.
inline void RevertTagEdit(std::string& text, const TagEdit& edit) {
  text.replace(edit.begin, edit.inserted.size(), edit.removed);
}
