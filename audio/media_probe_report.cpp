/*
 * Turns a probe report into lines of text and back, so that one process can hand it to another.
 * Serialize leaves out findings that still have their default, apart from the length, the tag
 * failure and the three tags. Parse checks the frame of the reply first, then each line, and gives
 * up the whole reply at the first bad value, so a caller never gets half a report.
 */
#include "audio/media_probe_report.h"

#include <QList>

namespace {

constexpr char kFirstLine[] = "versetta-probe 1";
constexpr char kLastLine[] = "end";

// The key must hold no space, since Parse cuts at the first one. The value may hold anything: "a
// b" goes out as "a%20b".
void AddLine(QByteArray& reply, const char* key, const QByteArray& value) {
  reply += key;
  reply += ' ';
  reply += value.toPercentEncoding();
  reply += '\n';
}

}  // namespace

QByteArray CMediaProbeReport::Serialize() const {
  QByteArray reply = QByteArray(kFirstLine) + '\n';
  if (!strOpenError.empty()) AddLine(reply, "open-error", QByteArray::fromStdString(strOpenError));
  AddLine(reply, "length-ms", QByteArray::number(nLengthMs));
  AddLine(reply, "tag-failure", QByteArray::number(static_cast<int>(tagFailure)));
  AddLine(reply, "artist", tags.artist.toUtf8());
  AddLine(reply, "title", tags.title.toUtf8());
  AddLine(reply, "album", tags.album.toUtf8());
  if (!lyrics.text.empty()) AddLine(reply, "lyrics-text", QByteArray::fromStdString(lyrics.text));
  for (const EmbeddedLyrics::TimedLine& line : lyrics.timedLines) {
    AddLine(reply, "lyrics-line",
            QByteArray::number(line.ms) + ' ' + QByteArray::fromStdString(line.text));
  }
  if (bLyricsTooLong) AddLine(reply, "lyrics-too-long", "1");
  if (writeFailure != CEmbeddedLyricsTags::EWriteFailure::None) {
    AddLine(reply, "write-failure", QByteArray::number(static_cast<int>(writeFailure)));
  }
  reply += kLastLine;
  reply += '\n';
  return reply;
}

std::optional<CMediaProbeReport> CMediaProbeReport::Parse(const QByteArray& reply) {
  QList<QByteArray> lines = reply.split('\n');
  // The reply ends with a line break, which leaves one empty piece.
  if (lines.size() < 3 || !lines.last().isEmpty() || lines.first() != kFirstLine ||
      lines[lines.size() - 2] != kLastLine) {
    return std::nullopt;
  }
  CMediaProbeReport report;
  std::size_t lyricsBytes = 0;
  for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype space = line.indexOf(' ');
    // Holds for unknown keys too: a line without a space, or with nothing before it, spoils the
    // reply.
    if (space <= 0) return std::nullopt;
    const QByteArray key = line.left(space);
    const QByteArray value = QByteArray::fromPercentEncoding(line.mid(space + 1));
    // Stays true for text values and unknown keys; only the numeric branches can clear it.
    bool ok = true;
    if (key == "open-error") {
      report.strOpenError = value.toStdString();
    } else if (key == "length-ms") {
      report.nLengthMs = value.toUInt(&ok);
    } else if (key == "tag-failure") {
      const int failure = value.toInt(&ok);
      // The range is checked before the cast, so a number outside the enumeration never becomes a
      // value of it.
      ok = ok && failure >= static_cast<int>(CAudioTagReader::EFailure::None) &&
           failure <= static_cast<int>(CAudioTagReader::EFailure::Unreadable);
      if (ok) report.tagFailure = static_cast<CAudioTagReader::EFailure>(failure);
    } else if (key == "artist") {
      report.tags.artist = QString::fromUtf8(value);
    } else if (key == "title") {
      report.tags.title = QString::fromUtf8(value);
    } else if (key == "album") {
      report.tags.album = QString::fromUtf8(value);
    } else if (key == "lyrics-text") {
      report.lyrics.text = value.toStdString();
      // A repeated lyrics-text replaces the text but still adds to the sum, which therefore bounds
      // all lyrics received, not just those kept.
      lyricsBytes += report.lyrics.text.size();
    } else if (key == "lyrics-line") {
      const qsizetype gap = value.indexOf(' ');
      const std::uint32_t ms = value.left(gap).toUInt(&ok);
      // After decoding, "1500 la la" splits at its first space into 1500 and "la la"; a value with
      // no space, or with no time before it, is refused.
      ok = ok && gap > 0 && report.lyrics.timedLines.size() < CEmbeddedLyricsTags::kMostTimedLines;
      if (ok) {
        report.lyrics.timedLines.push_back({ms, value.mid(gap + 1).toStdString()});
        lyricsBytes += report.lyrics.timedLines.back().text.size();
      }
    } else if (key == "lyrics-too-long") {
      report.bLyricsTooLong = value == "1";
    } else if (key == "write-failure") {
      const int failure = value.toInt(&ok);
      // None is refused here, unlike for tag-failure, because Serialize writes this line only for
      // a real failure.
      ok = ok && failure > static_cast<int>(CEmbeddedLyricsTags::EWriteFailure::None) &&
           failure <= static_cast<int>(CEmbeddedLyricsTags::EWriteFailure::ReadBackDiffers);
      if (ok) report.writeFailure = static_cast<CEmbeddedLyricsTags::EWriteFailure>(failure);
    }
    // Checked after every line, so reading stops soon after the limit is passed; lyrics of exactly
    // kMostBytes are accepted.
    ok = ok && lyricsBytes <= CEmbeddedLyricsTags::kMostBytes;
    if (!ok) return std::nullopt;
  }
  return report;
}
