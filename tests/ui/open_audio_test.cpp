#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/audio/fake_media_device.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/gbk_codec.h"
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
    doc->m_strArtist.clear();
    doc->m_strTitle.clear();
    doc->m_strAlbum.clear();
    SetHeader(IDC_ARTIST, row.typedArtist);
    SetHeader(IDC_TITLE, row.typedTitle);
    SetHeader(IDC_ALBUM, row.typedAlbum);
    SetHeader(IDC_EDITOR, QString());
    Choose(song);
    EXPECT_EQ(view->m_strMediaPath, song);
    EXPECT_EQ(Header(IDC_ARTIST), row.artist);
    EXPECT_EQ(Header(IDC_TITLE), row.title);
    EXPECT_EQ(Header(IDC_ALBUM), row.album);
    EXPECT_EQ(Header(IDC_EDITOR), QString());
    EXPECT_FALSE(doc->IsModified());
  }
}

TEST_F(OpenAudioTest, DialogStartsInTheLastFolderAndCancelClearsTheChoice) {
  const QString song = m_dir.filePath(QStringLiteral("a.wav"));
  Choose(song);
  EXPECT_EQ(view->m_strMediaPath, song);
  EXPECT_TRUE(prompts.dialogs.last().startsWith(QStringLiteral("open|所有支持格式(*.mp3 ")));
  EXPECT_TRUE(prompts.dialogs.last().endsWith(QStringLiteral("|")));

  Choose(QString());
  EXPECT_TRUE(prompts.dialogs.last().endsWith(u'|' + m_dir.path()));
  EXPECT_TRUE(view->m_strMediaPath.isEmpty());
}

TEST_F(OpenAudioTest, AChosenFileGoesToThePlayerAtOnceToBeReadAhead) {
  auto device = std::make_unique<CFakeMediaDevice>();
  const CFakeMediaDevice& player = *device;
  view->UseMediaDevice(std::move(device));
  const QString chosen = m_dir.filePath(QStringLiteral("晴 天.mp3"));
  const QString named = m_dir.filePath(QStringLiteral("七里香.mp3"));
  const auto prepared = [](const QString& path) {
    return "Prepare " + QFile::encodeName(path).toStdString();
  };

  Choose(chosen);
  EXPECT_EQ(player.vecCalls, std::vector<std::string>{prepared(chosen)});
  Choose(QString());
  EXPECT_EQ(player.vecCalls, std::vector<std::string>{prepared(chosen)});
  app->ApplyCommandLineOptions({QStringLiteral("-m"), named});
  EXPECT_EQ(player.vecCalls, (std::vector<std::string>{prepared(chosen), prepared(named)}));
}

}  // namespace
