#pragma once

#include <QString>

#include <string>

class QSaveFile;

// Writes a whole lyrics file so that a failure never costs the user the file that was there:
// the bytes go to a temporary file in the same folder, which replaces the old file only once
// every byte is on disk.
class CLyricsFileWriter {
 public:
  virtual ~CLyricsFileWriter() = default;

  // False on failure, with `error` set to the reason in the user's words; the old file is then
  // untouched.
  bool Write(const QString& path, const std::string& bytes, QString* error);

 protected:
  // One piece of the file. 0 when it was written, else the system's error number (errno), or
  // -1 when there is none; tests override it to fail part-way through, as a full disk does.
  virtual int WriteChunk(QSaveFile& file, const char* data, qint64 size);
};
