/*
 * Checks that CAudioLyricsWriter puts lyrics into audio files of several formats while sound,
 * owner and mode stay the same, and that a refused or failed write leaves the file and its folder
 * as they were. Fixture files are mostly encoded by GStreamer in a temporary folder and, where a
 * test needs lyrics already there, tagged by a mutagen script. A write needs the stamp of the
 * examined file and a probe to try the copy with. Results are read back through TagLib and mutagen
 * into EmbeddedLyrics values that can be compared directly.
 */
#include "audio/audio_lyrics_writer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/audio_tag_reader.h"
#include "tests/audio/hostile_media.h"
#include "tests/audio/media_fixtures.h"

// Failures show the lyrics, not their bytes.
void PrintTo(const EmbeddedLyrics::TimedLine& line, std::ostream* out) {
  *out << line.ms << ' ' << '"' << line.text << '"';
}
// GoogleTest finds PrintTo by the namespace of its argument, so these stay outside the unnamed
// namespace below. Moved in there, they would not be found and failures would print bytes.
void PrintTo(const EmbeddedLyrics& lyrics, std::ostream* out) {
  *out << '"' << lyrics.text << "\" +" << lyrics.timedLines.size() << " timed:";
  for (const EmbeddedLyrics::TimedLine& line : lyrics.timedLines) {
    *out << ' ';
    PrintTo(line, out);
  }
}

namespace {

using TimedLines = std::vector<EmbeddedLyrics::TimedLine>;

// How each kind of file is made, by GStreamer, from a short stretch of tone.
struct Format {
  const char* extension;
  const char* encoder;
  // The format has a place for the timed lines (ID3v2's SYLT frame).
  bool keepsTimedLines;
};
const Format kMp3{"mp3", "lamemp3enc", true};
const Format kFlac{"flac", "flacenc", false};
const Format kOgg{"ogg", "vorbisenc ! oggmux", false};
const Format kM4a{"m4a", "voaacenc ! mp4mux", false};
// WAV keeps its lyrics in an ID3v2 chunk.
const Format kWav{"wav", "wavenc", true};
// WavPack files keep their tags in an APE tag.
const Format kWavPack{"wv", "wavpackenc", false};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // A file that is gone or cannot be opened gives the same empty array as an empty file, so two
  // calls compare equal for it.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AudioLyricsWriterTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  static std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

  QString MakeAudio(const Format& format, const QString& name = QStringLiteral("song")) {
    const QString path = Path(name + u'.' + QString::fromLatin1(format.extension));
    const std::string pipeline = std::string("audiotestsrc num-buffers=30 ! audioconvert ! ") +
                                 format.encoder + " ! filesink location=" + GstQuoted(Native(path));
    std::string error;
    // EXPECT, not ASSERT, which cannot be used in a function that returns a value. On failure the
    // path comes back all the same, with the pipeline in the message.
    EXPECT_TRUE(RunGstPipeline(pipeline, &error)) << pipeline << ": " << error;
    return path;
  }

  // mutagen, through the script beside this test, as a reader (and fixture writer) that owes
  // nothing to TagLib.
  static QByteArray Mutagen(const QStringList& arguments) {
    QProcess process;
    // The script's complaints go to the test's own error output, and standard output stays pure
    // JSON for the caller to parse.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VERSETTA_SYSTEM_PYTHON),
                  QStringList{QStringLiteral(VERSETTA_LYRICS_TAGS_SCRIPT)} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << arguments.join(u' ').toStdString();
    return process.readAllStandardOutput();
  }
  static void TagWithMutagen(const QString& path, const QJsonObject& lyrics) {
    Mutagen({QStringLiteral("write"), path,
             QString::fromUtf8(QJsonDocument(lyrics).toJson(QJsonDocument::Compact))});
  }
  static EmbeddedLyrics ReadWithMutagen(const QString& path) {
    const QJsonObject read =
        QJsonDocument::fromJson(Mutagen({QStringLiteral("read"), path})).object();
    EmbeddedLyrics lyrics;
    lyrics.text = read.value(QStringLiteral("text")).toString().toStdString();
    // A timed line is a pair such as [1000, "第一行"], milliseconds first. A missing list reads as an
    // empty array and thus gives no lines.
    for (const QJsonValue& line : read.value(QStringLiteral("timed")).toArray()) {
      lyrics.timedLines.push_back({static_cast<std::uint32_t>(line.toArray().at(0).toInteger()),
                                   line.toArray().at(1).toString().toStdString()});
    }
    return lyrics;
  }
  static EmbeddedLyrics ReadWithTagLib(const QString& path) {
    const CAudioTagReader::SResult read = CAudioTagReader::Read(path);
    EXPECT_FALSE(read.lyrics.bTooLong);
    return read.lyrics.lyrics;
  }

  // The samples GStreamer decodes from the file, as 16-bit PCM.
  QByteArray Decoded(const QString& path) {
    const QString raw = Path(QStringLiteral("decoded.raw"));
    // decodebin picks the decoder for each format, and the fixed sample format makes two decodes
    // comparable byte for byte.
    const std::string pipeline = "filesrc location=" + GstQuoted(Native(path)) +
                                 " ! decodebin ! audioconvert ! audio/x-raw,format=S16LE ! "
                                 "filesink location=" +
                                 GstQuoted(Native(raw));
    std::string error;
    EXPECT_TRUE(RunGstPipeline(pipeline, &error)) << pipeline << ": " << error;
    const QByteArray samples = FileBytes(raw);
    // Left in the folder, the samples would count as a leftover in ExpectOnly().
    QFile::remove(raw);
    return samples;
  }

  // Without a stamp the file is stamped right here, as if it had just been examined; the test of
  // files that changed in between passes the earlier one.
  bool Write(const QString& path, const EmbeddedLyrics& lyrics, QString* error,
             std::optional<CAudioFileProbe::SStamp> stamp = std::nullopt) {
    CAudioLyricsWriter writer(m_probe);
    return writer.Write(path, stamp.value_or(CAudioFileProbe::StampOf(path)), lyrics, error);
  }

  // Nothing but these names is left in the folder: no copy stays behind.
  void ExpectOnly(const QStringList& names) const {
    // Hidden entries count, so a working copy under a dotted name is found too. Both lists are
    // sorted because order does not matter.
    QStringList left =
        QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    QStringList expected = names;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
  }

  QTemporaryDir m_dir;
  CAudioFileProbe m_probe{QString::fromUtf8(VERSETTA_PROBE_PROGRAM)};
};

TEST_F(AudioLyricsWriterTest, WrittenLyricsReadBackTheSameAndTheSoundStays) {
  struct Row {
    const char* name;
    Format format;
    // Lyrics the file holds before, as mutagen writes them; empty for none.
    QJsonObject before;
    std::string text;
  };
  const std::string timedCjk = "[ti:春晓]\n[00:01.00]春眠不觉晓\n[00:04.20]处处闻啼鸟\n";
  // Two time tags before one text mean that the line is sung at both times.
  const std::string timedLatin = "[00:00.50]Hello, world\n[00:10.00][00:30.00]la la land\n";
  const std::string plain = "Just words,\nno time tags at all";
  const QJsonObject utf16Before{{"text", QStringLiteral("旧的歌词")},
                                {"timed", QJsonArray{QJsonArray{100, QStringLiteral("旧")}}},
                                {"encoding", 1}};
  // A FLAC file may hold its lyrics under this other key; left in place, the old words could be
  // read instead of the new.
  const QJsonObject old{{"text", QStringLiteral("old lyrics")}, {"key", "UNSYNCEDLYRICS"}};
  const std::vector<Row> rows = {
      {"MP3 without a tag, text without tags: only the text", kMp3, {}, plain},
      {"MP3, CJK with tags: text and times", kMp3, {}, timedCjk},
      {"MP3 with UTF-16 lyrics in ID3v2.3", kMp3, utf16Before, timedLatin},
      {"FLAC", kFlac, {}, timedCjk},
      {"FLAC holding UNSYNCEDLYRICS", kFlac, old, timedLatin},
      {"Ogg Vorbis", kOgg, {}, timedLatin},
      {"MP4", kM4a, {}, timedCjk},
      {"WavPack, APE tag", kWavPack, {}, plain},
      {"WAV, ID3v2 chunk", kWav, {}, timedLatin},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = MakeAudio(row.format);
    if (!row.before.isEmpty()) TagWithMutagen(path, row.before);
    ASSERT_TRUE(QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString original = Path(QStringLiteral("original"));
    // Taken before the write, as the measure for both the sound and the permissions afterwards.
    ASSERT_TRUE(QFile::copy(path, original));

    const EmbeddedLyrics lyrics = EmbeddedLyricsFromText(row.text);
    QString error;
    ASSERT_TRUE(Write(path, lyrics, &error)) << error.toStdString();

    EmbeddedLyrics expected = lyrics;
    // Where the format has no place for timed lines, the times live on just as tags within the
    // text, and reading gives the text alone.
    if (!row.format.keepsTimedLines) expected.timedLines.clear();
    EXPECT_EQ(ReadWithTagLib(path), expected);
    // A reader from another library, so that a mistake made alike in writing and in reading back
    // would still show.
    EXPECT_EQ(ReadWithMutagen(path), expected);
    // What a player shows from them is the text that was written.
    EXPECT_EQ(EmbeddedLyricsText(ReadWithMutagen(path)), lyrics.text);
    const QByteArray samples = Decoded(original);
    // Two failed decodes would be equal too. 30 buffers of 1024 samples at 2 bytes give 61440
    // bytes for one channel, so a real decode passes 10000 with ease.
    EXPECT_GT(samples.size(), 10000);
    // Compared inside EXPECT_TRUE so that a difference does not print the samples.
    EXPECT_TRUE(Decoded(path) == samples) << "the audio changed";
    EXPECT_EQ(QFile::permissions(path), QFile::permissions(original) | QFile::WriteOwner);
    ExpectOnly({QFileInfo(path).fileName(), QStringLiteral("original")});
    QFile::remove(path);
    QFile::remove(original);
  }
}

TEST_F(AudioLyricsWriterTest, LyricsOfEveryKindAreReadAsTheFileHoldsThem) {
  struct Row {
    const char* name;
    Format format;
    QJsonObject lyrics;
    EmbeddedLyrics expected;
    std::string editorText;
  };
  const QJsonArray timed{QJsonArray{1000, QStringLiteral("第一行")},
                         QJsonArray{2500, QStringLiteral("second")}};
  const TimedLines lines{{1000, "第一行"}, {2500, "second"}};
  // The text and the timed lines are both kept as read; which of them the editor shows is settled
  // after that. Time tags within the text win. Without them the timed lines are laid out as LRC,
  // so 2500 ms and "second" become [00:02.50]second. With no timed lines either, the bare text is
  // shown.
  const std::vector<Row> rows = {
      {"USLT only, Latin-1",
       kMp3,
       {{"text", QStringLiteral("Café au lait")}, {"encoding", 0}},
       {"Café au lait", {}},
       "Café au lait"},
      {"SYLT only, UTF-16",
       kMp3,
       {{"timed", timed}, {"encoding", 1}},
       {"", lines},
       "[00:01.00]第一行\n[00:02.50]second\n"},
      {"USLT without tags and SYLT, UTF-8: the times win",
       kMp3,
       {{"text", QStringLiteral("第一行\nsecond")}, {"timed", timed}, {"encoding", 3}},
       {"第一行\nsecond", lines},
       "[00:01.00]第一行\n[00:02.50]second\n"},
      {"USLT holding LRC and SYLT: the LRC text wins",
       kMp3,
       {{"text", QStringLiteral("[00:01.00]第一行")}, {"timed", timed}, {"encoding", 1}},
       {"[00:01.00]第一行", lines},
       "[00:01.00]第一行"},
      {"FLAC UNSYNCEDLYRICS",
       kFlac,
       {{"text", QStringLiteral("[00:03.00]词")}, {"key", "UNSYNCEDLYRICS"}},
       {"[00:03.00]词", {}},
       "[00:03.00]词"},
      {"Ogg LYRICS", kOgg, {{"text", QStringLiteral("ogg words")}}, {"ogg words", {}}, "ogg words"},
      {"MP4 ©lyr",
       kM4a,
       {{"text", QStringLiteral("[00:01.00]歌")}},
       {"[00:01.00]歌", {}},
       "[00:01.00]歌"},
      {"WavPack APE Lyrics",
       kWavPack,
       {{"text", QStringLiteral("ape words")}},
       {"ape words", {}},
       "ape words"},
      {"no lyrics at all", kMp3, {}, {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = MakeAudio(row.format);
    if (!row.lyrics.isEmpty()) TagWithMutagen(path, row.lyrics);
    const EmbeddedLyrics read = ReadWithTagLib(path);
    EXPECT_EQ(read, row.expected);
    EXPECT_EQ(EmbeddedLyricsText(read), row.editorText);
    QFile::remove(path);
  }
}

TEST_F(AudioLyricsWriterTest, AFileThatCannotBeWrittenIsRefusedAndLeftAsItWas) {
  struct Row {
    const char* name;
    // Makes the file to write and returns its path; may spoil the stamp taken before.
    std::function<QString()> make;
    // Runs between stamping and writing; none leaves the file as it was stamped.
    std::function<void(const QString&)> afterStamp;
    QString reason;
  };
  const auto none = [](const QString&) {};
  const std::vector<Row> rows = {
      {"read-only",
       [this] {
         const QString path = MakeAudio(kMp3);
         QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
         return path;
       },
       none, QStringLiteral("只读")},
      {"gone since it was examined", [this] { return MakeAudio(kMp3); },
       [](const QString& path) { QFile::remove(path); }, QStringLiteral("已经不在")},
      {"changed since it was examined", [this] { return MakeAudio(kMp3); },
       [](const QString& path) {
         // One byte more changes the file without removing it, so the stamp taken before no longer
         // fits.
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("x");
       },
       QStringLiteral("改动")},
      {"a kind TagLib has no lyrics for",
       [this] {
         const QString path = Path(QStringLiteral("tune.mid"));
         EXPECT_TRUE(WriteMidiFile(Native(path), 4, 100));
         return path;
       },
       none, QStringLiteral("不知道怎样把歌词写入这种格式")},
      {"a folder",
       [this] {
         const QString path = Path(QStringLiteral("folder.mp3"));
         QDir().mkdir(path);
         return path;
       },
       none, QStringLiteral("不是普通文件")},
      {"one of two hard links",
       [this] {
         const QString path = MakeAudio(kMp3);
         EXPECT_EQ(::link(Native(path).c_str(), Native(Path(QStringLiteral("other"))).c_str()), 0);
         return path;
       },
       none, QStringLiteral("硬链接")},
      {"a file that crashes the probe",
       [this] {
         const QString path = Path(QStringLiteral("hostile.mp3"));
         EXPECT_TRUE(WriteFileBytes(Native(path), Mp3WithBogusApeFooter()));
         return path;
       },
       none, QStringLiteral("崩溃")},
  };
  const EmbeddedLyrics lyrics = EmbeddedLyricsFromText("[00:01.00]words\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Empties the folder for the row by deleting it and making it again at the same path. This
    // also clears what a row made besides its main file, such as the second hard link.
    ASSERT_TRUE(m_dir.remove() && QDir().mkpath(m_dir.path()));
    const QString path = row.make();
    const QStringList before =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The order matters: the stamp is taken first, then the file may be changed or removed, and
    // its bytes are read after that. What has to survive the refused write is the file as the
    // writer met it, including the extra x.
    const CAudioFileProbe::SStamp stamp = CAudioFileProbe::StampOf(path);
    row.afterStamp(path);
    const QByteArray bytes = FileBytes(path);
    QString error;
    EXPECT_FALSE(Write(path, lyrics, &error, stamp));
    EXPECT_TRUE(error.contains(row.reason)) << error.toStdString();
    EXPECT_EQ(FileBytes(path), bytes);
    QStringList expected = before;
    // afterStamp may have removed the file, and the write must not bring it back.
    if (!QFileInfo::exists(path)) expected.removeAll(QFileInfo(path).fileName());
    ExpectOnly(expected);
  }
}

TEST_F(AudioLyricsWriterTest, AProbeThatHangsOrCrashesOnTheCopyLeavesTheFileAsItWas) {
  struct Row {
    const char* name;
    const char* script;
    QString reason;
  };
  // Each script fails in its own way: no answer within the limit, death by a signal, and a normal
  // exit after a report that lacks its end.
  const std::vector<Row> rows = {
      {"hangs", "exec sleep 30\n", QStringLiteral("还没有结束")},
      {"crashes", "kill -SEGV $$\n", QStringLiteral("崩溃")},
      {"answers with half a report", "printf 'versetta-probe 1\\n'\n",
       QStringLiteral("没有给出完整的结果")},
  };
  const QString path = MakeAudio(kMp3);
  const QByteArray bytes = FileBytes(path);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString script = Path(QStringLiteral("probe.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\n") + row.script);
    // Closing writes the bytes out; Linux also refuses to run a file that is still open for
    // writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CAudioFileProbe probe(script, 1000);
    QString error;
    // The file is stamped anew for each row, so a stale stamp cannot be the cause of the refusal.
    EXPECT_FALSE(CAudioLyricsWriter(probe).Write(path, CAudioFileProbe::StampOf(path),
                                                 EmbeddedLyricsFromText("[00:01.00]x"), &error));
    EXPECT_TRUE(error.contains(row.reason)) << error.toStdString();
    EXPECT_EQ(FileBytes(path), bytes);
    ExpectOnly({QStringLiteral("song.mp3"), QStringLiteral("probe.sh")});
    QFile::remove(script);
  }
}

TEST_F(AudioLyricsWriterTest, TheFileKeepsItsOwnerModeAndTheLinkToIt) {
  const QString path = MakeAudio(kFlac);
  const QString link = Path(QStringLiteral("link.flac"));
  ASSERT_EQ(::symlink(Native(path).c_str(), Native(link).c_str()), 0);
  // An uncommon mode, readable by others but not by the group, which a newly made file would
  // hardly get by default.
  ASSERT_EQ(::chmod(Native(path).c_str(), 0604), 0);
  // Only root can give a file to another user; the other case keeps the user's own.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Native(path).c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(Native(path).c_str(), &before), 0);

  QString error;
  // The write goes through the link, and the checks below look at the file it leads to.
  ASSERT_TRUE(Write(link, EmbeddedLyricsFromText("[00:02.00]linked"), &error))
      << error.toStdString();
  struct stat after {};
  ASSERT_EQ(::stat(Native(path).c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // A new file put in the link's place would satisfy readers of the link but leave the file behind
  // it with its old content.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadWithMutagen(path).text, "[00:02.00]linked");
  ExpectOnly({QStringLiteral("song.flac"), QStringLiteral("link.flac")});
}

}  // namespace
