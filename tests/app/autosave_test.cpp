/*
 * Runs the whole program against a temporary data folder and checks what becomes of unsaved text.
 * A test either types into the document and makes the autosaver write, or plants a recovery copy
 * on disk before the start, so that startup finds it and asks about it. Answers for the prompts
 * must therefore be queued before the program starts. SaveNow is followed by Flush before the
 * folder is inspected, because the writing happens on another thread. Program, document pointer,
 * prompts and folder are shared through the fixture, and each start replaces the program and the
 * pointer.
 */
#include "app/autosave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/versetta_app.h"
#include "document/recovery_record.h"
#include "document/recovery_store.h"
#include "document/versetta_doc.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/scoped_env.h"
#include "tests/ui/fake_prompts.h"
#include "tests/ui/shown_title.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// tests that care check for existence separately.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on with the file
// unwritten.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Each test has a state folder of its own, gone afterwards, so that no copy from one test is
// offered in the next.
class AutosaveTest : public ::testing::Test {
 protected:
  // m_dir is declared before m_data, so the folder exists when its path goes into XDG_DATA_HOME,
  // and the variable is put back before the folder is deleted. Swapping the two members would
  // break both.
  AutosaveTest()
      : m_data("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")).toStdString()) {
    // The state folder is named after the program, as it names itself once it starts.
    QCoreApplication::setOrganizationName(QStringLiteral("Versetta"));
    // Set here and not left to the program, because LeaveCopy asks for the default folder before
    // any program has started and must get the same path.
    QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
  }

  // Only the data folder is redirected, so the Autosave settings would outlive the test if they
  // were not removed here.
  void TearDown() override {
    app.reset();
    QSettings().remove(QStringLiteral("Autosave"));
  }

  // The old program is destroyed first; assigning straight from make_unique would build the new
  // one while the old one still lived. Recovery questions are asked inside InitInstance, and any
  // doc pointer taken before this call is stale afterwards.
  void Start() {
    app.reset();
    app = std::make_unique<CVersettaApp>(CAppServices{.prompts = &prompts});
    ASSERT_TRUE(app->InitInstance({}));
    doc = app->GetDocument();
  }

  QString Folder() const { return CRecoveryStore::DefaultFolder(); }
  QStringList Copies(const QString& folder) const {
    return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
  }
  QStringList Copies() const { return Copies(Folder()); }
  QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

  // What a program killed after an autosave leaves: its file, and a lock no one holds.
  QString LeaveCopy(const CRecoveryRecord& record, const char* name = "left") {
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QDir().mkpath(Folder()));
    const QString file = QDir(Folder()).filePath(QString::fromUtf8(name) + ".recovery");
    WriteAll(file, record.Serialize());
    return file;
  }

  // Appends through a cursor of its own, as an edit of the document rather than a load, so the
  // document becomes modified.
  void Type(const QString& text) {
    QTextCursor cursor(&doc->Text());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
  }

  QTemporaryDir m_dir;
  ScopedEnv m_data;
  FakePrompts prompts;
  std::unique_ptr<CVersettaApp> app;
  CVersettaDoc* doc = nullptr;
};

// A UTF-16BE precise file with its header, as a program killed while editing it left it.
CRecoveryRecord KilledWhileEditing(const QString& lyrics) {
  // The body is UTF-8 with CR LF although the file is UTF-16BE with LF: encoding and lineEnd
  // describe the file to be written, not the bytes held here. bodyLineEnds has one entry for the
  // one line break in the body.
  CRecoveryRecord record;
  record.savedAt = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
  record.filePath = lyrics;
  record.pathName = lyrics;
  record.encoding = ETextEncoding::Utf16Be;
  record.lineEnd = ELineEnd::Lf;
  record.precise = true;
  record.artist = "\xe6\xad\x8c\xe6\x89\x8b";  // 歌手
  record.title = "Title";
  record.body = "[00:01.00]\xe7\xac\xac[00:01.50]\xe4\xb8\x80\r\nunsaved words";  // 第 一
  record.bodyLineEnds = {ELineEnd::Lf};
  return record;
}

TEST_F(AutosaveTest, TheCopyHoldsTheUnsavedTextAndGoesWithASaveOrANormalEnd) {
  const QString lyrics = Path("song.lrc");
  WriteAll(lyrics, "[ar:A]\r\n[00:01.00]one\r\n");
  Start();
  // Read by a name relative to the folder the program started in, as "versetta song.lrc" does.
  const struct InFolder {
    // The default initializer of before runs ahead of this constructor's body, so it still
    // captures the old folder. The destructor goes back there even when an ASSERT ends the test
    // early.
    explicit InFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(before); }
    QString before = QDir::currentPath();
  } inFolder(m_dir.path());
  ASSERT_TRUE(doc->ReadLyricsFile(QStringLiteral("song.lrc")));
  CAutosave& autosave = *app->GetAutosave();
  EXPECT_EQ(autosave.IntervalSeconds(), CAutosave::kDefaultIntervalSeconds);
  // Nothing unsaved, nothing written.
  autosave.SaveNow();
  autosave.Flush();
  EXPECT_TRUE(Copies().isEmpty());

  Type(QStringLiteral("two"));
  ASSERT_TRUE(doc->IsModified());
  autosave.SaveNow();
  autosave.Flush();
  ASSERT_EQ(Copies().size(), 1);
  CRecoveryRecord read;
  ASSERT_EQ(CRecoveryRecord::Parse(ReadAll(QDir(Folder()).filePath(Copies()[0])), &read),
            CRecoveryRecord::EReadResult::Ok);
  // The header tag went into artist and is not part of the body. The file ended in a line break,
  // so the typed word stands on a line of its own.
  EXPECT_EQ(read.body, "[00:01.00]one\r\ntwo");
  EXPECT_EQ(read.artist, "A");
  // Opened by a relative name but recorded in full, so the copy can still find its file when the
  // next start happens in another folder.
  EXPECT_EQ(read.filePath, lyrics);
  EXPECT_LE(qAbs(read.savedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);
  // Never over the user's file.
  EXPECT_EQ(ReadAll(lyrics), QByteArray("[ar:A]\r\n[00:01.00]one\r\n"));

  doc->OnFileSave();
  ASSERT_FALSE(doc->IsModified());
  autosave.Flush();
  EXPECT_TRUE(Copies().isEmpty());

  Type(QStringLiteral("three"));
  autosave.SaveNow();
  autosave.Flush();
  EXPECT_EQ(Copies().size(), 1);
  // Ends with "three" still unsaved: a normal end drops the copy all the same, as only a killed
  // program should leave one. Counting hidden files as well shows that the lock is gone too.
  app.reset();
  EXPECT_TRUE(Copies().isEmpty());
  EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AutosaveTest, RestoredTextIsUnsavedAndSavesToItsFileInItsEncodingAndMode) {
  const QString lyrics = Path("song.kok");
  WriteAll(lyrics, "old");
  const QString left = LeaveCopy(KilledWhileEditing(lyrics));
  prompts.answers = {IUserPrompts::Answer::Yes};
  Start();
  ASSERT_EQ(prompts.questions.size(), 1);
  const QString question = prompts.questions[0];
  EXPECT_TRUE(question.contains(QDir::toNativeSeparators(lyrics))) << question.toStdString();
  // The record holds UTC while the question shows local time: at UTC+8, 07:08:09 must appear as
  // 15:08:09.
  EXPECT_TRUE(question.contains(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc())
                                    .toLocalTime()
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))))
      << question.toStdString();

  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ShownTitle(*app->GetMainWnd()).toStdString(), "*song.kok - Mirelo歌词编辑器");
  EXPECT_EQ(doc->GetLyrics(), KilledWhileEditing(lyrics).body);
  EXPECT_EQ(doc->GetEncoding(), ETextEncoding::Utf16Be);
  EXPECT_TRUE(doc->IsPrecise());
  EXPECT_EQ(doc->GetHeaderArtist(), "\xe6\xad\x8c\xe6\x89\x8b");
  // The text lives on in this program's own copy; the one it came from is gone.
  app->GetAutosave()->Flush();
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_EQ(Copies().size(), 1);

  // Straight to its file: no dialog asks for a name.
  doc->OnFileSave();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(prompts.fileDialogs, 0);
  const QByteArray saved = ReadAll(lyrics);
  // FE FF is the UTF-16BE byte order mark; mid(2) drops it before the rest is decoded. The CR LF
  // of the body must come out as LF.
  ASSERT_TRUE(saved.startsWith("\xfe\xff")) << saved.toHex().toStdString();
  QStringDecoder utf16be(QStringDecoder::Utf16BE);
  const QString text = utf16be(saved.mid(2));
  EXPECT_TRUE(text.startsWith(QStringLiteral("[ar:歌手]\n[ti:Title]\n"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("[00:01.00]第[00:01.50]一\nunsaved words")))
      << text.toStdString();
  app->GetAutosave()->Flush();
  EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(AutosaveTest, AnEnhancedLrcCopyComesBackTimedByWordAndSavesToItsLrcFile) {
  const QString lyrics = Path("song.lrc");
  WriteAll(lyrics, "old");
  CRecoveryRecord record = KilledWhileEditing(lyrics);
  record.encoding = ETextEncoding::Utf8;
  // Word tags are what let text timed by word go back to an .lrc file without a dialog asking for
  // another name.
  record.wordTags = true;
  record.body = "[00:01.00]<00:01.00>one <00:01.50>two\r\n";
  LeaveCopy(record);
  prompts.answers = {IUserPrompts::Answer::Yes};
  Start();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->IsWordTagged());
  doc->OnFileSave();
  EXPECT_EQ(prompts.fileDialogs, 0);
  const QByteArray saved = ReadAll(lyrics);
  EXPECT_TRUE(saved.endsWith("[00:01.00]<00:01.00>one <00:01.50>two\n")) << saved.toStdString();
}

// A second of 8 kHz mono silence.
QByteArray Wav() {
  // Writes the lowest byte first, as WAV needs: 16000 is 0x3E80, so four bytes give 80 3E 00 00.
  const auto le = [](quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
    return out;
  };
  // 8000 samples of 2 bytes each make one second. The RIFF size is 36 + 16000 = 16036, the 44-byte
  // header less its first 8 bytes, plus the data.
  const quint32 data = 16000;
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
         le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + QByteArray(data, '\0');
}

TEST_F(AutosaveTest, TheCopysSongComesBackUnlessTheCommandLineChoseOne) {
  const QString song = Path("song.wav");
  const QString other = Path("other.wav");
  WriteAll(song, Wav());
  WriteAll(other, Wav());
  for (const bool withOption : {false, true}) {
    SCOPED_TRACE(withOption ? "-m other.wav" : "no option");
    CRecoveryRecord record = KilledWhileEditing(Path("song.kok"));
    record.audioPath = song;
    LeaveCopy(record);
    prompts.answers = {IUserPrompts::Answer::Yes};
    // Start passes no arguments, so the program is built by hand here. The fixture's doc is not
    // set by this, which is why the test asks the program for its document.
    app.reset();
    app = std::make_unique<CVersettaApp>(CAppServices{.prompts = &prompts});
    ASSERT_TRUE(
        app->InitInstance(withOption ? QStringList{QStringLiteral("-m"), other} : QStringList{}));
    CVersettaView* view = app->GetMainWnd()->GetActiveView();
    // The song becomes the media only after it has been examined, so MediaPath would be too early
    // without this wait.
    ASSERT_TRUE(RunEventLoopUntil([view] { return !view->IsExaminingMedia(); }, 30000));
    EXPECT_TRUE(app->GetDocument()->IsModified());
    EXPECT_EQ(view->MediaPath(), withOption ? other : song);
    app->GetDocument()->SetModifiedFlag(false);
  }
}

TEST_F(AutosaveTest, AnUntitledCopyIsOfferedAsUntitledAndSaveAsksForAName) {
  CRecoveryRecord record = KilledWhileEditing(QString());
  record.encoding = ETextEncoding::Gbk;
  record.precise = false;
  // Header and body bytes are in the record's own encoding, here GBK. GetLyrics gives them back
  // unchanged, while the header bar must show them decoded.
  record.artist = "\xb8\xe8\xca\xd6";  // 歌手 in GBK
  record.body = "[00:01.00]\xb5\xda\r\n";
  LeaveCopy(record);
  prompts.answers = {IUserPrompts::Answer::Yes};
  Start();
  ASSERT_EQ(prompts.questions.size(), 1);
  EXPECT_TRUE(prompts.questions[0].contains(CVersettaDoc::DefaultTitle()));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetLyrics(), record.body);
  const CHeaderBar* bar = app->GetMainWnd()->findChild<CHeaderBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetDlgItemText(IDC_ARTIST), QStringLiteral("歌手"));
  EXPECT_EQ(ShownTitle(*app->GetMainWnd()).toStdString(), "*无标题 - Mirelo歌词编辑器");
  doc->OnFileSave();
  EXPECT_EQ(prompts.fileDialogs, 1);
}

TEST_F(AutosaveTest, DiscardRemovesTheCopyAndLaterKeepsItForTheNextStart) {
  const QString lyrics = Path("song.kok");
  const QString left = LeaveCopy(KilledWhileEditing(lyrics));
  // Cancel stands for "later": nothing is restored and the copy stays on disk.
  prompts.answers = {IUserPrompts::Answer::Cancel};
  Start();
  EXPECT_EQ(prompts.questions.size(), 1);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->GetLyrics().empty());
  EXPECT_TRUE(QFileInfo::exists(left));
  {
    // A second program started while the first is still deciding is not asked.
    FakePrompts other;
    CVersettaApp second(CAppServices{.prompts = &other});
    ASSERT_TRUE(second.InitInstance({}));
    EXPECT_TRUE(other.questions.isEmpty());
  }
  EXPECT_TRUE(QFileInfo::exists(left));

  prompts.questions.clear();
  prompts.answers = {IUserPrompts::Answer::No};
  // Destroying the first program gives up its hold on the copy, so this start is asked about it
  // again.
  Start();
  EXPECT_EQ(prompts.questions.size(), 1);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(QFileInfo::exists(left));
  // The one file left is the running program's own lock; a lock left over from the discarded copy
  // would make two.
  EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size() == 1)
      << QDir(Folder()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

  prompts.questions.clear();
  Start();
  EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(AutosaveTest, ACopyThatCannotBeReadIsRefusedWithAMessageAndKeptAside) {
  QByteArray cut = KilledWhileEditing(Path("song.kok")).Serialize();
  cut.chop(30);
  const struct {
    const char* what;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"cut short", cut, "损坏"},
      {"from a newer version", "versetta-recovery 2\nsomething new\n", "更新版本"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass plants its own bad copy and at the end removes the rejected folder, so exactly one
    // kept file can be expected every time.
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString left = QDir(Folder()).filePath(QStringLiteral("bad.recovery"));
    WriteAll(left, c.bytes);
    prompts.errors.clear();
    prompts.questions.clear();
    Start();
    EXPECT_TRUE(prompts.questions.isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(QString::fromUtf8(c.reason)))
        << prompts.errors[0].toStdString();
    EXPECT_FALSE(doc->IsModified());
    // Moved, not deleted: the same bytes must turn up in the rejected folder, under the path the
    // message names.
    EXPECT_FALSE(QFileInfo::exists(left));
    const QString rejected = QDir(Folder()).filePath(QStringLiteral("rejected"));
    const QStringList kept = Copies(rejected);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(
        prompts.errors[0].contains(QDir::toNativeSeparators(QDir(rejected).filePath(kept[0]))));
    EXPECT_EQ(ReadAll(QDir(rejected).filePath(kept[0])), c.bytes);
    ASSERT_TRUE(QDir(rejected).removeRecursively());
  }
}

TEST_F(AutosaveTest, TheTimerWritesWhileModifiedUnlessTheIntervalIsZero) {
  for (const int seconds : {1, 0}) {
    SCOPED_TRACE(seconds);
    QSettings().setValue(QStringLiteral("Autosave/IntervalSeconds"), seconds);
    Start();
    Type(QStringLiteral("typed"));
    // Past one interval, and then some for the writer's thread.
    QElapsedTimer clock;
    clock.start();
    // With an interval of 1 the loop ends as soon as the copy appears. With 0 it runs the full
    // 1800 ms, long enough for a one-second timer to have fired. Events must be processed, or the
    // timer could never fire.
    while (clock.elapsed() < 1800 && Copies().isEmpty()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      app->GetAutosave()->Flush();
    }
    EXPECT_EQ(Copies().size(), seconds > 0 ? 1 : 0);
    doc->SetModifiedFlag(false);
    app.reset();
  }
}

TEST_F(AutosaveTest, AFailedWriteIsToldOnceAndTheTextStays) {
  Start();
  // Not even root can write a file where a folder is.
  ASSERT_TRUE(QDir().mkpath(Folder()));
  const QStringList before = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
  // The lock's name is the only clue to where this program will write its copy, so the path is
  // derived by swapping the extension. A folder made at that path then blocks the write.
  ASSERT_EQ(before.size(), 1);  // this program's own lock
  QString own = QDir(Folder()).filePath(before[0]);
  own.replace(QStringLiteral(".lock"), QStringLiteral(".recovery"));
  ASSERT_TRUE(QDir().mkdir(own));
  QStringList told;
  QObject::connect(app->GetAutosave(), &CAutosave::message,
                   [&told](const QString& text) { told << text; });
  Type(QStringLiteral("typed"));
  // Both rounds fail to write, yet only one message may arrive. Typing between SaveNow and Flush
  // also shows that editing goes on while a write is pending.
  for (int i = 0; i < 2; ++i) {
    app->GetAutosave()->SaveNow();
    Type(QStringLiteral("more"));
    app->GetAutosave()->Flush();
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(
      told[0].startsWith(QStringLiteral("无法自动保存到“%1”").arg(QDir::toNativeSeparators(own))))
      << told[0].toStdString();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetLyrics(), "typedmoremore");
  doc->SetModifiedFlag(false);
  app.reset();
  // rmdir removes only an empty folder, so this also proves that nothing was written inside it.
  ASSERT_TRUE(QDir().rmdir(own));
}

TEST_F(AutosaveTest, TheIntervalComesFromTheSettings) {
  const struct {
    QVariant value;
    // Zero is a valid choice and turns the timer off, whereas -3 and text that is no number fall
    // back to 60. "soon" must not be taken for 0, which a plain conversion to int would give. An
    // invalid QVariant means the key is absent.
    int seconds;
  } cases[] = {{QVariant(), 60}, {5, 5}, {0, 0}, {-3, 60}, {QStringLiteral("soon"), 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    QSettings settings;
    if (c.value.isValid()) {
      settings.setValue(QStringLiteral("Autosave/IntervalSeconds"), c.value);
    } else {
      settings.remove(QStringLiteral("Autosave/IntervalSeconds"));
    }
    settings.sync();
    EXPECT_EQ(CAutosave::IntervalSecondsSetting(), c.seconds);
  }
}

}  // namespace
