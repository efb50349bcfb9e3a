#include "core/lyrics_file.h"

#include <cstddef>

#include "core/mbcs.h"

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

// Sets the field of every header group of the line, left to right, so that a later group wins.
// True when the line held one.
bool TakeHeaderGroups(std::string_view line, LyricsFileContent& content) {
  bool isHeaderLine = false;
  std::size_t open = mbcs::Find(line, '[');
  while (open != mbcs::npos) {
    const std::size_t close = mbcs::Find(line, ']', open + 1);
    if (close == mbcs::npos) {
      break;
    }
    const std::string_view group = line.substr(open + 1, close - open - 1);
    const std::size_t colon = mbcs::Find(group, ':');
    if (colon != mbcs::npos) {
      if (auto* field = FieldForKey(mbcs::Trim(group.substr(0, colon)), content)) {
        *field = std::string(group.substr(colon + 1));
        isHeaderLine = true;
      }
    }
    open = mbcs::Find(line, '[', close + 1);
  }
  return isHeaderLine;
}

bool EndsWith(std::string_view path, std::string_view ending) {
  return path.size() >= ending.size() && path.substr(path.size() - ending.size()) == ending;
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

LyricsFileContent ParseLyricsFile(const std::string& fileBytes) {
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
    const std::size_t lf = bytes.find('\n', start);
    const std::size_t next = (lf == std::string_view::npos) ? bytes.size() : lf + 1;
    std::size_t textEnd = (lf == std::string_view::npos) ? bytes.size() : lf;
    if (lf != std::string_view::npos && textEnd > start && bytes[textEnd - 1] == '\r') {
      --textEnd;
    }
    const std::string_view line = bytes.substr(start, textEnd - start);

    bool leavesBody = TakeHeaderGroups(line, content);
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
    if (!leavesBody) {
      content.body.append(bytes.substr(start, next - start));
    }
    start = next;
  }
  return content;
}

bool HasLrcExtension(std::string_view path) { return EndsWith(path, "lrc"); }

bool HasKokExtension(std::string_view path) { return EndsWith(path, "kok"); }
