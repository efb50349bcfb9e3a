#include "document/lyrics_file_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/lyrics_file.h"
#include "tests/document/file_size_limit.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// The uid and gid of "nobody", which no test file has of itself.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

struct stat LinkStatus(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(Native(path).constData(), &status), 0) << path.toStdString();
  return status;
}

QString LinkTarget(const QString& path) {
  char target[4096] = {};
  const ssize_t size = ::readlink(Native(path).constData(), target, sizeof target - 1);
  return size < 0 ? QString() : QFile::decodeName(QByteArray(target, static_cast<qsizetype>(size)));
}

// Every entry of `folder`, pipes, devices and dangling links included.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                QDir::NoDotAndDotDot);
}

bool IsRoot() { return ::geteuid() == 0; }

// A character device like /dev/null, made in the test's own folder so that nothing of the
// machine is at stake; false where the system does not let this user make one.
bool MakeNullDevice(const QString& path) {
  return ::mknod(Native(path).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

// ---- Save and Save As onto what is not a regular file ----------------------------------

class SaveTargetTest : public AppFixture {
 protected:
  QTemporaryDir m_dir;
};

TEST_F(SaveTargetTest, SaveRefusesWhatIsNotARegularFileAndChangesNothing) {
  struct Kind {
    const char* name;
    // Puts the thing at `path` (which is in `folder`); false when this user cannot make it.
    std::function<bool(const QString& path, const QString& folder)> make;
    QString reason;
  };
  const QString notAFile = QStringLiteral("这不是普通文件");
  const std::vector<Kind> kinds = {
      {"a pipe",
       [](const QString& path, const QString&) {
         return ::mkfifo(Native(path).constData(), 0644) == 0;
       },
       notAFile},
      {"a device node", [](const QString& path, const QString&) { return MakeNullDevice(path); },
       notAFile},
      {"a link to a device",
       [](const QString& path, const QString& folder) {
         return MakeNullDevice(folder + QStringLiteral("/null")) &&
                ::symlink("null", Native(path).constData()) == 0;
       },
       notAFile},
      {"a link to a pipe",
       [](const QString& path, const QString& folder) {
         return ::mkfifo(Native(folder + QStringLiteral("/fifo")).constData(), 0644) == 0 &&
                ::symlink("fifo", Native(path).constData()) == 0;
       },
       notAFile},
      {"a folder", [](const QString& path, const QString&) { return QDir().mkdir(path); },
       QStringLiteral("这是一个文件夹")},
      {"a link to nothing",
       [](const QString& path, const QString&) {
         return ::symlink("gone.lrc", Native(path).constData()) == 0;
       },
       QStringLiteral("它指向的文件不存在")},
      {"a link to itself",
       [](const QString& path, const QString&) {
         return ::symlink("song.lrc", Native(path).constData()) == 0;
       },
       QStringLiteral("循环链接")},
  };
  const std::string old = FormatHeaderBlock("", "", "", "") + "old text";
  int row = 0;
  for (const Kind& kind : kinds) {
    for (const bool saveAs : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (saveAs ? ", Save As" : ", Save"));
      const QString folder = m_dir.filePath(QString::number(row++));
      ASSERT_TRUE(QDir().mkpath(folder));
      const QString path = folder + QStringLiteral("/song.lrc");
      // Save writes the file that was opened, which has become something else since; Save As
      // is pointed at such a thing while another file is open.
      const QString opened = saveAs ? folder + QStringLiteral("/opened.lrc") : path;
      WriteBytes(opened, old);
      ASSERT_TRUE(doc->ReadLyricsFile(opened));
      view->setPlainText(QStringLiteral("new text"));
      ASSERT_TRUE(doc->IsModified());
      if (!saveAs) {
        ASSERT_TRUE(QFile::remove(path));
      }
      if (!kind.make(path, folder)) {
        std::cout << "[ SKIPPED  ] " << kind.name << ": this user cannot make one here\n";
        continue;
      }
      const struct stat before = LinkStatus(path);
      const QString linkBefore = LinkTarget(path);
      const QStringList entriesBefore = Entries(folder);

      prompts.errors.clear();
      if (saveAs) {
        prompts.saveAnswers = {path};
        frame->Action(ID_FILE_SAVE_AS)->trigger();
      } else {
        frame->Action(ID_FILE_SAVE)->trigger();
      }

      ASSERT_EQ(prompts.errors.size(), 1);
      const QString& error = prompts.errors.front();
      EXPECT_NE(error.indexOf(QDir::toNativeSeparators(path)), -1) << error.toStdString();
      EXPECT_NE(error.indexOf(kind.reason), -1) << error.toStdString();
      EXPECT_NE(error.indexOf(QStringLiteral("没有写入任何文件")), -1) << error.toStdString();
      EXPECT_TRUE(doc->IsModified());
      EXPECT_EQ(doc->GetFilePath(), opened);
      // The thing at the path is the same thing as before, and nothing was put beside it.
      const struct stat after = LinkStatus(path);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
      EXPECT_EQ(LinkTarget(path), linkBefore);
      EXPECT_EQ(Entries(folder), entriesBefore);
      if (saveAs) {
        EXPECT_EQ(ReadBytes(opened), old);
      }
    }
  }
}

// Swaps the file for a pipe while the new text is being written, as another program might.
class SwappingWriter : public CLyricsFileWriter {
 public:
  QString swapped;

 protected:
  int WriteChunk(QFileDevice& file, const char* data, qint64 size) override {
    if (!swapped.isEmpty()) {
      QFile::remove(swapped);
      ::mkfifo(Native(swapped).constData(), 0644);
      swapped.clear();
    }
    return CLyricsFileWriter::WriteChunk(file, data, size);
  }
};

TEST(SaveTargetRaceTest, AFileSwappedForAPipeDuringTheSaveIsNotReplaced) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("song.lrc"));
  WriteBytes(path, "old text\r\n");
  SwappingWriter writer;
  writer.swapped = path;
  QString error;
  EXPECT_FALSE(writer.Write(path, "new text\r\n", &error));
  EXPECT_NE(error.indexOf(QStringLiteral("这不是普通文件")), -1) << error.toStdString();
  EXPECT_TRUE(S_ISFIFO(LinkStatus(path).st_mode));
  EXPECT_EQ(Entries(dir.path()), QStringList{"song.lrc"});
}

// ---- Owner, group, mode and the other names of the file --------------------------------

enum class ELayout {
  OneName,
  // A second name of the same file (a hard link).
  TwoNames,
  // The file is saved by a symbolic link that leads to it.
  ThroughLink,
  ThroughLinkToTwoNames,
};

struct KeptRow {
  const char* name;
  ELayout layout;
  mode_t mode;
  bool otherOwner;
};

void PrintTo(const KeptRow& row, std::ostream* out) { *out << row.name; }

class SaveKeepsTheFileTest : public ::testing::TestWithParam<KeptRow> {};

TEST_P(SaveKeepsTheFileTest, EveryNameSeesTheNewTextAndTheFileStaysWhoseItWas) {
  const KeptRow& row = GetParam();
  if (row.otherOwner && !IsRoot()) GTEST_SKIP() << "only root can give a file to another user";
  const QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("歌 词.lrc"));
  const QString secondName = dir.filePath(QStringLiteral("second.lrc"));
  const QString link = dir.filePath(QStringLiteral("link.lrc"));
  WriteBytes(file, "old text\r\n");
  const bool twoNames =
      row.layout == ELayout::TwoNames || row.layout == ELayout::ThroughLinkToTwoNames;
  const bool throughLink =
      row.layout == ELayout::ThroughLink || row.layout == ELayout::ThroughLinkToTwoNames;
  if (twoNames) {
    ASSERT_EQ(::link(Native(file).constData(), Native(secondName).constData()), 0);
  }
  if (throughLink) {
    ASSERT_EQ(::symlink("歌 词.lrc", Native(link).constData()), 0);
  }
  const uid_t owner = row.otherOwner ? kOtherUser : ::geteuid();
  const gid_t group = row.otherOwner ? kOtherGroup : ::getegid();
  ASSERT_EQ(::chown(Native(file).constData(), owner, group), 0);
  // After the owner, which would clear a set-group bit.
  ASSERT_EQ(::chmod(Native(file).constData(), row.mode), 0);
  const struct stat before = LinkStatus(file);
  const QStringList entriesBefore = Entries(dir.path());

  CLyricsFileWriter writer;
  QString error;
  QString backup = QStringLiteral("unset");
  const std::string text = "[00:01.00]new text\r\n";
  ASSERT_TRUE(writer.Write(throughLink ? link : file, text, &error, &backup))
      << error.toStdString();
  EXPECT_TRUE(backup.isEmpty());

  EXPECT_EQ(ReadBytes(file), text);
  const struct stat after = LinkStatus(file);
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
  EXPECT_EQ(after.st_mode & 07777, row.mode);
  if (twoNames) {
    EXPECT_EQ(ReadBytes(secondName), text);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
  }
  if (throughLink) {
    EXPECT_TRUE(S_ISLNK(LinkStatus(link).st_mode));
    EXPECT_EQ(LinkTarget(link), QStringLiteral("歌 词.lrc"));
    EXPECT_EQ(ReadBytes(link), text);
  }
  // No temporary file and no backup copy stay behind.
  EXPECT_EQ(Entries(dir.path()), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SaveKeepsTheFileTest,
    ::testing::Values(KeptRow{"OneNameOfAnotherUser", ELayout::OneName, 0640, true},
                      KeptRow{"OneNameWithSetGroupAndOddBits", ELayout::OneName, 02604, false},
                      KeptRow{"TwoNamesOfAnotherUser", ELayout::TwoNames, 0664, true},
                      KeptRow{"TwoNamesWithSetGroup", ELayout::TwoNames, 02660, false},
                      KeptRow{"ThroughALinkOfAnotherUser", ELayout::ThroughLink, 0600, true},
                      KeptRow{"ThroughALinkToTwoNames", ELayout::ThroughLinkToTwoNames, 0644,
                              false}),
    [](const ::testing::TestParamInfo<KeptRow>& info) { return std::string(info.param.name); });

// A user who may write a file but not own it (a shared file, writable by everyone) cannot
// give a new file its owner: the file is written in place and stays its owner's.
TEST(SaveKeepsTheOwnerTest, AUserWhoMayOnlyWriteTheFileLeavesItItsOwners) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to act as another user";
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("shared.lrc"));
  WriteBytes(path, "old text\r\n");
  ASSERT_EQ(::chmod(Native(path).constData(), 0666), 0);
  ASSERT_EQ(::chmod(Native(dir.path()).constData(), 0777), 0);
  const std::string text = "[00:01.00]new text\r\n";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child saves as "nobody"; it reports by its exit status only.
    ::alarm(30);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0) {
      ::_exit(2);
    }
    CLyricsFileWriter writer;
    QString error;
    ::_exit(writer.Write(path, text, &error) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(path), text);
  const struct stat after = LinkStatus(path);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, 0u);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_EQ(Entries(dir.path()), QStringList{"shared.lrc"});
}

// ---- A write in place that fails ---------------------------------------------------------

TEST_F(SaveTargetTest, AFailedWriteInPlaceLeavesAWholeCopyAndSaysWhere) {
  const std::string header = FormatHeaderBlock("", "", "", "");
  // Short lines: one huge paragraph would take the editor long to lay out.
  const QString longLine = QString(62, QLatin1Char('x')) + u'\n';
  std::string longOldText;
  for (int i = 0; i < 2048; ++i) longOldText += std::string(62, 'o') + "\r\n";
  struct Row {
    const char* name;
    std::string old;
    int newLines;
    // 0: no limit; else the file-size limit of the save.
    rlim_t sizeLimit;
    bool diskFills;
    QString reason;
    // The backup copy is left, the file itself holds part of the new text.
    bool copyLeft;
  };
  const QString tooLarge = QStringLiteral("文件超过了系统允许的大小。");
  const std::vector<Row> rows = {
      // The limit stops the new text part-way; the old text fits and goes back.
      {"the size limit stops the new text", header + "old text", 4096, 64 * 1024, false, tooLarge,
       false},
      // The copy cannot be made whole, so the file is not touched at all.
      {"the size limit stops the copy", header + longOldText, 16, 64 * 1024, false,
       QStringLiteral("备份“"), false},
      // Neither the new text nor the old one can be written: the copy is all that is whole.
      {"the disk fills", header + "old text", 3 * 1024 * 1024 / 64, 0, true,
       QStringLiteral("磁盘已满"), true},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString folder = m_dir.filePath(QString::number(index++));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/song.lrc");
    const QString secondName = folder + QStringLiteral("/second.lrc");
    WriteBytes(path, row.old);
    ASSERT_EQ(::link(Native(path).constData(), Native(secondName).constData()), 0);
    const ino_t inode = LinkStatus(path).st_ino;
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    view->setPlainText(longLine.repeated(row.newLines));
    prompts.errors.clear();
    {
      std::optional<FileSizeLimit> limit;
      if (row.sizeLimit != 0) {
        limit.emplace(row.sizeLimit);
        ASSERT_TRUE(limit->IsSet());
      }
      writer.failPartWay = row.diskFills;
      frame->Action(ID_FILE_SAVE)->trigger();
      writer.failPartWay = false;
    }
    ASSERT_EQ(prompts.errors.size(), 1);
    const QString& error = prompts.errors.front();
    EXPECT_NE(error.indexOf(row.reason), -1) << error.toStdString();
    EXPECT_TRUE(doc->IsModified());
    // Still one file with two names.
    EXPECT_EQ(LinkStatus(path).st_ino, inode);
    EXPECT_EQ(LinkStatus(secondName).st_ino, inode);
    const QString backup = path + u'~';
    if (row.copyLeft) {
      EXPECT_EQ(ReadBytes(backup), row.old);
      EXPECT_NE(ReadBytes(path), row.old);
      EXPECT_NE(error.indexOf(QStringLiteral("原来的内容完整地保存在备份“%1”中")
                                  .arg(QDir::toNativeSeparators(backup))),
                -1)
          << error.toStdString();
      EXPECT_EQ(Entries(folder), (QStringList{"second.lrc", "song.lrc", "song.lrc~"}));

      // The next save goes through, and leaves the copy from before alone: it may be the only
      // whole old text the user has.
      frame->Action(ID_FILE_SAVE)->trigger();
      EXPECT_EQ(prompts.errors.size(), 1);
      EXPECT_FALSE(doc->IsModified());
      EXPECT_EQ(ReadBytes(backup), row.old);
      EXPECT_EQ(ReadBytes(secondName), ReadBytes(path));
      EXPECT_EQ(ReadBytes(path).size(), header.size() + 3u * 1024 * 1024);
      EXPECT_EQ(Entries(folder), (QStringList{"second.lrc", "song.lrc", "song.lrc~"}));
    } else {
      EXPECT_EQ(ReadBytes(path), row.old);
      EXPECT_EQ(ReadBytes(secondName), row.old);
      EXPECT_NE(error.indexOf(
                    QStringLiteral("原来的文件“%1”保持原样").arg(QDir::toNativeSeparators(path))),
                -1)
          << error.toStdString();
      EXPECT_EQ(Entries(folder), (QStringList{"second.lrc", "song.lrc"}));
    }
  }
}

}  // namespace
