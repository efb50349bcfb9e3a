#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "core/text_encoding_kind.h"

// Where the next precise-mode tag goes. `text` is the text after the insertion and `p` the
// index just after the inserted tag. The result is the index the editor reads back: a target on
// the LF of a CR LF pair is the CR (the end of the line), and a target inside a character is
// that character's first byte. It never exceeds text.size().
//
// A character of more than one byte is one step; a full-width mark goes together with the step
// after it. A word of single-byte characters goes up to and with the space after it, or up to
// the line end or the next character of more than one byte.
//
// `clusterEnds` are the byte indices where the grapheme clusters of p's line end, from p on and
// ascending: what the eye sees as one character (an emoji sequence, a flag, a letter with its
// vowel signs) is one step then, and the caret never stands inside one. Unicode's rules for
// them live on the Qt side, which finds them. Without them every character is a cluster.
std::size_t TagCaretTarget(const std::string& text, std::size_t p,
                           TextEncodingKind encoding = TextEncodingKind::Gbk,
                           std::span<const std::size_t> clusterEnds = {});
