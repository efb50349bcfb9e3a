#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "text/text_encoding.h"
#include "ui/command_ids.h"
#include "ui/status_indicators.h"

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

struct EncodingRow {
  ETextEncoding encoding;
  const char* shown;
};

const std::vector<EncodingRow> kEncodings = {
    {ETextEncoding::Gbk, "GBK"},           {ETextEncoding::Utf8, "UTF-8"},
    {ETextEncoding::Utf8Bom, "UTF-8 BOM"}, {ETextEncoding::Utf16Le, "UTF-16LE"},
    {ETextEncoding::Utf16Be, "UTF-16BE"},
};

class FileEncodingTest : public AppFixture {
 protected:
  QString PathIn(const QString& name) const { return m_dir.filePath(name); }
  QString PaneText() const { return frame->EncodingPane()->text(); }

  QTemporaryDir m_dir;
};

TEST_F(FileEncodingTest, StatusPaneNamesTheEncodingOfEachOpenedFile) {
  // A new document is GBK until a file says otherwise.
  EXPECT_EQ(PaneText().toStdString(), "GBK");
  for (const EncodingRow& row : kEncodings) {
    SCOPED_TRACE(row.shown);
    const QString path = PathIn(QStringLiteral("song.lrc"));
    WriteBytes(path, CTextEncoding::Encode(QStringLiteral("[00:01.00]你好\r\n"), row.encoding));
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    EXPECT_EQ(PaneText().toStdString(), row.shown);
  }
  frame->Action(ID_FILE_NEW)->trigger();
  EXPECT_EQ(PaneText().toStdString(), "GBK");

  // A lasting pane of the status bar, left of the lock-key panes.
  EXPECT_TRUE(frame->statusBar()->isAncestorOf(frame->EncodingPane()));
  frame->show();
  EXPECT_LT(frame->EncodingPane()->x(), frame->Indicators()->Pane(ID_INDICATOR_CAPS)->x());
  frame->hide();
}

}  // namespace
