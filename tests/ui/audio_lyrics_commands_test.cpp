/*
 * Triggers the commands that read lyrics from an audio file and write them into it, on MP3 files
 * made on the spot by a GStreamer pipeline. A test makes a file, chooses it as the user would,
 * waits for its examination and then checks the document, the actions, the message text and the
 * questions asked. Examination and writing both run in the background, so their results hold only
 * after WaitForExamination or WaitForWrite. Answers to the dialogs are put into prompts before the
 * action that needs them is triggered.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_tag_reader.h"
#include "tests/audio/media_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "text/file_name_codec.h"
#include "text/text_encoding.h"
#include "ui/audio_lyrics_commands.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

// 文件 › 从音频文件读取歌词 and 写入音频文件 in the whole program, with the real probe.
namespace {

class AudioLyricsCommandsTest : public AppFixture {
 protected:
  // Builds a short MP3 and, if lyrics are given, has the Python script tag it. The path is the
  // same on each call, so a new file replaces the one before.
  QString MakeMp3(const QJsonObject& lyrics = {}) {
    const QString path = m_dir.filePath(QStringLiteral("song.mp3"));
    QFile::remove(path);
    std::string error;
    // EXPECT and not ASSERT here, because a fatal assertion returns without a value and this
    // function returns the path.
    EXPECT_TRUE(RunGstPipeline(
        "audiotestsrc num-buffers=20 ! audioconvert ! lamemp3enc ! filesink location=" +
            GstQuoted(EncodeFileName(path).toStdString()),
        &error))
        << error;
    if (!lyrics.isEmpty()) {
      // Tagged by mutagen, so that what the program reads is no echo of its own writing.
      QProcess process;
      process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      process.start(QStringLiteral(VERSETTA_SYSTEM_PYTHON),
                    {QStringLiteral(VERSETTA_LYRICS_TAGS_SCRIPT), QStringLiteral("write"), path,
                     QString::fromUtf8(QJsonDocument(lyrics).toJson(QJsonDocument::Compact))});
      // False on a timeout and also when the script could not be started, so a missing interpreter
      // fails here.
      EXPECT_TRUE(process.waitForFinished(60000));
      EXPECT_EQ(process.exitCode(), 0);
    }
    return path;
  }
  // A failed ASSERT leaves only this function, so callers have to look at HasFatalFailure before
  // they go on.
  void Choose(const QString& path) {
    prompts.openAnswers = {path};
    frame->Action(ID_FILE_OPEN_AUDIO)->trigger();
    ASSERT_TRUE(WaitForExamination());
    ASSERT_EQ(view->MediaPath(), path);
  }
  QString Text() const { return doc->GetLyricsText(); }
  // Writing runs beside the window; true once it is over.
  bool WaitForWrite() {
    return RunEventLoopUntil([this] { return !frame->AudioLyrics()->IsWriting(); }, 60000);
  }
  QAction* Read() const { return frame->Action(ID_FILE_READ_AUDIO_LYRICS); }
  QAction* Write() const { return frame->Action(ID_FILE_WRITE_AUDIO_LYRICS); }

  // The program is gone before this directory is: TearDown resets app, and the fixture's members
  // are destroyed after that.
  QTemporaryDir m_dir;
};

TEST_F(AudioLyricsCommandsTest, LyricsInTheChosenFileAreReadAsANewDocument) {
  struct Row {
    const char* name;
    QJsonObject lyrics;
    QString text;
    ETextEncoding encoding;
    QString title;
  };
  // Pairs of milliseconds and words. 62500 ms is one minute and 2.5 seconds, so the line comes out
  // as [01:02.50].
  const QJsonArray timed{QJsonArray{1000, QStringLiteral("第一行")},
                         QJsonArray{62500, QStringLiteral("second")}};
  // The text arrives with CR LF after each timed line. A title tag moves out of the text into the
  // header bar, and a text with characters outside GBK makes the new document UTF-8 instead of
  // GBK.
  const std::vector<Row> rows = {
      {"timed lines, UTF-16",
       {{"timed", timed}, {"encoding", 1}},
       QStringLiteral("[00:01.00]第一行\r\n[01:02.50]second\r\n"),
       ETextEncoding::Gbk,
       QString()},
      {"an LRC text with its header, Latin-1",
       {{"text", QStringLiteral("[ti:Café]\n[00:03.00]sung")}, {"encoding", 0}},
       QStringLiteral("[00:03.00]sung"),
       ETextEncoding::Gbk,
       QStringLiteral("Café")},
      {"characters GBK cannot hold",
       {{"text", QStringLiteral("[00:01.00]안녕")}},
       QStringLiteral("[00:01.00]안녕"),
       ETextEncoding::Utf8,
       QString()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Choose(MakeMp3(row.lyrics));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Read()->isEnabled());
    EXPECT_TRUE(frame->GetMessageText().contains(QStringLiteral("带有歌词")))
        << frame->GetMessageText().toStdString();

    // Unsaved work is asked about first; Cancel keeps it.
    doc->TakeNewText(QStringLiteral("my own words"));
    // Cleared so that the count below is of this trigger alone and not of the rows before.
    prompts.questions.clear();
    prompts.answers = {IUserPrompts::Answer::Cancel};
    Read()->trigger();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(Text(), QStringLiteral("my own words"));

    prompts.answers = {IUserPrompts::Answer::No};
    Read()->trigger();
    EXPECT_EQ(Text(), row.text);
    EXPECT_TRUE(RunEventLoopUntil(
        [this] { return frame->GetMessageText().contains(QStringLiteral("读入歌词")); }, 5000))
        << frame->GetMessageText().toStdString();
    EXPECT_EQ(doc->GetEncoding(), row.encoding);
    EXPECT_EQ(frame->m_wndHeaderBar->GetDlgItemText(IDC_TITLE), row.title);
    // A new document with unsaved text: Save asks for a name.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetFilePath().isEmpty());
    // Leaves the document unmodified and untitled, so that the next row does not start with this
    // one's title and unsaved text.
    doc->SetModifiedFlag(false);
    doc->SetHeaderTitle(QString());
  }
}

TEST_F(AudioLyricsCommandsTest, ReadingNeedsAFileThatCarriesLyrics) {
  EXPECT_FALSE(Read()->isEnabled());
  EXPECT_FALSE(Write()->isEnabled());
  Choose(MakeMp3());
  if (HasFatalFailure()) return;
  EXPECT_FALSE(Read()->isEnabled());
  EXPECT_TRUE(Write()->isEnabled());
  // Choosing no file takes both away again.
  prompts.openAnswers = {};
  // The actions are checked right after this without a wait: with no file there is nothing to
  // examine.
  frame->Action(ID_FILE_OPEN_AUDIO)->trigger();
  EXPECT_FALSE(Read()->isEnabled());
  EXPECT_FALSE(Write()->isEnabled());
}

TEST_F(AudioLyricsCommandsTest, TheSongRememberedWithALyricsFileSaysItCarriesLyricsToo) {
  const QString audio = MakeMp3({{"text", QStringLiteral("[00:01.00]x")}});
  const QString lyrics = m_dir.filePath(QStringLiteral("song.lrc"));
  QFile file(lyrics);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[00:01.00]x\r\n");
  file.close();
  // The pair has to be known before the lyrics file is read, because reading it is what opens the
  // remembered song.
  app->GetLyricsAudioPairs().Remember(lyrics, audio);
  ASSERT_TRUE(doc->ReadLyricsFile(lyrics));
  // Both parts must stand in the same message: that the last song was opened, and that it carries
  // lyrics. The second is known only after the examination, hence the polling.
  const auto told = [this] {
    const QString message = frame->GetMessageText();
    return message.contains(QStringLiteral("已打开上次")) &&
           message.contains(QStringLiteral("带有歌词"));
  };
  EXPECT_TRUE(RunEventLoopUntil(told, 30000)) << frame->GetMessageText().toStdString();
  EXPECT_TRUE(Read()->isEnabled());
}

TEST_F(AudioLyricsCommandsTest, WritingPutsTheTextIntoTheFileAndAsksBeforeReplacingLyrics) {
  const QString path = MakeMp3();
  Choose(path);
  if (HasFatalFailure()) return;
  // Reads the file on disk afresh on each call, so the checks see what was written and not what
  // the program remembers.
  const auto lyricsInFile = [&path] { return CAudioTagReader::Read(path).lyrics.lyrics; };

  // Nothing to write.
  Write()->trigger();
  // The refusal is there as soon as the action returns, so no write is waited for.
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_TRUE(prompts.errors.front().contains(QStringLiteral("没有歌词")))
      << prompts.errors.front().toStdString();
  prompts.errors.clear();

  doc->TakeNewText(QStringLiteral("[00:01.00]一\r\n[00:02.00]二\r\n"));
  Write()->trigger();
  // No event has been processed since the trigger, so the write is still under way here.
  EXPECT_FALSE(Write()->isEnabled()) << "one write at a time";
  ASSERT_TRUE(WaitForWrite());
  EXPECT_TRUE(prompts.questions.isEmpty()) << "the file had no lyrics to replace";
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  const EmbeddedLyrics first = lyricsInFile();
  // The document's CR LF is stored as a plain LF. The timed lines come from the same text, so
  // [00:02.00] is 2000 ms.
  EXPECT_EQ(first.text, "[00:01.00]一\n[00:02.00]二\n");
  ASSERT_EQ(first.timedLines.size(), 2u);
  EXPECT_EQ(first.timedLines[1].ms, 2000u);
  // The written file is examined again: it now carries lyrics, and may be written again.
  ASSERT_TRUE(WaitForExamination());
  EXPECT_EQ(frame->GetMessageText(), QStringLiteral("歌词已写入音频文件“song.mp3”。"));
  EXPECT_TRUE(Read()->isEnabled());
  EXPECT_TRUE(Write()->isEnabled());

  doc->TakeNewText(QStringLiteral("[00:05.00]三"));
  // The file carries lyrics in both rounds, so each has to ask exactly once, whatever the answer
  // before it was.
  for (const IUserPrompts::Answer answer : {IUserPrompts::Answer::No, IUserPrompts::Answer::Yes}) {
    prompts.questions.clear();
    prompts.answers = {answer};
    Write()->trigger();
    ASSERT_TRUE(WaitForWrite());
    ASSERT_TRUE(WaitForExamination());
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions.front().contains(QStringLiteral("已经带有歌词")));
  }
  // Checked after the Yes round: the new text has replaced both old lines, and no line end was
  // added to it.
  EXPECT_EQ(lyricsInFile().text, "[00:05.00]三");
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

TEST_F(AudioLyricsCommandsTest, AFileThatCannotBeWrittenIsRefusedWithAMessage) {
  const QString path = MakeMp3();
  Choose(path);
  if (HasFatalFailure()) return;
  doc->TakeNewText(QStringLiteral("[00:01.00]words"));
  // Taken away only after the file was chosen and examined, so that it is the write that meets the
  // read-only file.
  QFile::setPermissions(path, QFile::ReadOwner);
  const QByteArray before = [&path] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  Write()->trigger();
  ASSERT_TRUE(WaitForWrite());
  // Fatal, because front on an empty list is undefined.
  ASSERT_EQ(prompts.errors.size(), 1);
  const QString error = prompts.errors.front();
  EXPECT_TRUE(error.contains(QStringLiteral("只读")) &&
              error.contains(QStringLiteral("音频文件保持原样")))
      << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compares the whole content, so a write that was begun and given up halfway would fail too.
  EXPECT_EQ(file.readAll(), before);
  // The text is still there to write elsewhere or save.
  EXPECT_EQ(Text(), QStringLiteral("[00:01.00]words"));
}

}  // namespace
