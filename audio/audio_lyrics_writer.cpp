/*
 * Replaces an audio file with a copy that has been given the lyrics and checked. Write resolves
 * the path and refuses what it may not replace, copies the bytes to a hidden file in the same
 * folder, and lets the probe tag and examine that copy. The last step is a rename over the
 * original, so a failure before it leaves the original alone, and CScopedCopy removes the copy.
 * The file's stamp is compared before the copying and again just before the rename.
 */
#include "audio/audio_lyrics_writer.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/file_name_codec.h"

namespace {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// write() may take fewer bytes than asked, so the loop moves on by what was taken: of 65536 bytes
// with 40000 written, 25536 remain for the next call.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too; retrying on it could loop forever.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the whole of `from` into `to`; 0 or the error number.
int CopyBytes(const std::string& from, int to) {
  // The path is already resolved, so a symbolic link found here has taken the file's place since;
  // O_NOFOLLOW makes the open fail instead of following it.
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (source < 0) return errno;
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) {
      // A write that returns zero need not set errno, and an error of 0 would read as success to
      // the caller.
      error = errno != 0 ? errno : EIO;
      break;
    }
  }
  ::close(source);
  return error;
}

QString WriteFailureText(CEmbeddedLyricsTags::EWriteFailure failure) {
  using EWriteFailure = CEmbeddedLyricsTags::EWriteFailure;
  switch (failure) {
    case EWriteFailure::None:
      break;
    case EWriteFailure::UnknownFormat:
      return CAudioLyricsWriter::tr(
          "不知道怎样把歌词写入这种格式的音频文件（可以写入 MP3、WAV、FLAC、Ogg、MP4/M4A、APE "
          "和 WavPack 文件）。");
    case EWriteFailure::ReadOnly:
      return CAudioLyricsWriter::tr("音频文件的副本无法打开来写入。");
    case EWriteFailure::SaveFailed:
      return CAudioLyricsWriter::tr("无法保存音频文件的标签（文件可能已损坏，或磁盘已满）。");
    case EWriteFailure::ReadBackDiffers:
      return CAudioLyricsWriter::tr("写入后读回的歌词与写入的不一样。");
  }
  return QString();
}

// The copy goes when anything fails on the way.
class CScopedCopy {
 public:
  explicit CScopedCopy(std::string path) : m_path(std::move(path)) {}
  ~CScopedCopy() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  CScopedCopy(const CScopedCopy&) = delete;
  CScopedCopy& operator=(const CScopedCopy&) = delete;
  // Disarms the destructor by emptying the path; called once the rename has made the copy the real
  // file.
  void Keep() { m_path.clear(); }

 private:
  std::string m_path;
};

}  // namespace

bool CAudioLyricsWriter::Write(const QString& path, const CAudioFileProbe::SStamp& examined,
                               const EmbeddedLyrics& lyrics, QString* error) {
  const QByteArray nativePath = EncodeFileName(path);
  char resolved[PATH_MAX];
  // Links are resolved first because rename() would otherwise replace the link itself, not the
  // file it leads to.
  if (::realpath(nativePath.constData(), resolved) == nullptr) {
    *error = errno == ENOENT ? CAudioLyricsWriter::tr("音频文件已经不在了。") : SystemError(errno);
    return false;
  }
  const std::string target = resolved;
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    *error = errno == ENOENT ? CAudioLyricsWriter::tr("音频文件已经不在了。") : SystemError(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *error = CAudioLyricsWriter::tr("这不是普通文件（而是文件夹、管道或设备），不能写入。");
    return false;
  }
  if (status.st_nlink > 1) {
    *error = CAudioLyricsWriter::tr(
        "这个文件有不止一个名字（硬链接），替换它会让其它名字仍指向旧的内容。");
    return false;
  }
  // A file nobody may write is one the user keeps as it is, even from a user who could.
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      ::access(target.c_str(), W_OK) != 0) {
    *error = CAudioLyricsWriter::tr("这个文件是只读的，不能写入。");
    return false;
  }
  if (CAudioFileProbe::StampOf(path) != examined) {
    *error = CAudioLyricsWriter::tr("音频文件在检查之后又被改动过；请重新打开它再写入。");
    return false;
  }

  const std::size_t slash = target.rfind('/');
  // The copy ends in the file's own name, so that TagLib and GStreamer take it for the same
  // kind of file by its extension too.
  const std::string suffix = '-' + target.substr(slash + 1);
  // For /music/song.mp3 this gives /music/.versetta-XXXXXX-song.mp3. Staying in the same folder
  // keeps the final rename within one file system.
  std::string copyPath = target.substr(0, slash + 1) + ".versetta-XXXXXX" + suffix;
  // mkostemps fills in the six X's inside copyPath itself, and needs the suffix length (9 for
  // "-song.mp3") to find them.
  const int fd = ::mkostemps(copyPath.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    *error =
        CAudioLyricsWriter::tr("无法在音频文件所在的文件夹里写入副本：%1").arg(SystemError(errno));
    return false;
  }
  CScopedCopy copy(copyPath);
  int failed = CopyBytes(target, fd);
  if (failed == 0 && ::fchmod(fd, status.st_mode & 07777) != 0) failed = errno;
  // Kept apart from `failed`, so that a refused change of owner gets its own message instead of a
  // bare system error.
  bool ownerKept = true;
  if (failed == 0 && (status.st_uid != ::geteuid() || status.st_gid != ::getegid())) {
    ownerKept = ::fchown(fd, status.st_uid, status.st_gid) == 0;
  }
  if (failed == 0 && ::fsync(fd) != 0) failed = errno;
  // The descriptor is closed even after a failure, but the first error is the one reported. fsync
  // and close can both report write errors that write() did not.
  if (::close(fd) != 0 && failed == 0) failed = errno;
  if (failed != 0) {
    *error = CAudioLyricsWriter::tr("无法写入音频文件的副本：%1").arg(SystemError(failed));
    return false;
  }
  if (!ownerKept) {
    *error = CAudioLyricsWriter::tr("这个文件属于别的用户或组，替换它会改变它的所有者。");
    return false;
  }

  QString refusal;
  const std::optional<CMediaProbeReport> report =
      m_probe.WriteLyrics(DecodeFileName(QByteArray::fromStdString(copyPath)), lyrics, &refusal);
  // Without a report the reason is in `refusal`; with one, the write result, the open error and
  // the text still have to pass below.
  if (!report) {
    *error = refusal;
    return false;
  }
  if (report->writeFailure != CEmbeddedLyricsTags::EWriteFailure::None) {
    *error = WriteFailureText(report->writeFailure);
    return false;
  }
  // The copy must still play as the file did, and give the lyrics back.
  if (!report->strOpenError.empty()) {
    *error = CAudioLyricsWriter::tr("写入歌词后的文件无法播放：%1")
                 .arg(QString::fromStdString(report->strOpenError));
    return false;
  }
  // Only the text is compared, since some formats have no place for timed lines;
  // CEmbeddedLyricsTags::Write compares those where the format keeps them.
  if (report->lyrics.text != lyrics.text) {
    *error = WriteFailureText(CEmbeddedLyricsTags::EWriteFailure::ReadBackDiffers);
    return false;
  }
  // Someone may have written the file while the probe worked on the copy.
  if (CAudioFileProbe::StampOf(path) != examined) {
    *error = CAudioLyricsWriter::tr(
        "音频文件在写入期间被别的程序改动过；它保持那个样子，没有写入歌词。");
    return false;
  }
  // rename() swaps the name in one step, so other programs find either the old file or the
  // finished one.
  if (::rename(copyPath.c_str(), target.c_str()) != 0) {
    *error = SystemError(errno);
    return false;
  }
  copy.Keep();
  // The new name on disk too, not only the bytes.
  const int folder =
      ::open(target.substr(0, slash + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is no failure: the file is already replaced, and false would
  // tell the caller it is unchanged.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}
