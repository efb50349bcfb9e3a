#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/playback_controller.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/watched_fifo.h"
#include "tests/ui/app_fixture.h"
#include "text/file_name_codec.h"
#include "text/gbk_codec.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

std::string Field(const std::string& text, std::size_t size) {
  std::string field = text;
  field.resize(size, '\0');
  return field;
}

// A file with a few bytes of audio and an ID3v1 tag at its end.
void WriteTaggedMp3(const QString& path, const std::string& title, const std::string& artist,
                    const std::string& album) {
  std::string bytes(512, '\x00');
  bytes += "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + "2005" +
           Field("", 30) + '\x0C';
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class OpenAudioTest : public AppFixture {
 protected:
  QString Header(int id) const { return frame->m_wndHeaderBar->GetDlgItemText(id); }
  void SetHeader(int id, const QString& text) { frame->m_wndHeaderBar->SetDlgItemText(id, text); }
  void Choose(const QString& path) {
    prompts.openAnswers = {path};
    frame->Action(ID_FILE_OPEN_AUDIO)->trigger();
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
    EXPECT_FALSE(doc->IsModified());
  }
}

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
  SetHeader(IDC_TITLE, QString());
  SetHeader(IDC_ARTIST, QString());
  doc->ReadLyricsFile(lyrics);
  EXPECT_EQ(Header(IDC_TITLE).toStdString(), "Song ［Live］");
  EXPECT_EQ(Header(IDC_ARTIST).toStdString(), "AC］DC");
}

TEST_F(OpenAudioTest, DialogStartsInTheLastFolderAndCancelClearsTheChoice) {
  const QString song = m_dir.filePath(QStringLiteral("a.wav"));
  Choose(song);
  EXPECT_EQ(view->MediaPath(), song);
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
    view->SetMediaPath(earlier);
    if (row.way == Way::OpenAudio) {
      Choose(row.path);
      EXPECT_EQ(view->MediaPath(), earlier) << "the earlier choice stands";
    } else {
      app->ApplyCommandLineOptions({QStringLiteral("-m"), row.path});
      frame->Action(ID_PLAY_PLAY)->trigger();
      EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
    }
    EXPECT_EQ(
        prompts.errors,
        QStringList{QStringLiteral("出错了|“%1”不是普通文件，不能作为音频打开。").arg(row.path)});
    EXPECT_FALSE(doc->IsModified());
  }
  EXPECT_FALSE(fifo.WasOpened());
}

// The program with a player that writes down what it was asked.
class OpenAudioPlayerTest : public OpenAudioTest {
 protected:
  void SetUp() override {
    auto device = std::make_unique<CFakeMediaDevice>();
    m_pPlayer = device.get();
    app = std::make_unique<CVersettaApp>(
        CAppServices{.prompts = &prompts, .writer = &writer, .device = std::move(device)});
    ASSERT_TRUE(app->InitInstance({}));
    frame = app->GetMainWnd();
    doc = app->GetDocument();
    view = frame->GetActiveView();
  }
  const CFakeMediaDevice* m_pPlayer = nullptr;
};

TEST_F(OpenAudioPlayerTest, AChosenFileGoesToThePlayerAtOnceToBeReadAhead) {
  const QString chosen = m_dir.filePath(QStringLiteral("晴 天.mp3"));
  const QString named = m_dir.filePath(QStringLiteral("七里香.mp3"));
  const auto prepared = [](const QString& path) {
    return "Prepare " + EncodeFileName(path).toStdString();
  };

  Choose(chosen);
  EXPECT_EQ(m_pPlayer->vecCalls, std::vector<std::string>{prepared(chosen)});
  Choose(QString());
  EXPECT_EQ(m_pPlayer->vecCalls, std::vector<std::string>{prepared(chosen)});
  app->ApplyCommandLineOptions({QStringLiteral("-m"), named});
  EXPECT_EQ(m_pPlayer->vecCalls, (std::vector<std::string>{prepared(chosen), prepared(named)}));
}

}  // namespace
