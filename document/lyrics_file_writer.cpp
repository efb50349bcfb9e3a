#include "document/lyrics_file_writer.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {
constexpr qint64 kChunkSize = 1 << 20;
}  // namespace

bool CLyricsFileWriter::Write(const QString& path, const std::string& bytes, QString* error) {
  // Replacing the file by a rename would get past a file the user made read-only.
  const QFileInfo existing(path);
  if (existing.exists() && !existing.isWritable()) {
    if (error != nullptr) *error = QStringLiteral("文件是只读的");
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  const auto total = static_cast<qint64>(bytes.size());
  for (qint64 done = 0; done < total;) {
    const qint64 size = std::min(kChunkSize, total - done);
    if (!WriteChunk(file, bytes.data() + done, size)) {
      if (error != nullptr) *error = file.errorString();
      file.cancelWriting();
      return false;
    }
    done += size;
  }
  if (!file.commit()) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  return true;
}

bool CLyricsFileWriter::WriteChunk(QSaveFile& file, const char* data, qint64 size) {
  return file.write(data, size) == size;
}
