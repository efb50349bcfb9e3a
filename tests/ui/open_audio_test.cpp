/*
 * Runs the whole program on songs made at test time and checks what naming one does to the header
 * bar, the clock, the media note, the error boxes and the player. The helpers at the top write the
 * songs: one lays out the bytes by hand, the others run a GStreamer pipeline, and TagLib adds the
 * tags where the pipeline is not given them. A song is then named through the scripted answer to
 * the open dialog or through the -m option. The program examines it while the event loop runs, so
 * the tests wait for that before they look at the window.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/playback_controller.h"
#include "core/time_tag.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/media_fixtures.h"
#include "tests/audio/watched_fifo.h"
#include "tests/ui/app_fixture.h"
#include "text/file_name_codec.h"
#include "text/gbk_codec.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

// Shorter text is filled up with NUL bytes and longer text is cut at `size` bytes, even in the
// middle of a two-byte GBK character.
std::string Field(const std::string& text, std::size_t size) {
  std::string field = text;
  field.resize(size, '\0');
  return field;
}

// A file with a few bytes of audio and an ID3v1 tag at its end.
void WriteTaggedMp3(const QString& path, const std::string& title, const std::string& artist,
                    const std::string& album) {
  std::string bytes(512, '\x00');
  // An ID3v1 tag is the last 128 bytes of a file: 3 for the marker, 30 each for title, artist and
  // album, 4 for the year, 30 for the comment and 1 for the genre. One field of another width
  // would shift all that follow it.
  bytes += "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + "2005" +
           Field("", 30) + '\x0C';
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The rows below fill this by position, so the order of the members matters.
struct SongTags {
  QString artist, title, album;
};

// The encoding has to be named: TagLib takes a std::string for Latin-1 otherwise, and Chinese text
// would come out garbled.
TagLib::String ToTagLib(const QString& text) {
  return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// A short tone through `encoder` into `path`, tagged on the way by GStreamer when `tags` has any.
void MakeSong(const QString& path, const std::string& encoder, const SongTags& tags = {},
              int buffers = 10) {
  // Becomes taginject's comma-separated list of name=value pairs; empty texts are left out, and
  // the list stays empty when no text is given.
  std::string list;
  for (const auto& [name, value] :
       {std::pair{"artist", tags.artist}, std::pair{"title", tags.title},
        std::pair{"album", tags.album}}) {
    if (value.isEmpty()) continue;
    if (!list.empty()) list += ',';
    // The list stands inside a quoted property, so its inner quotes carry a backslash. They keep
    // the comma in a title such as "Non, je ne regrette rien" from starting a new pair. The text
    // itself goes in as it is and must hold no quote or backslash.
    list += std::string(name) + "=\\\"" + value.toStdString() + "\\\"";
  }
  std::string pipeline =
      "audiotestsrc num-buffers=" + std::to_string(buffers) + " ! audioconvert ! ";
  // The tags are injected ahead of the encoder so that they travel downstream with the sound to
  // the element that writes them.
  if (!list.empty()) pipeline += "taginject tags=\"" + list + "\" ! ";
  pipeline += encoder + " ! filesink location=" + GstQuoted(QFile::encodeName(path).toStdString());
  std::string error;
  // A fatal assertion returns from this function only, so callers have to ask HasFatalFailure()
  // before they use the file.
  ASSERT_TRUE(RunGstPipeline(pipeline, &error)) << pipeline << ": " << error;
}

// An MP3 whose only tag is ID3v2.3 with its texts in UTF-16.
void MakeId3v23Utf16Song(const QString& path, const SongTags& tags) {
  MakeSong(path, "lamemp3enc");
  if (::testing::Test::HasFatalFailure()) return;
  TagLib::MPEG::File file(QFile::encodeName(path).constData());
  // true creates the ID3v2 tag when the file has none; the encoder was given no tags to write.
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  for (const auto& [id, text] : {std::pair{"TPE1", tags.artist}, std::pair{"TIT2", tags.title},
                                 std::pair{"TALB", tags.album}}) {
    // The tag takes ownership in addFrame, so the frame is not deleted here.
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF16);
    frame->setText(ToTagLib(text));
    tag->addFrame(frame);
  }
  // The version is given because TagLib writes ID3v2.4 by default, and StripOthers leaves ID3v2 as
  // the only tag in the file.
  ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3));
}

// mp4mux keeps a stream's tags where players do not look, so TagLib writes them.
void MakeMp4Song(const QString& path, const SongTags& tags) {
  MakeSong(path, "avenc_aac ! mp4mux");
  if (::testing::Test::HasFatalFailure()) return;
  // false skips reading the audio properties, as only the tag is needed.
  TagLib::FileRef file(QFile::encodeName(path).constData(), false);
  ASSERT_FALSE(file.isNull());
  file.tag()->setArtist(ToTagLib(tags.artist));
  file.tag()->setTitle(ToTagLib(tags.title));
  file.tag()->setAlbum(ToTagLib(tags.album));
  ASSERT_TRUE(file.save());
}

// Choose answers the next open dialog with a path, runs the command and waits until the
// examination is over; an empty path stands for a cancelled dialog. A wait that fails ends Choose
// but not the test that called it.
class OpenAudioTest : public AppFixture {
 protected:
  QString Header(int id) const { return frame->m_wndHeaderBar->GetDlgItemText(id); }
  void SetHeader(int id, const QString& text) { frame->m_wndHeaderBar->SetDlgItemText(id, text); }
  void Choose(const QString& path) {
    prompts.openAnswers = {path};
    frame->Action(ID_FILE_OPEN_AUDIO)->trigger();
    ASSERT_TRUE(WaitForExamination());
  }
  QTemporaryDir m_dir;
};

TEST_F(OpenAudioTest, FillsOnlyTheEmptyHeaderFields) {
  // 周杰伦 in GBK, padded with blanks as taggers write it
  const std::string artist = "\xD6\xDC\xBD\xDC\xC2\xD7   ";
  struct Row {
    const char* name;
    QString typedArtist, typedTitle, typedAlbum;
    std::string tagArtist;
    QString artist, title, album;
  };
  const std::vector<Row> rows = {
      {"all empty", "", "", "", artist, "周杰伦", "晴天", "叶惠美"},
      {"typed title stays", "", "我的标题", "", artist, "周杰伦", "我的标题", "叶惠美"},
      {"blank counts as filled", " ", "t", "", artist, " ", "t", "叶惠美"},
      {"empty tag artist", "", "", "", "", "", "晴天", "叶惠美"},
  };
  const QString song = m_dir.filePath(QStringLiteral("晴天.mp3"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row writes the song anew under the same path, so what the header shows must come from
    // the file as it is now and not from the row before.
    WriteTaggedMp3(song, QStringToGbk(QStringLiteral("晴天")), row.tagArtist,
                   QStringToGbk(QStringLiteral("叶惠美")));
    SetHeader(IDC_ARTIST, row.typedArtist);
    SetHeader(IDC_TITLE, row.typedTitle);
    SetHeader(IDC_ALBUM, row.typedAlbum);
    SetHeader(IDC_EDITOR, QString());
    Choose(song);
    EXPECT_EQ(view->MediaPath(), song);
    EXPECT_EQ(Header(IDC_ARTIST), row.artist);
    EXPECT_EQ(Header(IDC_TITLE), row.title);
    EXPECT_EQ(Header(IDC_ALBUM), row.album);
    EXPECT_EQ(Header(IDC_EDITOR), QString());
    // Filling the header from a tag does not count as an edit of the lyrics.
    EXPECT_FALSE(doc->IsModified());
  }
}

// In an LRC file a header line such as [ti:Song] ends at its closing bracket, so a title with "]"
// in it would be cut short when read back.
TEST_F(OpenAudioTest, BracketsFromTheTagBecomeFullWidthAndSurviveTheFile) {
  const QString song = m_dir.filePath(QStringLiteral("live.mp3"));
  WriteTaggedMp3(song, "Song [Live]", "AC]DC", QStringToGbk(QStringLiteral("[叶惠美")));
  Choose(song);
  EXPECT_EQ(Header(IDC_TITLE).toStdString(), "Song ［Live］");
  EXPECT_EQ(Header(IDC_ARTIST).toStdString(), "AC］DC");
  EXPECT_EQ(Header(IDC_ALBUM).toStdString(), "［叶惠美");
  EXPECT_FALSE(doc->IsModified());

  const QString lyrics = m_dir.filePath(QStringLiteral("live.lrc"));
  prompts.saveAnswers = {lyrics};
  doc->OnFileSave();
  // The fields are emptied first, so that what they show next can only have come from the saved
  // file.
  SetHeader(IDC_TITLE, QString());
  SetHeader(IDC_ARTIST, QString());
  doc->ReadLyricsFile(lyrics);
  EXPECT_EQ(Header(IDC_TITLE).toStdString(), "Song ［Live］");
  EXPECT_EQ(Header(IDC_ARTIST).toStdString(), "AC］DC");
}

TEST_F(OpenAudioTest, FillsTheHeaderFromTheRichTagOfEachKindOfFile) {
  struct Row {
    const char* name;
    const char* fileName;
    std::function<void(const QString& path, const SongTags& tags)> make;
    SongTags tags;
    QString typedTitle;
    // What the header bar shows afterwards.
    SongTags shown;
  };
  const std::vector<Row> rows = {
      {"ID3v2.3 in UTF-16",
       "v23.mp3",
       MakeId3v23Utf16Song,
       {"王菲", "红豆 [Live]", "唱游"},
       "",
       {"王菲", "红豆 ［Live］", "唱游"}},
      {"ID3v2.4 in UTF-8, title typed already",
       "v24.mp3",
       [](const QString& path, const SongTags& tags) {
         MakeSong(path, "lamemp3enc ! id3v2mux", tags);
       },
       {"周杰伦", "晴天", "叶惠美"},
       "我的标题",
       {"周杰伦", "我的标题", "叶惠美"}},
      {"Vorbis comments in Ogg",
       "song.ogg",
       [](const QString& path, const SongTags& tags) {
         MakeSong(path, "vorbisenc ! oggmux", tags);
       },
       {"Édith Piaf", "Non, je ne regrette rien", "Olympia"},
       "",
       {"Édith Piaf", "Non, je ne regrette rien", "Olympia"}},
      {"MP4",
       "song.m4a",
       MakeMp4Song,
       {"陈奕迅", "十年", "黑白灰"},
       "",
       {"陈奕迅", "十年", "黑白灰"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString song = m_dir.filePath(QString::fromUtf8(row.fileName));
    row.make(song, row.tags);
    // A song that could not be made ends the test here; the later rows would only add confusing
    // failures.
    if (HasFatalFailure()) return;
    SetHeader(IDC_ARTIST, QString());
    SetHeader(IDC_TITLE, row.typedTitle);
    SetHeader(IDC_ALBUM, QString());
    Choose(song);
    EXPECT_EQ(Header(IDC_ARTIST), row.shown.artist);
    EXPECT_EQ(Header(IDC_TITLE), row.shown.title);
    EXPECT_EQ(Header(IDC_ALBUM), row.shown.album);
    // The document hands out its header as GBK bytes, so the expected text is converted before
    // comparing.
    EXPECT_EQ(doc->GetHeaderArtist(), QStringToGbk(row.shown.artist));
    EXPECT_EQ(doc->GetHeaderTitle(), QStringToGbk(row.shown.title));
    EXPECT_FALSE(doc->IsModified());
  }
}

// The clock shows the length that playback will find, before anything plays. lamemp3enc writes
// no Xing header, so that MP3 is read to its end for its length.
TEST_F(OpenAudioTest, ChosenFileIsNamedAndItsLengthShowsBeforeItPlays) {
  // What the clock shows while no length is known.
  const QString idle = QStringLiteral("0:00.00/00:00.00");
  const auto* note = frame->findChild<QLabel*>(QStringLiteral("m_wndMediaNote"));
  ASSERT_NE(note, nullptr);
  const QString mp3 = m_dir.filePath(QStringLiteral("无 Xing 头.mp3"));
  MakeSong(mp3, "lamemp3enc", {}, 60);
  const QString ogg = m_dir.filePath(QStringLiteral("歌.ogg"));
  // More buffers than the MP3 gets, so the songs differ in length and a length left over from the
  // row before would not match below.
  MakeSong(ogg, "vorbisenc ! oggmux", {}, 120);
  if (HasFatalFailure()) return;
  enum class Way { OpenAudio, Option };
  struct Row {
    const char* name;
    QString path;
    Way way;
  };
  const std::vector<Row> rows = {
      {"MP3 chosen with Ctrl+U", mp3, Way::OpenAudio},
      {"Ogg given with -m", ogg, Way::Option},
      {"MP3 given with -m after the Ogg", mp3, Way::Option},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.way == Way::OpenAudio) {
      Choose(row.path);
    } else {
      app->ApplyCommandLineOptions({QStringLiteral("-m"), row.path});
      ASSERT_TRUE(WaitForExamination());
    }
    // isVisibleTo() asks whether the label would show if the frame did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_TRUE(note->isVisibleTo(frame));
    EXPECT_EQ(note->text(), QStringLiteral("音频：") + QFileInfo(row.path).fileName());
    EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
    EXPECT_TRUE(RunEventLoopUntil([&] { return frame->m_wndClock->text() != idle; }, 10000));
    // Kept from before playback starts, since the clock may move on once the song plays.
    const QString shown = frame->m_wndClock->text();

    frame->Action(ID_PLAY_PLAY)->trigger();
    ASSERT_TRUE(WaitForOpen());
    ASSERT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
    // Without this, two lengths of zero would agree below and prove nothing.
    EXPECT_GT(view->Playback().GetLength(), 0u);
    EXPECT_EQ(shown, QStringLiteral("0:00.00/") +
                         QString::fromStdString(FormatClock(view->Playback().GetLength())));
    frame->Action(ID_PLAY_STOP)->trigger();
  }

  // Cancelling drops the song, and the note and the length go with it.
  Choose(QString());
  EXPECT_FALSE(note->isVisibleTo(frame));
  EXPECT_EQ(frame->m_wndClock->text(), idle);
}

TEST_F(OpenAudioTest, DialogStartsInTheLastFolderAndCancelClearsTheChoice) {
  // No file is written here: a path where nothing exists is still taken as the choice.
  const QString song = m_dir.filePath(QStringLiteral("a.wav"));
  Choose(song);
  EXPECT_EQ(view->MediaPath(), song);
  // The prompts record a dialog as its kind, filter and start folder with bars between them, so a
  // bar at the end means that no folder was given.
  EXPECT_TRUE(prompts.dialogs.last().startsWith(QStringLiteral("open|所有支持格式(*.mp3 ")));
  EXPECT_TRUE(prompts.dialogs.last().endsWith(QStringLiteral("|")));

  Choose(QString());
  EXPECT_TRUE(prompts.dialogs.last().endsWith(u'|' + m_dir.path()));
  EXPECT_TRUE(view->MediaPath().isEmpty());
}

// Reading a FIFO waits for a writer for good and a device never ends: neither the tag reader nor
// playback may open one, whichever way it was named.
TEST_F(OpenAudioTest, WhatIsNoRegularFileIsRefusedBeforeAnythingOpensIt) {
  const QString earlier = m_dir.filePath(QStringLiteral("earlier.wav"));
  const QString folder = m_dir.filePath(QStringLiteral("folder.mp3"));
  ASSERT_TRUE(QDir().mkpath(folder));
  WatchedFifo fifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifo.mp3"))).toStdString());
  ASSERT_TRUE(fifo.Made());
  const QString fifoPath = QFile::decodeName(fifo.Path().c_str());
  enum class Way { OpenAudio, OptionThenPlay };
  struct Row {
    const char* name;
    QString path;
    Way way;
  };
  const std::vector<Row> rows = {
      {"FIFO chosen with Ctrl+U", fifoPath, Way::OpenAudio},
      {"folder chosen with Ctrl+U", folder, Way::OpenAudio},
      {"device chosen with Ctrl+U", QStringLiteral("/dev/zero"), Way::OpenAudio},
      {"FIFO given with -m, then F4", fifoPath, Way::OptionThenPlay},
      {"folder given with -m, then F4", folder, Way::OptionThenPlay},
      {"device given with -m, then F4", QStringLiteral("/dev/zero"), Way::OptionThenPlay},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prompts.errors.clear();
    // Set again for each row, so that a refused choice can be told from one that replaced or
    // cleared the earlier song.
    view->SetMediaPath(earlier);
    if (row.way == Way::OpenAudio) {
      Choose(row.path);
      EXPECT_EQ(view->MediaPath(), earlier) << "the earlier choice stands";
    } else {
      app->ApplyCommandLineOptions({QStringLiteral("-m"), row.path});
      ASSERT_TRUE(WaitForExamination());
      frame->Action(ID_PLAY_PLAY)->trigger();
      EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
    }
    // The whole list is compared, so a row that names the file and then plays it must still give
    // exactly one message.
    EXPECT_EQ(
        prompts.errors,
        QStringList{QStringLiteral("出错了|“%1”不是普通文件，不能作为音频打开。").arg(row.path)});
    EXPECT_FALSE(doc->IsModified());
  }
  // Asked after the last row, so it covers both ways of naming the FIFO.
  EXPECT_FALSE(fifo.WasOpened());
}

// The program with a player that writes down what it was asked.
class OpenAudioPlayerTest : public OpenAudioTest {
 protected:
  void SetUp() override { m_pPlayer = StartOnScriptedPlayer(); }
  const CFakeMediaDevice* m_pPlayer = nullptr;
};

TEST_F(OpenAudioPlayerTest, AnExaminedFileGoesToThePlayerAtOnceToBeReadAhead) {
  const QString chosen = m_dir.filePath(QStringLiteral("晴 天.mp3"));
  const QString named = m_dir.filePath(QStringLiteral("七里香.mp3"));
  // The call as the scripted player writes it down, with the path in the encoding of file names.
  const auto prepared = [](const QString& path) {
    return "Prepare " + EncodeFileName(path).toStdString();
  };

  Choose(chosen);
  EXPECT_EQ(m_pPlayer->vecCalls, std::vector<std::string>{prepared(chosen)});
  Choose(QString());
  // The list only grows, so finding it unchanged shows that a cancelled dialog asks nothing of the
  // player.
  EXPECT_EQ(m_pPlayer->vecCalls, std::vector<std::string>{prepared(chosen)});
  app->ApplyCommandLineOptions({QStringLiteral("-m"), named});
  ASSERT_TRUE(WaitForExamination());
  EXPECT_EQ(m_pPlayer->vecCalls, (std::vector<std::string>{prepared(chosen), prepared(named)}));
}

}  // namespace
