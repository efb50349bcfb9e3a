/*
 * Turns a snapshot of a document into a byte string that carries its own checksum, and back.
 * Serialize appends the version line and the length-prefixed fields to one buffer and hashes that
 * buffer last. Parse walks the same layout, gathers views into its input by key, and checks the
 * hash before it interprets a value. Values go into a local record that is moved to the caller's
 * at the very end, so a failure midway leaves the caller's record as it was. Both directions share
 * the encoding table and the line end letters.
 */
#include "document/recovery_record.h"

#include <QCryptographicHash>

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "text/file_name_codec.h"

namespace {

constexpr std::string_view kMagic = "versetta-recovery ";
constexpr std::string_view kHashKey = "sha256 ";

// The names the file gives the encodings, which stay the same whatever the enum's order.
constexpr std::array<std::pair<ETextEncoding, std::string_view>, 6> kEncodingNames{{
    {ETextEncoding::Gbk, "gbk"},
    {ETextEncoding::Gb18030, "gb18030"},
    {ETextEncoding::Utf8, "utf-8"},
    {ETextEncoding::Utf8Bom, "utf-8-bom"},
    {ETextEncoding::Utf16Le, "utf-16le"},
    {ETextEncoding::Utf16Be, "utf-16be"},
}};

// LineEndOfLetter is the inverse and has to change together with this, or Parse would refuse or
// misread what Serialize wrote.
char LineEndLetter(ELineEnd end) {
  switch (end) {
    case ELineEnd::CrLf:
      return 'c';
    case ELineEnd::Lf:
      return 'l';
    case ELineEnd::Cr:
      break;
  }
  return 'r';
}

std::optional<ELineEnd> LineEndOfLetter(char letter) {
  switch (letter) {
    case 'c':
      return ELineEnd::CrLf;
    case 'l':
      return ELineEnd::Lf;
    case 'r':
      return ELineEnd::Cr;
    default:
      break;
  }
  return std::nullopt;
}

// The length counts the bytes of the value without the line break behind it: key "title" with
// value "abc" gives "title 3", a line break, "abc" and another line break. A key must hold no
// space, because Parse splits the line at the first one.
void AppendField(QByteArray& out, std::string_view key, std::string_view value) {
  out.append(key.data(), static_cast<qsizetype>(key.size()));
  out.append(' ');
  out.append(QByteArray::number(static_cast<qulonglong>(value.size())));
  out.append('\n');
  out.append(value.data(), static_cast<qsizetype>(value.size()));
  out.append('\n');
}

// The view points into `bytes` and is good only while that array lives; a temporary lasts until
// the end of the call it is passed to.
std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A whole non-negative decimal number and nothing else.
std::optional<std::size_t> ParseCount(std::string_view digits) {
  // Fifteen digits stay below 10^15, so the sum cannot overflow a 64-bit size. A sign or a space
  // fails the digit test below.
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  std::size_t value = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(digit - '0');
  }
  return value;
}

}  // namespace

QByteArray CRecoveryRecord::Serialize() const {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(body.size() + bodyLineEnds.size() + 1024));
  out.append(kMagic.data(), static_cast<qsizetype>(kMagic.size()));
  out.append(QByteArray::number(kVersion));
  out.append('\n');
  AppendField(out, "saved", View(savedAt.toUTC().toString(Qt::ISODateWithMs).toLatin1()));
  AppendField(out, "file", View(EncodeFileName(filePath)));
  AppendField(out, "name", View(EncodeFileName(pathName)));
  AppendField(out, "audio", View(EncodeFileName(audioPath)));
  // An encoding without a row in the table would write no field, and Parse would then call the
  // record corrupt, so a new encoding needs a row.
  for (const auto& [kind, name] : kEncodingNames) {
    if (kind == encoding) AppendField(out, "encoding", name);
  }
  // `wordTags` counts only together with `precise`; without it the mode is "line" and both flags
  // read back as false.
  AppendField(out, "mode", !precise ? "line" : wordTags ? "word-tags" : "precise");
  const char lineEndLetter = LineEndLetter(lineEnd);
  AppendField(out, "line-end", std::string_view(&lineEndLetter, 1));
  std::string letters;
  letters.reserve(bodyLineEnds.size());
  // One letter for each line, so CrLf, Lf, Cr becomes "clr".
  for (const ELineEnd end : bodyLineEnds) letters.push_back(LineEndLetter(end));
  AppendField(out, "line-ends", letters);
  AppendField(out, "artist", artist);
  AppendField(out, "title", title);
  AppendField(out, "album", album);
  AppendField(out, "editor", editor);
  AppendField(out, "body", body);
  // Taken before the hash line is appended, over the same bytes that Parse hashes again:
  // everything up to the start of that line.
  const QByteArray hash = QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex();
  out.append(kHashKey.data(), static_cast<qsizetype>(kHashKey.size()));
  out.append(hash);
  out.append('\n');
  return out;
}

CRecoveryRecord::EReadResult CRecoveryRecord::Parse(QByteArrayView bytes, CRecoveryRecord* record) {
  const std::string_view all(bytes.data(), static_cast<std::size_t>(bytes.size()));
  // substr stops at the end of the input, so an empty or very short file simply compares unequal.
  if (all.substr(0, kMagic.size()) != kMagic) return EReadResult::Corrupt;
  const std::size_t firstEnd = all.find('\n');
  if (firstEnd == std::string_view::npos) return EReadResult::Corrupt;
  const std::optional<std::size_t> version =
      ParseCount(all.substr(kMagic.size(), firstEnd - kMagic.size()));
  if (!version.has_value()) return EReadResult::Corrupt;
  // A later version may lay its fields out in another way, the hash included.
  if (*version > static_cast<std::size_t>(kVersion)) return EReadResult::NewerVersion;
  if (*version < 1) return EReadResult::Corrupt;

  std::map<std::string_view, std::string_view> fields;
  std::size_t at = firstEnd + 1;
  for (;;) {
    const std::size_t lineEnd = all.find('\n', at);
    if (lineEnd == std::string_view::npos) return EReadResult::Corrupt;
    const std::string_view line = all.substr(at, lineEnd - at);
    // Looked for only where a field would start. A body with a line beginning "sha256 " is not
    // mistaken for the end, since values are skipped by their length.
    if (line.substr(0, kHashKey.size()) == kHashKey) {
      // The hash line is the last thing in the file.
      if (lineEnd + 1 != all.size()) return EReadResult::Corrupt;
      const QByteArray hash =
          QCryptographicHash::hash(QByteArrayView(all.data(), static_cast<qsizetype>(at)),
                                   QCryptographicHash::Sha256)
              .toHex();
      if (line.substr(kHashKey.size()) != View(hash)) return EReadResult::Corrupt;
      break;
    }
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return EReadResult::Corrupt;
    const std::optional<std::size_t> length = ParseCount(line.substr(space + 1));
    const std::size_t valueStart = lineEnd + 1;
    // The order matters: the first comparison bounds the length, so the additions after it cannot
    // overflow, and the second makes sure that a byte for the closing line break exists. With 10
    // bytes in all and a value starting at 6, length 4 passes the first but fails the second,
    // while length 3 leaves byte 9 for the break.
    if (!length.has_value() || *length > all.size() - valueStart ||
        valueStart + *length >= all.size() || all[valueStart + *length] != '\n') {
      return EReadResult::Corrupt;
    }
    // A repeated key keeps its last value, and an unknown key is stored but not looked at.
    fields[line.substr(0, space)] = all.substr(valueStart, *length);
    at = valueStart + *length + 1;
  }

  CRecoveryRecord read;
  // A record without one of these is refused; the other fields may be absent and then read as
  // empty.
  for (const std::string_view key : {"saved", "encoding", "mode", "line-end", "body"}) {
    if (fields.count(key) == 0) return EReadResult::Corrupt;
  }
  const auto field = [&fields](std::string_view key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string_view() : found->second;
  };
  const auto fileName = [&field](std::string_view key) {
    const std::string_view value = field(key);
    return DecodeFileName(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  };
  const std::string_view saved = field("saved");
  read.savedAt = QDateTime::fromString(
      QString::fromLatin1(saved.data(), static_cast<qsizetype>(saved.size())), Qt::ISODateWithMs);
  if (!read.savedAt.isValid()) return EReadResult::Corrupt;
  read.filePath = fileName("file");
  read.pathName = fileName("name");
  read.audioPath = fileName("audio");
  bool knownEncoding = false;
  for (const auto& [kind, name] : kEncodingNames) {
    if (name == field("encoding")) {
      read.encoding = kind;
      knownEncoding = true;
    }
  }
  if (!knownEncoding) return EReadResult::Corrupt;
  const std::string_view mode = field("mode");
  if (mode != "precise" && mode != "word-tags" && mode != "line") return EReadResult::Corrupt;
  read.precise = mode != "line";
  read.wordTags = mode == "word-tags";
  const std::string_view lineEndField = field("line-end");
  const std::optional<ELineEnd> lineEnd =
      lineEndField.size() == 1 ? LineEndOfLetter(lineEndField[0]) : std::nullopt;
  if (!lineEnd.has_value()) return EReadResult::Corrupt;
  read.lineEnd = *lineEnd;
  for (const char letter : field("line-ends")) {
    const std::optional<ELineEnd> end = LineEndOfLetter(letter);
    if (!end.has_value()) return EReadResult::Corrupt;
    read.bodyLineEnds.push_back(*end);
  }
  read.artist = field("artist");
  read.title = field("title");
  read.album = field("album");
  read.editor = field("editor");
  read.body = field("body");
  *record = std::move(read);
  return EReadResult::Ok;
}

// A new field of the record has to be compared here too, or a change in it alone would pass as the
// same content.
bool CRecoveryRecord::SameContent(const CRecoveryRecord& other) const {
  return filePath == other.filePath && pathName == other.pathName && audioPath == other.audioPath &&
         encoding == other.encoding && lineEnd == other.lineEnd &&
         bodyLineEnds == other.bodyLineEnds && precise == other.precise &&
         wordTags == other.wordTags && artist == other.artist && title == other.title &&
         album == other.album && editor == other.editor && body == other.body;
}
