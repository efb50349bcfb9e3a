/*
 * Exports a lyrics file as SRT and ASS and has independent programs read the result, so the tests
 * do not rest on the exporter's own idea of the formats. The fixture loads one song, and Export
 * answers the save dialog and triggers the menu action. The ffmpeg path turns a file into SubRip
 * text and parses that; the libass path reads the events in memory. Both end as lists of Cue,
 * compared with one table of expected cues. The last test covers exports that must be refused.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ass/ass.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// Every kind of line a lyrics file holds, in a UTF-8 .kok file.
const char kLyrics[] =
    "歌名 (no tag: no subtitle)\r\n"
    "[00:01.00]第一行\r\n"
    "[00:03.00]晴[00:03.40]天[00:03.90]\r\n"
    "\r\n"
    "[00:05.00]Hold [00:05.50]me[00:06.00]\r\n"
    "[00:08.00]<00:08.00>Ça <00:08.30>va<00:08.80>\r\n"
    "[00:10.00][00:20.00]副歌\r\n"
    "[00:15.00]间奏 {x}\r\n";

// Equality covers all four fields, so a list read from SubRip, which carries no karaoke here, has
// to be compared with one passed through WithoutKaraoke.
struct Cue {
  long long startMs;
  long long endMs;
  std::string text;
  std::vector<int> karaoke;  // the {\k} durations, centiseconds

  friend bool operator==(const Cue&, const Cue&) = default;
};

// GoogleTest finds this by its name and argument type and prints readable cues when a comparison
// fails.
void PrintTo(const Cue& cue, std::ostream* os) {
  *os << cue.startMs << "-" << cue.endMs << " " << cue.text << " k:";
  for (int k : cue.karaoke) *os << ' ' << k;
}

// In an ASS script braces would open the format's own codes: they are written full-width.
std::vector<Cue> ExpectedCues(bool ass) {
  // A cue ends at its line's closing tag if there is one, otherwise where the next cue starts. The
  // second line has tags at 3.00, 3.40 and 3.90, giving syllables of 40 and 50 centiseconds and an
  // end at 3900, not 5000. The line tagged 10.00 and 20.00 appears twice: first until 15000, then,
  // with nothing after it, for ten seconds. The title has no tag and gives no cue.
  return {
      {1000, 3000, "第一行", {}},        {3000, 3900, "晴天", {40, 50}},
      {5000, 6000, "Hold me", {50, 50}}, {8000, 8800, "Ça va", {30, 50}},
      {10000, 15000, "副歌", {}},        {15000, 20000, ass ? "间奏 ｛x｝" : "间奏 {x}", {}},
      {20000, 30000, "副歌", {}},
  };
}

struct Reading {
  std::string output;
  std::string warnings;
  int exitCode = -1;
};

// What ffmpeg makes of a subtitle file, written out again as SubRip.
Reading ReadWithFfmpeg(const QString& path) {
  QProcess ffmpeg;
  // At this log level standard error holds warnings and worse only, so an empty one means ffmpeg
  // had no complaint.
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("warning"),
                QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("srt"),
                QStringLiteral("-")});
  Reading reading;
  // A program that is not installed or runs past 30 seconds leaves exitCode at -1, which the
  // callers' check for 0 catches.
  if (!ffmpeg.waitForFinished(30000)) return reading;
  reading.exitCode = ffmpeg.exitCode();
  reading.output = ffmpeg.readAllStandardOutput().toStdString();
  reading.warnings = ffmpeg.readAllStandardError().toStdString();
  return reading;
}

// Needs all four numbers, which the pattern in ParseSrt ensures. For example, 01:02:03,450 gives
// 3723 seconds and 450 milliseconds, so 3723450.
long long SrtMs(const QString& time) {
  const QStringList parts = time.split(QRegularExpression(QStringLiteral("[:,]")));
  return ((parts[0].toLongLong() * 60 + parts[1].toLongLong()) * 60 + parts[2].toLongLong()) *
             1000 +
         parts[3].toLongLong();
}

// The cues of a SubRip text, markup taken off the texts.
std::vector<Cue> ParseSrt(const std::string& srt) {
  std::vector<Cue> cues;
  const QStringList blocks = QString::fromStdString(srt)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                 .split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
  static const QRegularExpression times(
      QStringLiteral("^(\\d+:\\d+:\\d+,\\d+) --> (\\d+:\\d+:\\d+,\\d+)$"));
  static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
  for (const QString& block : blocks) {
    const QStringList lines = block.split(u'\n');
    // A block is a number, a line of times and at least one line of text. Others are dropped, so a
    // malformed cue shows up as one missing from the comparison.
    if (lines.size() < 3) continue;
    const QRegularExpressionMatch match = times.match(lines[1]);
    if (!match.hasMatch()) continue;
    QString text = lines.mid(2).join(u'\n');
    text.remove(markup);
    cues.push_back({SrtMs(match.captured(1)), SrtMs(match.captured(2)), text.toStdString(), {}});
  }
  return cues;
}

std::vector<Cue> WithoutKaraoke(std::vector<Cue> cues) {
  for (Cue& cue : cues) cue.karaoke.clear();
  return cues;
}

// Called by libass with the string given to ass_set_message_cb as data. A message longer than 511
// bytes is cut.
void CollectWarning(int level, const char* format, va_list args, void* data) {
  // 0 to 2: fatal errors, errors and warnings.
  if (level > 2) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  static_cast<std::string*>(data)->append(text).append("\n");
}

// The events of an ASS script as libass, the renderer of most video players, reads them.
std::vector<Cue> ReadWithLibass(QByteArray script, std::string* warnings) {
  std::vector<Cue> cues;
  ASS_Library* library = ass_library_init();
  // Set before the script is read, so that messages from parsing are collected too.
  ass_set_message_cb(library, CollectWarning, warnings);
  ASS_Track* track =
      ass_read_memory(library, script.data(), static_cast<size_t>(script.size()), nullptr);
  if (track == nullptr) {
    warnings->append("no track\n");
  } else {
    static const QRegularExpression karaoke(QStringLiteral("\\{\\\\k(\\d+)\\}"));
    static const QRegularExpression overrides(QStringLiteral("\\{[^}]*\\}"));
    for (int i = 0; i < track->n_events; ++i) {
      const ASS_Event& event = track->events[i];
      QString text = QString::fromUtf8(event.Text);
      // libass keeps a start and a duration, both in milliseconds; the end is their sum.
      Cue cue{event.Start, event.Start + event.Duration, {}, {}};
      // The durations must be taken before the removal below, which strips the same codes from
      // text in place. Full-width braces match neither pattern and stay in the text.
      for (const QRegularExpressionMatch& match : karaoke.globalMatch(text)) {
        cue.karaoke.push_back(match.captured(1).toInt());
      }
      cue.text = text.remove(overrides).toStdString();
      cues.push_back(cue);
    }
    // Reported through the warnings, so the caller's check for an empty string also covers the
    // script's resolution.
    if (track->PlayResX != 1920 || track->PlayResY != 1080) warnings->append("PlayRes\n");
    ass_free_track(track);
  }
  ass_library_done(library);
  return cues;
}

class SubtitleExportTest : public AppFixture {
 protected:
  void SetUp() override {
    // Must come first: doc, used below, belongs to the base fixture.
    AppFixture::SetUp();
    const QString path = m_dir.filePath(QStringLiteral("song.kok"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLyrics);
    file.close();
    ASSERT_TRUE(doc->ReadLyricsFile(path));
  }
  // The answer has to be in place before the action is triggered. The path is returned whether or
  // not a file was written.
  QString Export(int id, const QString& name) {
    const QString path = m_dir.filePath(name);
    prompts.saveAnswers = {path};
    frame->Action(id)->trigger();
    return path;
  }

  QTemporaryDir m_dir;
};

TEST_F(SubtitleExportTest, SrtReadsBackInFfmpeg) {
  const QString path = Export(ID_FILE_EXPORT_SRT, QStringLiteral("song.srt"));
  EXPECT_EQ(prompts.dialogs.last().section(u'|', 1),
            QStringLiteral("SRT 字幕 (*.srt)|srt|") + m_dir.path() + QStringLiteral("|song.srt"));
  const Reading reading = ReadWithFfmpeg(path);
  ASSERT_EQ(reading.exitCode, 0) << reading.warnings;
  EXPECT_EQ(reading.warnings, "");
  EXPECT_EQ(ParseSrt(reading.output), WithoutKaraoke(ExpectedCues(false)));
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

TEST_F(SubtitleExportTest, AssReadsBackInLibassAndFfmpeg) {
  const QString path = Export(ID_FILE_EXPORT_ASS, QStringLiteral("song.ass"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::string warnings;
  const std::vector<Cue> cues = ReadWithLibass(file.readAll(), &warnings);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(cues, ExpectedCues(true));
  for (const Cue& cue : cues) {
    // Plain lines have no durations, and their sum of 0 would not match the cue's length. For the
    // others the syllables must fill the cue: 40 + 50 centiseconds are the 900 ms from 3000 to
    // 3900.
    if (cue.karaoke.empty()) continue;
    int sum = 0;
    for (const int k : cue.karaoke) sum += k;
    EXPECT_EQ(sum * 10, cue.endMs - cue.startMs) << cue.text;
  }
  const Reading reading = ReadWithFfmpeg(path);
  ASSERT_EQ(reading.exitCode, 0) << reading.warnings;
  EXPECT_EQ(reading.warnings, "");
  EXPECT_EQ(ParseSrt(reading.output), WithoutKaraoke(ExpectedCues(true)));
}

TEST_F(SubtitleExportTest, RefusesWhatIsNoRegularFileAndTextWithoutTimes) {
  const QString fifo = m_dir.filePath(QStringLiteral("pipe.srt"));
  // Has the same path that Export answers with. Opening a pipe for writing normally blocks until a
  // reader comes, so the export has to refuse it without waiting.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  Export(ID_FILE_EXPORT_SRT, QStringLiteral("pipe.srt"));
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("无法导出字幕文件")), -1);
  // The pipe is still a pipe: nothing took its place.
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));

  prompts.errors.clear();
  doc->SetLyrics("no tags\r\nat all");
  // Text without times is refused before a file is asked for, so the count of dialogs must not
  // move.
  const int dialogs = prompts.fileDialogs;
  Export(ID_FILE_EXPORT_ASS, QStringLiteral("none.ass"));
  EXPECT_EQ(prompts.fileDialogs, dialogs);
  EXPECT_EQ(prompts.errors.size(), 1);
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("none.ass"))));
}

}  // namespace
