#pragma once

#include <cstddef>
#include <string>

// Where the next precise-mode tag goes. `text` is the text after the insertion and `p` the
// index just after the inserted tag. The result is the index the editor reads back: a target on
// the LF of a CR LF pair is the CR (the end of the line), and a target on the second byte of a
// double-byte character is that character's lead byte. It never exceeds text.size().
std::size_t TagCaretTarget(const std::string& text, std::size_t p);
