#pragma once

#include <QString>

#include <string>

class QFileDevice;

// Writes a whole lyrics file so that a failure never costs the user the file that was there.
//
// Only a regular file is written, or the regular file that a symbolic link leads to (the link
// stays as it is); a pipe, a device, a socket or a folder at the path is refused untouched.
//
// A file with one name is replaced: the bytes go to a temporary file in the same folder, which
// takes the old file's owner, group and mode and replaces it only once every byte is on disk.
// A file with more than one name (hard links), or one whose owner or group this user cannot
// give to a new file, is written in place instead, so that every name sees the new text and the
// file stays whose it was. Before that a whole copy of the old text goes beside the file as
// "NAME~" ("NAME~1", "NAME~2", ... when that name is taken; never over an existing file). When
// the new text is on disk, or could be put back after a failed write, the copy goes again.
class CLyricsFileWriter {
 public:
  virtual ~CLyricsFileWriter() = default;

  // False on failure, with `error` set to the reason in the user's words. The old file is
  // then whole, except when a write in place failed and the old text could not be put back:
  // then `backupPath` names the copy that holds it; else `backupPath` is emptied.
  bool Write(const QString& path, const std::string& bytes, QString* error,
             QString* backupPath = nullptr);

 protected:
  // One piece of the file, into the temporary file or the file itself. 0 when it was
  // written, else the system's error number (errno), or -1 when there is none; tests override
  // it to fail part-way through, as a full disk does.
  virtual int WriteChunk(QFileDevice& file, const char* data, qint64 size);

 private:
  // The regular file a save writes, symbolic links followed.
  struct Target;
  enum class EReplaced { Done, Failed, OwnerNotKept };

  static bool FindTarget(const QString& path, Target* target, QString* reason);
  EReplaced Replace(const Target& target, const std::string& bytes, QString* reason);
  bool WriteInPlace(const Target& target, const std::string& bytes, QString* reason,
                    QString* backupPath);
  // Writes all of `bytes` from the start of `file` and cuts it there. 0 or the error number
  // as WriteChunk gives it.
  int Overwrite(QFileDevice& file, const char* bytes, qint64 size);
};
