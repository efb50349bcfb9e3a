/*
 * Builds small audio files with known tags and checks that CAudioTagReader::Read hands back the
 * same artist, title and album. A table pairs the expected tags with a function that makes the
 * file: some go through GStreamer, some through TagLib, and some put the tag bytes together by
 * hand. The MP3 rows that need bare audio start from one untagged file, encoded once for the suite
 * into a shared temporary folder. Where a writer could have chosen another tag version or
 * encoding, the builder looks at the raw bytes before the reader runs. A second test passes paths
 * that lead to no regular file and expects a failure code with empty tags.
 */
#include "audio/audio_tag_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/audio/media_fixtures.h"

namespace {

using STags = CAudioTagReader::STags;
using EFailure = CAudioTagReader::EFailure;

// A file that cannot be opened gives an empty string here, with no test failure of its own.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The assertion returns from this helper alone, so a caller that must not go on after a failed
// write has to ask HasFatalFailure.
void WriteBytes(const std::string& path, const std::string& bytes, bool append = false) {
  std::ofstream file(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// The encoding has to be named, because TagLib takes the bytes of a std::string for Latin-1 by
// default.
TagLib::String ToTagLib(const QString& text) {
  return TagLib::String(Utf8(text), TagLib::String::UTF8);
}

// A short stretch of tone, through `encoder` (and muxer) into `path`, with the tags that
// `tagList` gives in GStreamer's tag-list form, if any.
void MakeAudio(const std::string& path, const std::string& encoder, const std::string& tagList) {
  std::string pipeline = "audiotestsrc num-buffers=10 ! audioconvert ! ";
  // The tags go in ahead of the encoder, so that they travel downstream as tag events to whichever
  // encoder or muxer writes them.
  if (!tagList.empty()) pipeline += "taginject tags=\"" + tagList + "\" ! ";
  pipeline += encoder + " ! filesink location=" + GstQuoted(path);
  std::string error;
  ASSERT_TRUE(RunGstPipeline(pipeline, &error)) << pipeline << ": " << error;
}

// Gives, for example, artist=\"A\",title=\"B\" with the backslashes in the text: MakeAudio puts
// the list inside another pair of quotes, and the pipeline parser takes one level off. Values must
// hold no quotes or backslashes, as they are not escaped.
std::string TagList(const STags& tags) {
  std::string list;
  const auto add = [&list](const char* name, const QString& value) {
    // An empty field is left out rather than written empty, which is how a row makes a file that
    // lacks its album.
    if (value.isEmpty()) return;
    if (!list.empty()) list += ',';
    list += std::string(name) + "=\\\"" + Utf8(value) + "\\\"";
  };
  add("artist", tags.artist);
  add("title", tags.title);
  add("album", tags.album);
  return list;
}

// The file's own kind of tag, through TagLib.
void SetTagsWithTagLib(const std::string& path, const STags& tags) {
  // The second argument skips the audio properties, since just the tag is touched.
  TagLib::FileRef file(path.c_str(), false);
  ASSERT_FALSE(file.isNull()) << path;
  file.tag()->setArtist(ToTagLib(tags.artist));
  file.tag()->setTitle(ToTagLib(tags.title));
  file.tag()->setAlbum(ToTagLib(tags.album));
  ASSERT_TRUE(file.save()) << path;
}

// The ID3v1 tag as old players write it here: fields of GBK bytes, padded with zeros.
std::string Id3v1(const std::string& title, const std::string& artist, const std::string& album) {
  // Sizes count bytes, so a 30-byte field holds 15 Chinese characters in GBK; longer text is cut.
  // The parts add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, the fixed size of an ID3v1 tag.
  const auto field = [](std::string text, std::size_t size) {
    text.resize(size, '\0');
    return text;
  };
  return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field("2003", 4) +
         field("", 30) + std::string(1, '\xFF');
}

// Where the frame `id` says how its text is encoded.
char FrameEncoding(const std::string& bytes, const std::string& id, std::size_t headerSize) {
  // With a header of 10 bytes (id 4, size 4, flags 2) the byte after it is the encoding: 1 for
  // UTF-16 with a byte order mark, 3 for UTF-8. A missing frame gives '?', which matches neither.
  const std::size_t at = bytes.find(id);
  return at == std::string::npos ? '?' : bytes[at + headerSize];
}

// ID3v2.2 is read by TagLib but never written, so the tag is put together here: three-letter
// frame ids with three-byte sizes.
std::string Id3v22(const std::vector<std::pair<std::string, std::string>>& frames) {
  std::string body;
  for (const auto& [id, content] : frames) {
    // Frame sizes are plain big-endian with 8 bits to a byte: 300 bytes of content give 0, 1, 44.
    const std::size_t size = content.size();
    body += id;
    body += {static_cast<char>(size >> 16), static_cast<char>((size >> 8) & 0xFF),
             static_cast<char>(size & 0xFF)};
    body += content;
  }
  const std::size_t size = body.size();
  // The length is passed because the zero bytes would otherwise end the literal early.
  std::string header = std::string("ID3\x02\x00\x00", 6);
  // Unlike the frame sizes, the tag size has 7 bits to a byte, and it leaves out the 10 header
  // bytes: a body of 300 gives 0, 0, 2, 44.
  for (const int shift : {21, 14, 7, 0}) header += static_cast<char>((size >> shift) & 0x7F);
  return header + body;
}

// The first byte names the encoding and the next two are a little-endian byte order mark, so the
// low byte of each unit goes first: 晴, U+6674, becomes 74 66.
std::string Ucs2WithBom(const QString& text) {
  std::string bytes = "\x01\xFF\xFE";
  for (const QChar ch : text) {
    bytes += {static_cast<char>(ch.unicode() & 0xFF), static_cast<char>(ch.unicode() >> 8)};
  }
  return bytes;
}

class AudioTagReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new QTemporaryDir();
    ASSERT_TRUE(s_dir->isValid());
    MakeAudio(Path("untagged.mp3"), "lamemp3enc", "");
  }

  // Deleting the QTemporaryDir also removes the folder with all the files the tests made.
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  // Works between SetUpTestSuite and TearDownTestSuite, while s_dir is set. The tests share the
  // folder, so their file names must differ.
  static std::string Path(const std::string& name) {
    return QDir(s_dir->path()).filePath(QString::fromStdString(name)).toStdString();
  }

  static std::string UntaggedMp3() { return ReadBytes(Path("untagged.mp3")); }

  static QTemporaryDir* s_dir;
};

QTemporaryDir* AudioTagReaderTest::s_dir = nullptr;

// In rows whose `make` leaves its tags parameter unnamed, the bytes are fixed and `tags` serves as
// the expectation alone.
struct STagCase {
  const char* name;
  const char* fileName;
  std::function<void(const std::string& path, const STags& tags)> make;
  // Written into the file, and what the reader must find.
  STags tags;
};

TEST_F(AudioTagReaderTest, ReadsEachKindOfTag) {
  const std::vector<STagCase> cases = {
      {"ID3v2.2 in UCS-2 and Latin-1",
       "v22.mp3",
       [](const std::string& path, const STags& tags) {
         // An ID3v2 tag stands at the head of the file, before the first audio frame.
         WriteBytes(path,
                    Id3v22({{"TP1", Ucs2WithBom(tags.artist)},
                            {"TT2", Ucs2WithBom(tags.title)},
                            {"TAL", std::string(1, '\0') + tags.album.toLatin1().toStdString()}}) +
                        UntaggedMp3());
       },
       {QString::fromUtf8("周杰伦"), QString::fromUtf8("晴天"), QString::fromUtf8("Café")}},
      {
          "ID3v2.3 in UTF-16",
          "v23.mp3",
          [](const std::string& path, const STags& tags) {
            WriteBytes(path, UntaggedMp3());
            {
              // Lives in its own block so that the file is closed before its bytes are read back.
              TagLib::MPEG::File file(path.c_str());
              TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
              for (const auto& [id, text] :
                   {std::pair{"TPE1", tags.artist}, std::pair{"TIT2", tags.title},
                    std::pair{"TALB", tags.album}}) {
                // The tag takes ownership of the frame in addFrame, so nothing is deleted here.
                auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF16);
                // The emoji in this row's title lies outside the basic plane and takes a surrogate
                // pair in UTF-16.
                frame->setText(ToTagLib(text));
                tag->addFrame(frame);
              }
              // The version is given because TagLib writes ID3v2.4 by default, and the other tags
              // are stripped so that none of them can supply the text.
              ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                                    TagLib::ID3v2::v3));
            }
            const std::string bytes = ReadBytes(path);
            // The byte after "ID3" is the major version. Without these checks the row could pass
            // on a tag of another kind than its name says.
            ASSERT_EQ(bytes[3], '\x03');
            ASSERT_EQ(FrameEncoding(bytes, "TIT2", 10), '\x01');
          },
          {QString::fromUtf8("王菲"), QString::fromUtf8("红豆🌞"), QString::fromUtf8("唱游")},
      },
      {"ID3v2.4 in UTF-8, from GStreamer",
       "v24.mp3",
       [](const std::string& path, const STags& tags) {
         MakeAudio(path, "lamemp3enc ! id3v2mux", TagList(tags));
         const std::string bytes = ReadBytes(path);
         ASSERT_EQ(bytes[3], '\x04');
         ASSERT_EQ(FrameEncoding(bytes, "TPE1", 10), '\x03');
       },
       {QString::fromUtf8("周杰伦"), QString::fromUtf8("晴天"), QString::fromUtf8("叶惠美")}},
      {"APE in an MP3",
       "ape.mp3",
       [](const std::string& path, const STags& tags) {
         WriteBytes(path, UntaggedMp3());
         {
           TagLib::MPEG::File file(path.c_str());
           TagLib::APE::Tag* tag = file.APETag(true);
           tag->setArtist(ToTagLib(tags.artist));
           tag->setTitle(ToTagLib(tags.title));
           tag->setAlbum(ToTagLib(tags.album));
           // With the other tags stripped, a reader that overlooks APE finds nothing to fall back
           // on.
           ASSERT_TRUE(file.save(TagLib::MPEG::File::APE, TagLib::File::StripOthers));
         }
         ASSERT_NE(ReadBytes(path).find("APETAGEX"), std::string::npos);
       },
       {QString::fromUtf8("宇多田ヒカル"), QString::fromUtf8("初恋"),
        QString::fromUtf8("初恋 Hatsukoi")}},
      {"Vorbis comments in Ogg",
       "vorbis.ogg",
       [](const std::string& path, const STags& tags) {
         MakeAudio(path, "vorbisenc ! oggmux", TagList(tags));
       },
       {QString::fromUtf8("아이유"), QString::fromUtf8("밤편지"), QString::fromUtf8("팔레트")}},
      {"Vorbis comments in FLAC",
       "comments.flac",
       [](const std::string& path, const STags& tags) {
         MakeAudio(path, "flacenc", TagList(tags));
       },
       {QString::fromUtf8("Édith Piaf"), QString::fromUtf8("Non, je ne regrette rien"),
        QString::fromUtf8("Olympia 1961")}},
      // mp4mux and asfmux put the tags of a stream where players do not look (the track's
      // own box; no album), so TagLib writes these.
      {"MP4",
       "aac.m4a",
       [](const std::string& path, const STags& tags) {
         MakeAudio(path, "avenc_aac ! mp4mux", "");
         SetTagsWithTagLib(path, tags);
       },
       {QString::fromUtf8("陈奕迅"), QString::fromUtf8("十年"), QString::fromUtf8("黑白灰")}},
      {"ASF",
       "wma.wma",
       [](const std::string& path, const STags& tags) {
         MakeAudio(path, "avenc_wmav2 ! asfmux", "");
         SetTagsWithTagLib(path, tags);
       },
       {QString::fromUtf8("邓丽君"), QString::fromUtf8("月亮代表我的心"),
        QString::fromUtf8("岛国之情歌")}},
      {"ID3v1 only, in GBK",
       "v1.mp3",
       [](const std::string& path, const STags&) {
         // An ID3v1 tag is looked for in the last 128 bytes, so it goes after the audio.
         WriteBytes(path, UntaggedMp3() + Id3v1("\xC7\xE7\xCC\xEC", "\xD6\xDC\xBD\xDC\xC2\xD7",
                                                "\xD2\xB6\xBB\xDD\xC3\xC0"));
       },
       {QString::fromUtf8("周杰伦"), QString::fromUtf8("晴天"), QString::fromUtf8("叶惠美")}},
      {"a field missing in ID3v2 comes from ID3v1",
       "v24-v1.mp3",
       [](const std::string& path, const STags& tags) {
         MakeAudio(path, "lamemp3enc ! id3v2mux", TagList({tags.artist, tags.title, QString()}));
         // Title and artist differ from those in ID3v2, so a reader that let ID3v1 win would fail;
         // the album stands in ID3v1 alone.
         WriteBytes(path, Id3v1("Qilixiang", "Jay", "\xC6\xDF\xC0\xEF\xCF\xE3"), true);
       },
       {QString::fromUtf8("周杰伦"), QString::fromUtf8("七里香"), QString::fromUtf8("七里香")}},
      {
          "a text file named .mp3",
          "text.mp3",
          [](const std::string& path, const STags&) {
            // A regular file without tags is no failure: the result must be None with three empty
            // fields, whatever the text looks like.
            WriteBytes(path, "[ti:not a song]\r\n[00:01.00]la la la\r\n");
          },
          {},
      },
  };
  for (const STagCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = Path(row.fileName);
    row.make(path, row.tags);
    // An assertion inside `make` leaves just the lambda. Stopping here keeps the reader from being
    // judged on a half-made file, and ends the remaining rows too.
    if (HasFatalFailure()) return;
    const CAudioTagReader::SResult result = CAudioTagReader::Read(QString::fromStdString(path));
    EXPECT_EQ(result.failure, EFailure::None);
    EXPECT_EQ(Utf8(result.tags.artist), Utf8(row.tags.artist));
    EXPECT_EQ(Utf8(result.tags.title), Utf8(row.tags.title));
    EXPECT_EQ(Utf8(result.tags.album), Utf8(row.tags.album));
  }
}

// Opening the FIFO would wait for a writer that never comes, so a reader that opened it would
// hang here until CTest gives up on the test.
TEST_F(AudioTagReaderTest, RefusesWhatIsNoRegularFile) {
  const std::string fifo = Path("pipe.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = Path("folder.mp3");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  struct SCase {
    const char* name;
    std::string path;
    EFailure failure;
  };
  const std::vector<SCase> cases = {
      {"FIFO", fifo, EFailure::NotRegularFile},
      {"folder", folder, EFailure::NotRegularFile},
      {"missing file", Path("missing.mp3"), EFailure::Missing},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.name);
    const CAudioTagReader::SResult result = CAudioTagReader::Read(QString::fromStdString(row.path));
    EXPECT_EQ(result.failure, row.failure);
    // A refusal must not carry tags along with its failure code.
    EXPECT_TRUE(result.tags.artist.isEmpty() && result.tags.title.isEmpty() &&
                result.tags.album.isEmpty());
  }
}

}  // namespace
