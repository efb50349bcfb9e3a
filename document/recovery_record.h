#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

#include "text/line_end.h"
#include "text/text_encoding.h"

// What an autosave keeps of the document: enough to put it back as it was after a crash, under
// the name of the file it belongs to, in its encoding and mode.
//
// On disk it is a first line "versetta-recovery VERSION", then one field after another, each a
// line "KEY LENGTH" followed by LENGTH bytes and a line break, and last a line "sha256 HEX" over
// everything before it. The lengths let the text and the file names keep any byte, and the hash
// tells a file cut short by a full disk from a whole one.
struct CRecoveryRecord {
  // The version this program writes; a file of a later one is not read.
  static constexpr int kVersion = 1;

  enum class EReadResult { Ok, Corrupt, NewerVersion };

  QDateTime savedAt;
  // The lyrics file Save writes, and the path the title shows; empty for an untitled text.
  // They differ when the file's name cannot be written through Qt.
  QString filePath;
  QString pathName;
  QString audioPath;
  ETextEncoding encoding = ETextEncoding::Gbk;
  ELineEnd lineEnd = ELineEnd::CrLf;
  // The line end of each of the body's lines as the file had them.
  std::vector<ELineEnd> bodyLineEnds;
  bool precise = false;
  // A precise text timed with word tags behind each line tag, kept in an .lrc file.
  bool wordTags = false;
  // The header fields and the body, in the bytes of the document's encoding (GBK, or UTF-8 for
  // the UTF encodings), the body with CR LF line ends.
  std::string artist;
  std::string title;
  std::string album;
  std::string editor;
  std::string body;

  QByteArray Serialize() const;
  // Fills `record` only when the result is Ok.
  static EReadResult Parse(QByteArrayView bytes, CRecoveryRecord* record);

  // Everything but the time it was saved, which an autosave of an unchanged text need not write.
  bool SameContent(const CRecoveryRecord& other) const;
};
