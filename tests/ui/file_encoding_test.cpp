/*
 * Follows the encoding of a lyrics file from the bytes on disk through the document to the status
 * pane and the radio items, and back to disk on saving. The tests write raw bytes, open them
 * through the document, switch encoding with the menu actions and compare the saved bytes exactly.
 * One table ties each encoding to its label and command, and several tests walk it. Expected bytes
 * mostly come from CTextEncoding; the GB18030 test instead encodes with Qt and reads back with
 * iconv, so that it does not lean on that class.
 */
#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "text/text_encoding.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"
#include "ui/status_indicators.h"

namespace {

// Opened without the Text flag, so CR LF goes out as given. WriteOnly truncates, so tests can
// reuse one path without remains of a longer file, and the destructor closes the file before
// anyone reads it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// A function that returns a value cannot use ASSERT, so a file that will not open gives a marker
// that shows up in the failed comparison, where empty bytes could pass for an empty file.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

struct EncodingRow {
  ETextEncoding encoding;
  const char* shown;
  int command;
};

// The order is part of the test: the submenu's items are compared with these rows one by one.
const std::vector<EncodingRow> kEncodings = {
    {ETextEncoding::Gbk, "GBK", ID_FILE_ENCODING_GBK},
    {ETextEncoding::Gb18030, "GB18030", ID_FILE_ENCODING_GB18030},
    {ETextEncoding::Utf8, "UTF-8", ID_FILE_ENCODING_UTF8},
    {ETextEncoding::Utf8Bom, "UTF-8 BOM", ID_FILE_ENCODING_UTF8_BOM},
    {ETextEncoding::Utf16Le, "UTF-16LE", ID_FILE_ENCODING_UTF16LE},
    {ETextEncoding::Utf16Be, "UTF-16BE", ID_FILE_ENCODING_UTF16BE},
};

class FileEncodingTest : public AppFixture {
 protected:
  QString PathIn(const QString& name) const { return m_dir.filePath(name); }
  QString PaneText() const { return frame->EncodingPane()->text(); }
  // The encodings whose radio item is checked.
  std::vector<std::string> Checked() const {
    // Collects all checked names, not just the first, so that no mark or two marks at once also
    // fail the comparison.
    std::vector<std::string> checked;
    for (const EncodingRow& row : kEncodings) {
      if (frame->Action(row.command)->isChecked()) checked.push_back(row.shown);
    }
    return checked;
  }
  QMenu* EncodingMenu() const {
    // Takes the first entry with a submenu in the first menu. Another submenu placed above the
    // encodings would be returned instead.
    for (QAction* item : frame->Menus().front()->actions()) {
      if (item->menu() != nullptr) return item->menu();
    }
    return nullptr;
  }

  QTemporaryDir m_dir;
};

TEST_F(FileEncodingTest, StatusPaneNamesTheEncodingOfEachOpenedFile) {
  // A new document is GBK until a file says otherwise.
  EXPECT_EQ(PaneText().toStdString(), "GBK");
  for (const EncodingRow& row : kEncodings) {
    SCOPED_TRACE(row.shown);
    const QString path = PathIn(QStringLiteral("song.lrc"));
    // A file is GB18030 by a character that GBK has no code for.
    const QString text = row.encoding == ETextEncoding::Gb18030
                             ? QStringLiteral("[00:01.00]你好 €\r\n")
                             : QStringLiteral("[00:01.00]你好\r\n");
    // Without the euro sign the GB18030 row would have the same bytes as the GBK row, and nothing
    // in the file could tell the two apart.
    WriteBytes(path, CTextEncoding::Encode(text, row.encoding));
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    EXPECT_EQ(PaneText().toStdString(), row.shown);
  }
  // The last row left the document in UTF-16BE, so a return to GBK is a real change.
  frame->Action(ID_FILE_NEW)->trigger();
  EXPECT_EQ(PaneText().toStdString(), "GBK");

  // A lasting pane of the status bar, left of the lock-key panes.
  EXPECT_TRUE(frame->statusBar()->isAncestorOf(frame->EncodingPane()));
  // The positions are compared with the window shown, since the layout places the panes by then.
  frame->show();
  EXPECT_LT(frame->EncodingPane()->x(), frame->Indicators()->Pane(ID_INDICATOR_CAPS)->x());
  frame->hide();
}

TEST_F(FileEncodingTest, SubmenuOffersEachEncodingAsARadioItem) {
  QMenu* menu = EncodingMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title().toStdString(), "文件编码(&E)");
  const QList<QAction*> items = menu->actions();
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(static_cast<std::size_t>(items.size()), kEncodings.size());
  for (std::size_t i = 0; i < kEncodings.size(); ++i) {
    SCOPED_TRACE(kEncodings[i].shown);
    EXPECT_EQ(items[i], frame->Action(kEncodings[i].command));
    EXPECT_TRUE(items[i]->isEnabled());
    EXPECT_TRUE(items[i]->isCheckable());
    ASSERT_NE(items[i]->actionGroup(), nullptr);
    // ExclusiveOptional would let a second click take the mark off the checked item, leaving no
    // encoding marked.
    EXPECT_EQ(items[i]->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    EXPECT_FALSE(items[i]->statusTip().isEmpty());
  }
  EXPECT_EQ(Checked(), std::vector<std::string>{"GBK"});
}

TEST_F(FileEncodingTest, ChosenEncodingIsWhatSaveWritesAndTheMarksFollowTheDocument) {
  const QString text = QStringLiteral("[00:01.00]你好\r\n[00:02.00]世界");
  const QString path = PathIn(QStringLiteral("song.lrc"));
  WriteBytes(path, CTextEncoding::Encode(text, ETextEncoding::Gbk));
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  EXPECT_EQ(Checked(), std::vector<std::string>{"GBK"});

  frame->Action(ID_FILE_ENCODING_UTF16LE)->trigger();
  EXPECT_EQ(Checked(), std::vector<std::string>{"UTF-16LE"});
  EXPECT_EQ(PaneText().toStdString(), "UTF-16LE");
  // No character was edited, yet the document counts as modified, because saving would now write
  // other bytes.
  EXPECT_TRUE(doc->IsModified());
  frame->Action(ID_FILE_SAVE)->trigger();
  // The file had no header tags; saving puts the four empty ones and a blank line before the text.
  const QString header = QStringLiteral("[ar:]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n");
  const QByteArray saved = ReadBytes(path);
  // FF FE is the byte order mark of UTF-16LE, checked by itself so that it does not rest on what
  // Encode() gives.
  EXPECT_TRUE(saved.startsWith("\xFF\xFE"));
  EXPECT_EQ(saved, CTextEncoding::Encode(header + text, ETextEncoding::Utf16Le));
  EXPECT_FALSE(doc->IsModified());

  // Choosing the mark already set changes nothing, and does not take the mark away.
  frame->Action(ID_FILE_ENCODING_UTF16LE)->trigger();
  EXPECT_EQ(Checked(), std::vector<std::string>{"UTF-16LE"});
  EXPECT_FALSE(doc->IsModified());

  // From the UTF-8 side the text is converted back to GBK bytes, in the editor too.
  WriteBytes(path, CTextEncoding::Encode(text, ETextEncoding::Utf8));
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  EXPECT_EQ(Checked(), std::vector<std::string>{"UTF-8"});
  frame->Action(ID_FILE_ENCODING_GBK)->trigger();
  EXPECT_EQ(Checked(), std::vector<std::string>{"GBK"});
  // The widget separates lines with a bare LF, so the expected text drops the CR. The copy is
  // needed because replace() changes the string it is called on.
  EXPECT_EQ(view->toPlainText(),
            QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(ReadBytes(path), CTextEncoding::Encode(header + text, ETextEncoding::Gbk));

  frame->Action(ID_FILE_NEW)->trigger();
  EXPECT_EQ(Checked(), std::vector<std::string>{"GBK"});
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// The header fields are held in the document's bytes; a change of encoding, or New after a
// UTF-8 file, brings them along as the same text.
TEST_F(FileEncodingTest, HeaderFieldsKeepTheirTextWhenTheEncodingChanges) {
  const QString path = PathIn(QStringLiteral("song.lrc"));
  WriteBytes(path, CTextEncoding::Encode(QStringLiteral("[ar:周杰伦]\r\n[ti:晴天]\r\n\r\n歌"),
                                         ETextEncoding::Utf8));
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  ASSERT_EQ(doc->GetEncoding(), ETextEncoding::Utf8);
  // The literal is UTF-8, as the document's bytes are here: nine bytes for three characters. After
  // the switch to GBK the same name takes six.
  EXPECT_EQ(doc->GetHeaderArtist(), "周杰伦");
  frame->Action(ID_FILE_ENCODING_GBK)->trigger();
  EXPECT_EQ(doc->GetHeaderArtist(),
            CTextEncoding::Encode(QStringLiteral("周杰伦"), ETextEncoding::Gbk).toStdString());
  frame->Action(ID_FILE_ENCODING_UTF16BE)->trigger();
  // Compared with a UTF-8 literal although the file encoding is UTF-16BE: the field is held as
  // UTF-8 then, and UTF-16 is the form on disk.
  EXPECT_EQ(doc->GetHeaderTitle(), "晴天");

  // The encoding changes were not saved, so New asks about them. With no scripted answer
  // FakePrompts would give Cancel.
  prompts.answers = {IUserPrompts::Answer::No};
  frame->Action(ID_FILE_NEW)->trigger();
  ASSERT_EQ(doc->GetEncoding(), ETextEncoding::Gbk);
  EXPECT_EQ(doc->GetHeaderTitle(),
            CTextEncoding::Encode(QStringLiteral("晴天"), ETextEncoding::Gbk).toStdString());
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// GB18030 as glibc's iconv reads it, a reader of its own beside Qt's.
QString IconvGb18030(const QByteArray& bytes) {
  iconv_t converter = iconv_open("UTF-8", "GB18030");
  if (converter == reinterpret_cast<iconv_t>(-1)) return QStringLiteral("<no iconv>");
  QByteArray in = bytes;
  // A GB18030 code of one, two or four bytes becomes at most four bytes of UTF-8, so this size is
  // enough for a single call.
  QByteArray out(bytes.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = static_cast<std::size_t>(in.size());
  std::size_t outLeft = static_cast<std::size_t>(out.size());
  const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return QStringLiteral("<not GB18030>");
  // iconv lowers outLeft by what it wrote, so the difference is the length. For the four bytes of
  // 你好 the buffer has 32 bytes, 26 are left, and 6 are read.
  return QString::fromUtf8(out.constData(), out.size() - static_cast<qsizetype>(outLeft));
}

// A file with characters that only GB18030 has codes for (the euro sign, emoji, Thai, rare Han)
// stays GB18030: named so, and saved back as it was.
TEST_F(FileEncodingTest, Gb18030FileIsShownAndSavedAsGb18030) {
  // All four tags and the blank line are already here, so saving has nothing to add and the file
  // can be compared with the original byte for byte.
  const QString header = QStringLiteral("[ar:周杰伦]\r\n[ti:€ 😀]\r\n[al:]\r\n[by:]\r\n\r\n");
  const QString body = QStringLiteral("[00:01.00]价格 €5 😀 กิน\r\n𠀀 你好");
  QStringEncoder encoder("GB18030");
  const QByteArray original = encoder.encode(header + body);
  const QString path = PathIn(QStringLiteral("song.lrc"));
  WriteBytes(path, original);
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  EXPECT_EQ(doc->GetEncoding(), ETextEncoding::Gb18030);
  EXPECT_EQ(PaneText().toStdString(), "GB18030");
  EXPECT_EQ(Checked(), std::vector<std::string>{"GB18030"});
  EXPECT_EQ(frame->m_wndHeaderBar->GetDlgItemText(IDC_TITLE).toStdString(), "€ 😀");

  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(ReadBytes(path).toHex(' ').toStdString(), original.toHex(' ').toStdString());

  // The time tag goes in at the caret's line, so the caret is moved to the start to get it in
  // front of the whole body.
  view->moveCursor(QTextCursor::Start);
  frame->Action(ID_TAG_ADD)->trigger();
  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(IconvGb18030(ReadBytes(path)).toStdString(),
            (header + QStringLiteral("[00:00.00]") + body).toStdString());
  EXPECT_FALSE(doc->IsModified());

  // Chosen for a new document, GB18030 takes what GBK cannot hold without asking.
  frame->Action(ID_FILE_NEW)->trigger();
  frame->Action(ID_FILE_ENCODING_GB18030)->trigger();
  EXPECT_EQ(PaneText().toStdString(), "GB18030");
  view->insertPlainText(QStringLiteral("€ 😀"));
  const QString other = PathIn(QStringLiteral("new.lrc"));
  // A new document has no path yet, so Save asks for one; without this answer the dialog would be
  // cancelled and no file written.
  prompts.saveAnswers = {other};
  frame->Action(ID_FILE_SAVE)->trigger();
  // Artist and title are still those of the first file, because New keeps the header fields.
  EXPECT_EQ(IconvGb18030(ReadBytes(other)).toStdString(),
            QStringLiteral("[ar:周杰伦]\r\n[ti:€ 😀]\r\n[al:]\r\n[by:]\r\n\r\n€ 😀").toStdString());
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join(u'\n').toStdString();
}

}  // namespace
