/*
 * Checks the recovery file format from both sides. A record is serialized, parsed back and
 * compared, and the same bytes are also read by ReadFields, a small reader that does not use
 * CRecoveryRecord, so that a mistake shared by Serialize and Parse would still show. For the
 * refusals, WriteFields builds files with a right hash from a list of fields, which lets one field
 * be wrong while the rest of the file holds. Files damaged after hashing cover the other cases.
 */
#include "document/recovery_record.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text/file_name_codec.h"

namespace {

// Reads the file the way another program would from its description: "KEY LENGTH" lines, each
// followed by that many bytes and a line break, under a first line naming the format and a last
// line with the SHA-256 of all before it. Empty when any of that does not hold.
std::map<std::string, std::string> ReadFields(const QByteArray& file) {
  std::map<std::string, std::string> fields;
  // Searches from the end because a value may itself hold "sha256 ", as the body in the round trip
  // does.
  const qsizetype hashLine = file.lastIndexOf("sha256 ");
  if (!file.startsWith("versetta-recovery 1\n") || hashLine < 0 || !file.endsWith('\n')) return {};
  // Skips the 7 characters of "sha256 " and leaves out the final line break as well, hence 8 off
  // the length.
  const QByteArray hash = file.mid(hashLine + 7, file.size() - hashLine - 8);
  if (hash != QCryptographicHash::hash(file.left(hashLine), QCryptographicHash::Sha256).toHex()) {
    return {};
  }
  qsizetype at = file.indexOf('\n') + 1;
  // Values are taken by their length and never searched for a line break. For "body 14" the next
  // field starts 14 bytes plus one line break after the end of that head line.
  while (at < hashLine) {
    const qsizetype eol = file.indexOf('\n', at);
    const QList<QByteArray> head = file.mid(at, eol - at).split(' ');
    if (head.size() != 2) return {};
    const qsizetype length = head[1].toLongLong();
    fields[head[0].toStdString()] = file.mid(eol + 1, length).toStdString();
    at = eol + 1 + length + 1;
  }
  return fields;
}

// A file of the format with any fields and a right hash.
QByteArray WriteFields(const QByteArray& firstLine,
                       const std::vector<std::pair<QByteArray, QByteArray>>& fields) {
  QByteArray file = firstLine + '\n';
  for (const auto& [key, value] : fields) {
    file += key + ' ' + QByteArray::number(value.size()) + '\n' + value + '\n';
  }
  // The hash covers the first line and all fields with their line breaks, but not the "sha256 "
  // line itself.
  return file + "sha256 " + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() +
         '\n';
}

// One encoding with the name it has in the file. gbkBytes tells whether the test text is given in
// GBK bytes, which GB18030 shares for these characters, or in UTF-8, which stands for the UTF-16
// encodings too.
struct EncodingCase {
  ETextEncoding encoding;
  const char* name;
  bool gbkBytes;
};

enum class EMode { Line, Precise, WordTags };

class RecoveryRecordRoundTrip : public ::testing::TestWithParam<std::tuple<EncodingCase, EMode>> {};

TEST_P(RecoveryRecordRoundTrip, ReadsBackWhatWasWrittenAndOthersCanReadIt) {
  const auto [encoding, mode] = GetParam();
  // 歌手 in the bytes the document holds for the encoding.
  const std::string singer = encoding.gbkBytes ? "\xb8\xe8\xca\xd6" : "\xe6\xad\x8c\xe6\x89\x8b";
  CRecoveryRecord record;
  record.savedAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone::utc());
  // A name from a GBK system, with a byte that is no UTF-8, and a plain one.
  const QByteArray rawName = "/lyrics/\xb8\xe8\xb4\xca\xff.kok";
  record.filePath = QString();
  // The name passes through DecodeFileName and must come back from EncodeFileName byte for byte,
  // including the 0xff.
  record.pathName = DecodeFileName(rawName);
  record.audioPath = QStringLiteral("/music/song one.mp3");
  record.encoding = encoding.encoding;
  record.lineEnd = ELineEnd::Lf;
  // One entry for each of the four line breaks in the body, written as one letter each: c, l, r,
  // c. All three kinds occur, and they differ from lineEnd so the two fields cannot be mixed up
  // unnoticed.
  record.bodyLineEnds = {ELineEnd::CrLf, ELineEnd::Lf, ELineEnd::Cr, ELineEnd::CrLf};
  // The three modes map to two flags: Line sets neither, Precise sets the first, WordTags sets
  // both.
  record.precise = mode != EMode::Line;
  record.wordTags = mode == EMode::WordTags;
  record.artist = singer;
  record.title = "Title\twith tab";
  record.album = "";
  record.editor = "ed";
  // Line breaks, a line that looks like the hash line, and a byte that forms no character.
  record.body = "[00:01.00]" + singer + "\r\nsha256 00\r\n\x80\xff\r\n\nlast";

  const QByteArray file = record.Serialize();
  CRecoveryRecord read;
  ASSERT_EQ(CRecoveryRecord::Parse(file, &read), CRecoveryRecord::EReadResult::Ok);
  EXPECT_EQ(read.savedAt, record.savedAt);
  EXPECT_TRUE(read.SameContent(record));
  EXPECT_EQ(EncodeFileName(read.pathName), rawName);
  EXPECT_TRUE(read.filePath.isEmpty());
  EXPECT_EQ(read.encoding, encoding.encoding);
  EXPECT_EQ(read.precise, mode != EMode::Line);
  EXPECT_EQ(read.wordTags, mode == EMode::WordTags);
  EXPECT_EQ(read.body, record.body);

  // From here the file is judged by its bytes alone, so a change of a key, a mode name or the time
  // format fails even if Parse still accepts it.
  const std::map<std::string, std::string> fields = ReadFields(file);
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields.at("encoding"), encoding.name);
  EXPECT_EQ(fields.at("mode"), mode == EMode::Line      ? "line"
                               : mode == EMode::Precise ? "precise"
                                                        : "word-tags");
  EXPECT_EQ(fields.at("name"), rawName.toStdString());
  EXPECT_EQ(fields.at("file"), "");
  EXPECT_EQ(fields.at("audio"), "/music/song one.mp3");
  EXPECT_EQ(fields.at("artist"), singer);
  EXPECT_EQ(fields.at("body"), record.body);
  EXPECT_EQ(fields.at("line-end"), "l");
  EXPECT_EQ(fields.at("line-ends"), "clrc");
  // The time is in UTC with three digits of milliseconds, so 89 becomes .089.
  EXPECT_EQ(fields.at("saved"), "2026-03-04T05:06:07.089Z");
}

// Six encodings by three modes give 18 tests.
INSTANTIATE_TEST_SUITE_P(
    EveryEncodingEveryMode, RecoveryRecordRoundTrip,
    ::testing::Combine(::testing::Values(EncodingCase{ETextEncoding::Gbk, "gbk", true},
                                         EncodingCase{ETextEncoding::Gb18030, "gb18030", true},
                                         EncodingCase{ETextEncoding::Utf8, "utf-8", false},
                                         EncodingCase{ETextEncoding::Utf8Bom, "utf-8-bom", false},
                                         EncodingCase{ETextEncoding::Utf16Le, "utf-16le", false},
                                         EncodingCase{ETextEncoding::Utf16Be, "utf-16be", false}),
                       ::testing::Values(EMode::Line, EMode::Precise, EMode::WordTags)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).name;
      // Test names may hold only letters, digits and underscores, so "utf-8-bom" becomes
      // "utf8bom".
      std::erase(name, '-');
      const EMode mode = std::get<1>(info.param);
      return name + (mode == EMode::Line      ? "_line"
                     : mode == EMode::Precise ? "_precise"
                                              : "_wordtags");
    });

// The fields of a small valid file, to damage one at a time.
std::vector<std::pair<QByteArray, QByteArray>> ValidFields() {
  // Leaves out name, audio, artist, title, album and editor, and the file must still parse, so
  // none of these is required. The body has one line break and line-ends one letter to go with it.
  return {{"saved", "2026-01-02T03:04:05.000Z"},
          {"file", "/a.lrc"},
          {"encoding", "utf-8"},
          {"mode", "line"},
          {"line-end", "c"},
          {"line-ends", "c"},
          {"body", "[00:01.00]x\r\ny"}};
}

// The hash is made after the field is gone, so a refusal comes from the missing field and not from
// the hash.
std::vector<std::pair<QByteArray, QByteArray>> Without(const QByteArray& key) {
  auto fields = ValidFields();
  std::erase_if(fields, [&key](const auto& field) { return field.first == key; });
  return fields;
}

std::vector<std::pair<QByteArray, QByteArray>> With(const QByteArray& key,
                                                    const QByteArray& value) {
  auto fields = ValidFields();
  for (auto& field : fields) {
    if (field.first == key) field.second = value;
  }
  return fields;
}

TEST(RecoveryRecordParse, RefusesDamagedFilesAndThoseOfANewerVersion) {
  const QByteArray valid = WriteFields("versetta-recovery 1", ValidFields());
  CRecoveryRecord read;
  ASSERT_EQ(CRecoveryRecord::Parse(valid, &read), CRecoveryRecord::EReadResult::Ok);
  EXPECT_EQ(read.body, "[00:01.00]x\r\ny");
  EXPECT_EQ(read.filePath, QStringLiteral("/a.lrc"));

  QByteArray flipped = valid;
  // Turns [00:01.00] into [10:01.00]. The length and the layout stay right, so only the hash can
  // tell.
  flipped[valid.indexOf("[00:01") + 1] = '1';
  QByteArray longer = valid;
  // The body is 14 bytes: 10 for the time tag, then x, the two bytes of the line break, and y. The
  // hash stays that of the valid file.
  longer.replace("body 14\n", "body 99\n");
  const struct {
    const char* what;
    QByteArray file;
    CRecoveryRecord::EReadResult expected;
  } cases[] = {
      {"empty", QByteArray(), CRecoveryRecord::EReadResult::Corrupt},
      {"another format", "<?xml version='1.0'?>\n", CRecoveryRecord::EReadResult::Corrupt},
      {"cut in the body", valid.left(valid.indexOf("\r\ny")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"cut in the hash", valid.left(valid.size() - 10), CRecoveryRecord::EReadResult::Corrupt},
      {"last line break gone", valid.chopped(1), CRecoveryRecord::EReadResult::Corrupt},
      {"no hash", valid.left(valid.indexOf("sha256 ")), CRecoveryRecord::EReadResult::Corrupt},
      {"a byte changed", flipped, CRecoveryRecord::EReadResult::Corrupt},
      {"a length past the end", longer, CRecoveryRecord::EReadResult::Corrupt},
      {"bytes after the hash", valid + "more", CRecoveryRecord::EReadResult::Corrupt},
      {"no body", WriteFields("versetta-recovery 1", Without("body")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"no time", WriteFields("versetta-recovery 1", Without("saved")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"unknown encoding", WriteFields("versetta-recovery 1", With("encoding", "latin-1")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"unknown mode", WriteFields("versetta-recovery 1", With("mode", "karaoke")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"unknown line end", WriteFields("versetta-recovery 1", With("line-ends", "cx")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"bad time", WriteFields("versetta-recovery 1", With("saved", "yesterday")),
       CRecoveryRecord::EReadResult::Corrupt},
      {"version 0", WriteFields("versetta-recovery 0", ValidFields()),
       CRecoveryRecord::EReadResult::Corrupt},
      {"no version", WriteFields("versetta-recovery x", ValidFields()),
       CRecoveryRecord::EReadResult::Corrupt},
      // A later version may change anything after its first line.
      {"version 2", "versetta-recovery 2\nwhatever comes next",
       CRecoveryRecord::EReadResult::NewerVersion},
      {"version 10", WriteFields("versetta-recovery 10", ValidFields()),
       CRecoveryRecord::EReadResult::NewerVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRecoveryRecord untouched;
    // A value set beforehand shows that Parse leaves the record as it was whenever it does not
    // return Ok.
    untouched.body = "before";
    EXPECT_EQ(CRecoveryRecord::Parse(c.file, &untouched), c.expected);
    EXPECT_EQ(untouched.body, "before");
  }
}

TEST(RecoveryRecordParse, TakesAFieldItDoesNotKnowAsNoDamage) {
  auto fields = ValidFields();
  // The unknown field sits between known ones and its value holds a line break, so Parse must step
  // over it by its length of 8 to find the fields after it.
  fields.insert(fields.begin() + 1, {"colour", "blue\nsky"});
  CRecoveryRecord read;
  EXPECT_EQ(CRecoveryRecord::Parse(WriteFields("versetta-recovery 1", fields), &read),
            CRecoveryRecord::EReadResult::Ok);
  EXPECT_EQ(read.body, "[00:01.00]x\r\ny");
}

}  // namespace
