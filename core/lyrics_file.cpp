#include "core/lyrics_file.h"

#include <cstddef>

#include "core/mbcs.h"
#include "core/text_lines.h"

namespace {

std::optional<std::string>* FieldForKey(std::string_view key, LyricsFileContent& content) {
  if (mbcs::EqualsIgnoreAsciiCase(key, "ti")) {
    return &content.title;
  }
  if (mbcs::EqualsIgnoreAsciiCase(key, "ar")) {
    return &content.artist;
  }
  if (mbcs::EqualsIgnoreAsciiCase(key, "al")) {
    return &content.album;
  }
  if (mbcs::EqualsIgnoreAsciiCase(key, "by")) {
    return &content.editor;
  }
  return nullptr;
}

// Takes the header groups of the line, left to right: a key's first group anywhere in the file
// sets its field. The line leaves the body only when it holds nothing but header groups and
// none of them would be lost, so a lyric line that also carries a header group keeps its
// text, and a repeated key keeps its other values where they stood. At the top, a group that
// repeats the value already taken is a plain duplicate and goes with its line.
bool TakeHeaderGroups(std::string_view line, bool atTop, LyricsFileContent& content,
                      TextEncodingKind encoding) {
  bool hasHeaderGroup = false;
  bool onlyHeaderGroups = true;
  bool wouldLoseValue = false;
  std::size_t textEnd = 0;  // the end of the last header group, where other text would start
  std::size_t open = mbcs::Find(line, '[', 0, encoding);
  while (open != mbcs::npos) {
    const std::size_t close = mbcs::Find(line, ']', open + 1, encoding);
    if (close == mbcs::npos) {
      break;
    }
    const std::string_view group = line.substr(open + 1, close - open - 1);
    const std::size_t colon = mbcs::Find(group, ':', 0, encoding);
    auto* field =
        colon == mbcs::npos ? nullptr : FieldForKey(mbcs::Trim(group.substr(0, colon)), content);
    if (field != nullptr) {
      const std::string_view value = group.substr(colon + 1);
      if (!field->has_value()) {
        *field = std::string(value);
      } else if (!atTop || **field != value) {
        wouldLoseValue = true;
      }
      hasHeaderGroup = true;
      onlyHeaderGroups = onlyHeaderGroups && open == textEnd;
      textEnd = close + 1;
    }
    open = mbcs::Find(line, '[', close + 1, encoding);
  }
  onlyHeaderGroups = onlyHeaderGroups && textEnd == line.size();
  return hasHeaderGroup && onlyHeaderGroups && !wouldLoseValue;
}

// CR LF, LF and a lone CR each end a line, as in the editor.
struct LineSpan {
  std::size_t textEnd;  // where the line's text ends, before its line end
  std::size_t next;     // where the next line starts
};

LineSpan NextLine(std::string_view bytes, std::size_t start) {
  const std::size_t end = LineEndAt(bytes, start);
  return {end, NextLineStart(bytes, end)};
}

bool EndsWithIgnoringCase(std::string_view path, std::string_view ending) {
  return path.size() >= ending.size() &&
         mbcs::EqualsIgnoreAsciiCase(path.substr(path.size() - ending.size()), ending);
}

}  // namespace

std::string FormatHeaderBlock(const std::string& artist, const std::string& title,
                              const std::string& album, const std::string& editor) {
  std::string block;
  block.reserve(30 + artist.size() + title.size() + album.size() + editor.size());
  block.append("[ar:").append(artist).append("]\r\n");
  block.append("[ti:").append(title).append("]\r\n");
  block.append("[al:").append(album).append("]\r\n");
  block.append("[by:").append(editor).append("]\r\n");
  block.append("\r\n");
  return block;
}

LyricsFileContent ParseLyricsFile(const std::string& fileBytes, TextEncodingKind encoding) {
  LyricsFileContent content;
  std::string_view bytes = fileBytes;
  if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
    content.cutAtNul = true;
  }
  content.body.reserve(bytes.size());

  // Each line goes to the body whole, with its own line end, or not at all, so that what was
  // not a header comes back byte for byte.
  bool inTopHeaders = true;
  bool hadTopHeaders = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const LineSpan span = NextLine(bytes, start);
    const std::size_t next = span.next;
    const std::string_view line = bytes.substr(start, span.textEnd - start);

    bool leavesBody = TakeHeaderGroups(line, inTopHeaders, content, encoding);
    if (inTopHeaders) {
      if (leavesBody) {
        hadTopHeaders = true;
      } else {
        // The empty line Save writes after the header lines; any further empty line is the
        // user's own.
        leavesBody = hadTopHeaders && line.empty();
        inTopHeaders = false;
      }
    }
    // Taking the line out must not join a lone CR before it and an LF after it into one line
    // end, which would cost the editor a line break.
    if (leavesBody && !content.body.empty() && content.body.back() == '\r' && next < bytes.size() &&
        bytes[next] == '\n') {
      leavesBody = false;
    }
    if (!leavesBody) {
      content.body.append(bytes.substr(start, next - start));
    }
    start = next;
  }
  return content;
}

bool HasLrcExtension(std::string_view path) { return EndsWithIgnoringCase(path, "lrc"); }

bool HasKokExtension(std::string_view path) { return EndsWithIgnoringCase(path, "kok"); }
