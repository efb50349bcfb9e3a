#include "audio/media_probe_report.h"

#include <QList>

namespace {

constexpr char kFirstLine[] = "versetta-probe 1";
constexpr char kLastLine[] = "end";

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
  for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype space = line.indexOf(' ');
    if (space <= 0) return std::nullopt;
    const QByteArray key = line.left(space);
    const QByteArray value = QByteArray::fromPercentEncoding(line.mid(space + 1));
    bool ok = true;
    if (key == "open-error") {
      report.strOpenError = value.toStdString();
    } else if (key == "length-ms") {
      report.nLengthMs = value.toUInt(&ok);
    } else if (key == "tag-failure") {
      const int failure = value.toInt(&ok);
      ok = ok && failure >= static_cast<int>(CAudioTagReader::EFailure::None) &&
           failure <= static_cast<int>(CAudioTagReader::EFailure::Unreadable);
      if (ok) report.tagFailure = static_cast<CAudioTagReader::EFailure>(failure);
    } else if (key == "artist") {
      report.tags.artist = QString::fromUtf8(value);
    } else if (key == "title") {
      report.tags.title = QString::fromUtf8(value);
    } else if (key == "album") {
      report.tags.album = QString::fromUtf8(value);
    }
    if (!ok) return std::nullopt;
  }
  return report;
}
