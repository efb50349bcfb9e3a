// ParseLyricsFile on any bytes. The body is made of whole lines of the file, in their order, and
// never grows beyond it; what Save would write from the result reads back as the same fields and
// body, and as the same bytes once more. The first four lines of the input also serve as header
// values that go through FormatHeaderBlock and must read back unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/lyrics_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gbk_walk.h"

namespace {

// Each line with its own line end (CR LF, LF or a lone CR); a last line without one is a line
// too.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
        text[next] == '\n') {
      ++next;
    }
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

// True when the lines of `body` are lines of `file`, whole and in the same order.
bool IsMadeOfWholeLines(std::string_view body, std::string_view file) {
  const std::vector<std::string_view> fileLines = Lines(file);
  std::size_t next = 0;
  for (const std::string_view line : Lines(body)) {
    while (next < fileLines.size() && fileLines[next] != line) {
      ++next;
    }
    if (next == fileLines.size()) {
      return false;
    }
    ++next;
  }
  return true;
}

std::string Save(const LyricsFileContent& content) {
  return FormatHeaderBlock(content.artist.value_or(""), content.title.value_or(""),
                           content.album.value_or(""), content.editor.value_or("")) +
         content.body;
}

// The header format has no escaping, so a value can only come back when its group closes at the
// "]" that Save writes after it: the value holds no "]" of its own, does not end in a lone lead
// byte (which would take that "]" as its second byte), and holds no line break, which would end
// the line, and no NUL, which ends the file. Values that break these rules are skipped.
bool CanRoundTrip(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); i += gbk_walk::CharLength(value, i)) {
    if (value[i] == ']' || value[i] == '\n' || value[i] == '\r' || value[i] == '\0' ||
        (gbk_walk::IsLeadByte(value[i]) && i + 1 == value.size())) {
      return false;
    }
  }
  return true;
}

void CheckParsedFileRoundTrips(const LyricsFileContent& content) {
  const std::string saved = Save(content);
  const LyricsFileContent again = ParseLyricsFile(saved);
  FuzzRequire(again.artist == content.artist.value_or(""), "the artist reads back");
  FuzzRequire(again.title == content.title.value_or(""), "the title reads back");
  FuzzRequire(again.album == content.album.value_or(""), "the album reads back");
  FuzzRequire(again.editor == content.editor.value_or(""), "the editor reads back");
  FuzzRequire(again.body == content.body, "the body reads back");
  FuzzRequire(!again.cutAtNul, "a saved file holds no NUL");
  FuzzRequire(Save(again) == saved, "a second save writes the same bytes");
}

void CheckValuesRoundTrip(std::string_view input, const std::string& body) {
  const std::vector<std::string_view> lines = Lines(input);
  std::array<std::string, 4> values;
  for (std::size_t i = 0; i < values.size() && i < lines.size(); ++i) {
    std::string_view value = lines[i];
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
      value.remove_suffix(1);
    }
    if (!CanRoundTrip(value)) {
      return;
    }
    values[i] = std::string(value);
  }
  const LyricsFileContent read =
      ParseLyricsFile(FormatHeaderBlock(values[0], values[1], values[2], values[3]) + body);
  FuzzRequire(read.artist == values[0] && read.title == values[1] && read.album == values[2] &&
                  read.editor == values[3],
              "header values written by FormatHeaderBlock read back");
  FuzzRequire(read.body == body, "a read body behind a new header block reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const LyricsFileContent content = ParseLyricsFile(file);

  const std::size_t nul = file.find('\0');
  FuzzRequire(content.cutAtNul == (nul != std::string::npos), "cutAtNul tells of a NUL");
  const std::string_view read = std::string_view(file).substr(0, nul);
  FuzzRequire(content.body.size() <= read.size(), "the body never grows beyond the file");
  FuzzRequire(IsMadeOfWholeLines(content.body, read), "the body is whole lines of the file");

  CheckParsedFileRoundTrips(content);
  CheckValuesRoundTrip(read, content.body);
  return 0;
}
