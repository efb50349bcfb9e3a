/*
 * Builds MP3 streams byte by byte and checks what CMp3Info reports for them: which paths it reads,
 * the ID3v1 tag and the walk over the frame headers. Tests describe headers with FrameHeader and
 * tags with TagFields, turn both into bytes, and join them with StreamBuilder or by plain
 * concatenation. The fixture writes the result to a real file in a temporary directory and loads
 * it by path, so file reading is tested along with parsing. A frame's length is passed apart from
 * its header, so a test that changes bitrate, sample rate or padding must work out the matching
 * length itself.
 */
#include "core/mp3_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Header bit values, as they stand in the file.
constexpr int kMpeg25 = 0;
// The version bits don't run in order of version: 1 is reserved and lies between MPEG-2.5 and
// MPEG-2. The expected m_nVersion values are a different scale, where MPEG-2.5 is 1 and a reserved
// version is 0.
constexpr int kReservedVersion = 1;
constexpr int kMpeg2 = 2;
constexpr int kMpeg1 = 3;
constexpr int kReservedLayer = 0;
constexpr int kLayer3 = 1;
constexpr int kLayer2 = 2;
constexpr int kLayer1 = 3;

// Defaults: MPEG-1 Layer III, no CRC, 128 kbit/s, 44100 Hz, stereo.
struct FrameHeader {
  // Members stand in the order of their bits in the header. The rows below use designated
  // initializers, which C++ accepts only in declaration order, so moving a member breaks them.
  int versionBits = kMpeg1;
  int layerBits = kLayer3;
  int noCrc = 1;
  int bitrateIndex = 9;
  int rateIndex = 0;
  int padding = 0;
  int channelMode = 0;
  int copyright = 0;
  int original = 0;
  int emphasis = 0;
};

// Shifts each field to its place below the 11 sync bits. The defaults give 0xFFE00000 | 3 << 19 |
// 1 << 17 | 1 << 16 | 9 << 12 = 0xFFFB9000, that is the bytes FF FB 90 00. Fields aren't masked,
// so a value too wide for its bits would spill into the neighbouring field.
std::string HeaderBytes(const FrameHeader& h) {
  const std::uint32_t value =
      0xFFE00000u | static_cast<std::uint32_t>(h.versionBits) << 19 |
      static_cast<std::uint32_t>(h.layerBits) << 17 | static_cast<std::uint32_t>(h.noCrc) << 16 |
      static_cast<std::uint32_t>(h.bitrateIndex) << 12 |
      static_cast<std::uint32_t>(h.rateIndex) << 10 | static_cast<std::uint32_t>(h.padding) << 9 |
      static_cast<std::uint32_t>(h.channelMode) << 6 |
      static_cast<std::uint32_t>(h.copyright) << 3 | static_cast<std::uint32_t>(h.original) << 2 |
      static_cast<std::uint32_t>(h.emphasis);
  // The highest byte goes first, as in the file. The braces build the string from four chars, so
  // zero bytes are kept, which a C string would lose.
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Audio data as an encoder leaves it: any byte value, so false syncs turn up, and a complete
// valid header in the middle that a walk off its step would take for a frame.
std::string Payload(std::size_t size, std::minstd_rand& random) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random() & 0xFF);
  }
  // Below 8 bytes the 4-byte header might not fit behind the middle. For a 417-byte frame the
  // payload is 413 bytes and the decoy starts at payload byte 206. It has the default format,
  // whatever the frame around it uses.
  if (size >= 8) {
    bytes.replace(size / 2, 4, HeaderBytes({}));
  }
  return bytes;
}

// Bytes that a search must step through: 0xFF followed by a byte whose top bits are not all
// set, so a check of the first byte alone would stop here.
std::string Junk(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    bytes += "\xFF\xC0\x00"[i % 3];
  }
  // The pattern may stop on 0xFF, as it does for 10000 bytes (9999 % 3 is 0). Next to the 0xFF of
  // a following header that would make a sync one byte early, so the last byte is forced to zero.
  if (!bytes.empty()) {
    bytes.back() = '\0';
  }
  return bytes;
}

// Appends pieces to one byte string and returns itself from each appending call, so that a stream
// reads as a chain. The random engine lives in the builder: payloads differ from frame to frame,
// yet a test gets the same bytes on each run.
class StreamBuilder {
 public:
  // The length counts the whole frame, header included, and must be at least 4, or the subtraction
  // wraps around. It isn't checked against the header.
  StreamBuilder& Frames(int count, const FrameHeader& header, std::size_t length) {
    for (int i = 0; i < count; ++i) {
      m_bytes += HeaderBytes(header) + Payload(length - 4, m_random);
    }
    return *this;
  }

  // 128 kbit/s at 44100 Hz is 417.96 bytes a frame: padded frames of 418 bytes keep the
  // stream on its rate, as an encoder pads them.
  StreamBuilder& Mpeg1Layer3(int count) {
    // Carries the fraction of a byte that each frame falls short, in units of 1/44100. 144000 *
    // 128 % 44100 is 42300, so the first frame has 417 bytes and keeps 42300; the second reaches
    // 84600, gets 418 bytes and keeps 40500. The carry starts afresh with each call.
    int remainder = 0;
    for (int i = 0; i < count; ++i) {
      remainder += 144000 * 128 % 44100;
      const int padding = remainder >= 44100 ? 1 : 0;
      remainder -= padding * 44100;
      Frames(1, {.padding = padding}, 417 + static_cast<std::size_t>(padding));
    }
    return *this;
  }

  // Fills up with junk so that the next piece starts exactly at the offset. The offset must not
  // lie before the current end, because the unsigned subtraction would wrap to a huge size.
  StreamBuilder& JunkTo(std::size_t offset) {
    m_bytes += Junk(offset - m_bytes.size());
    return *this;
  }

  StreamBuilder& Raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }

  std::size_t Size() const { return m_bytes.size(); }
  // The reference points into the builder. On a temporary chain it lasts only until the end of the
  // full expression, so it has to be copied or used up there.
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
  std::minstd_rand m_random{20240601};
};

// Cuts longer text and fills shorter text with zeros, so that the fields after it keep their
// offsets. A text of exactly the field's size gets no terminating zero.
std::string Field(const std::string& text, std::size_t size) {
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  return field;
}

struct TagFields {
  std::string title{};
  std::string artist{};
  std::string album{};
  std::string year{};
  std::string comment{};  // bytes 97 to 126
  char genre = 0;
};

// The parts add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. A comment shorter than 29 bytes
// leaves a zero at byte 125, which makes the tag read as ID3v1.1 with its genre taken over.
std::string TagBytes(const TagFields& f) {
  return "TAG" + Field(f.title, 30) + Field(f.artist, 30) + Field(f.album, 30) + Field(f.year, 4) +
         Field(f.comment, 30) + f.genre;
}

// The ID3v1.1 layout: a 28-byte comment, a zero byte and the track number.
std::string TrackComment(const std::string& text, int track) {
  // The 28 bytes start at tag byte 97, so the zero lands on byte 125 and the track number on byte
  // 126. Tracks above 127 still fit, as the cast keeps the low eight bits.
  return Field(text, 28) + '\0' + static_cast<char>(track);
}

std::string PlainTag() {
  return TagBytes({.title = "Title", .artist = "Artist", .album = "Album", .year = "2001"});
}

// Gives each test a directory of its own and removes it afterwards. The random number in the name
// keeps runs of the same test at the same time apart.
class Mp3InfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() /
            ("versetta-mp3-" + std::string(test->name()) + "-" + std::to_string(seed()));
    fs::create_directories(m_dir);
  }

  void TearDown() override {
    std::error_code error;
    // The overload with an error code doesn't throw for a file system error, so a directory that
    // can't be removed doesn't fail the test.
    fs::remove_all(m_dir, error);
  }

  // Replaces a file of the same name, which lets the row loops load stream.mp3 again and again.
  // Binary mode keeps 0x0A bytes from being changed on Windows, and closing before the check makes
  // a failed flush count as well.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = m_dir / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << path;
    return path.string();
  }

  CMp3Info LoadBytes(const std::string& bytes) {
    CMp3Info info;
    // An EXPECT, since the ASSERT macros of GoogleTest can't be used in a function that returns a
    // value.
    EXPECT_TRUE(info.Load(Write("stream.mp3", bytes)));
    return info;
  }

  // The path is left to the caller, because it differs: a file with another suffix keeps its path,
  // a failed load clears it. An unset genre is 255 and not 0, since 0 is a genre a tag can hold.
  void ExpectEmpty(const CMp3Info& info) {
    EXPECT_EQ(info.m_dwFlags, 0u);
    EXPECT_EQ(info.m_strTagTitle, "");
    EXPECT_EQ(info.m_strTagArtist, "");
    EXPECT_EQ(info.m_strTagAlbum, "");
    EXPECT_EQ(info.m_strTagComment, "");
    EXPECT_EQ(info.m_strTagYear, "");
    EXPECT_EQ(info.m_nTagTrack, 0);
    EXPECT_EQ(info.m_nTagGenre, 255);
    EXPECT_EQ(info.m_nFrameCount, 0u);
    EXPECT_EQ(info.m_nDuration, 0);
    EXPECT_EQ(info.m_nVersion, 0);
    EXPECT_EQ(info.m_nLayer, 0);
    EXPECT_EQ(info.m_nProtection, 0);
    EXPECT_EQ(info.m_nAvgBitrate, 0u);
    EXPECT_EQ(info.m_nSampleRate, 0);
    EXPECT_EQ(info.m_nChannelMode, 0);
  }

  fs::path m_dir;
};

// --- Which paths are read -------------------------------------------------------------------

TEST_F(Mp3InfoTest, OnlyAnExactMp3SuffixIsLookedInto) {
  // A stream with both frames and a tag, so that empty fields can only mean that the content was
  // not used.
  const std::string mp3 = StreamBuilder().Mpeg1Layer3(20).Raw(PlainTag()).Bytes();
  for (const std::string name : {"song.MP3", "song.Mp3", "song.wav", "song.mp3.bak", "song.mp3 ",
                                 "songmp3", "mp3", "no-such-file.wma"}) {
    SCOPED_TRACE(name);
    const std::string path = (m_dir / name).string();
    // This one is not created: Load still has to succeed and keep the path, so for other suffixes
    // a missing file is no error.
    if (name != "no-such-file.wma") {
      Write(name, mp3);
    }
    CMp3Info info;
    EXPECT_TRUE(info.Load(path));
    EXPECT_EQ(info.m_strPath, path);
    ExpectEmpty(info);
  }
  CMp3Info info;
  EXPECT_TRUE(info.Load(""));
  EXPECT_EQ(info.m_strPath, "");
  ExpectEmpty(info);
}

TEST_F(Mp3InfoTest, ConstructorLoadsThePath) {
  const std::string path = Write("a.mp3", StreamBuilder().Mpeg1Layer3(20).Raw(PlainTag()).Bytes());
  const CMp3Info info(path);
  EXPECT_EQ(info.m_strPath, path);
  EXPECT_EQ(info.m_nFrameCount, 20u);
  EXPECT_EQ(info.GetTitle(), "Title");
  EXPECT_EQ(info.GetArtist(), "Artist");
  EXPECT_EQ(info.GetAlbum(), "Album");
}

TEST_F(Mp3InfoTest, AnMp3ThatCannotBeOpenedFailsAndLeavesNothingFromBefore) {
  const std::string good =
      Write("good.mp3", StreamBuilder().Mpeg1Layer3(20).Raw(PlainTag()).Bytes());
  // A directory exists and has the right suffix, but holds no bytes to read. On Linux a plain open
  // of it for reading can succeed and only the read fails.
  fs::create_directory(m_dir / "folder.mp3");
  for (const fs::path& path : {m_dir / "missing.mp3", m_dir / "folder.mp3"}) {
    SCOPED_TRACE(path);
    // Loaded anew for each path, so that both failures meet an object full of earlier results. The
    // ASSERT proves that there is something to clear.
    CMp3Info info(good);
    ASSERT_EQ(info.m_dwFlags, CMp3Info::MP3_HAS_FRAMES | CMp3Info::MP3_HAS_TAG);
    EXPECT_FALSE(info.Load(path.string()));
    EXPECT_EQ(info.m_strPath, "");
    ExpectEmpty(info);
  }
}

TEST_F(Mp3InfoTest, ResetEmptiesEveryField) {
  CMp3Info info(
      Write("a.mp3", StreamBuilder()
                         .Mpeg1Layer3(20)
                         .Raw(TagBytes({.title = "T", .comment = TrackComment("c", 3), .genre = 7}))
                         .Bytes()));
  // Genre 7 arrives only because TrackComment puts a zero at byte 125. Without that the genre
  // would be 255 already and the reset would prove nothing about it.
  ASSERT_EQ(info.m_nTagGenre, 7);
  info.Reset();
  EXPECT_EQ(info.m_strPath, "");
  ExpectEmpty(info);
}

// --- ID3v1 tag --------------------------------------------------------------------------------

TEST_F(Mp3InfoTest, TagTextsEndAtAZeroAndLoseTrailingWhiteSpace) {
  struct Row {
    const char* name;
    std::string field;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"padded with spaces", "Hello" + std::string(25, ' '), "Hello"},
      {"padded with zeros", "Hello", "Hello"},
      {"text after the zero", "Hi\0junk"s, "Hi"},
      {"30 bytes, no zero", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
      {"leading spaces stay, tabs and line ends go", "  Lead \t\r\n ", "  Lead"},
      {"only spaces", std::string(30, ' '), ""},
      {"GBK text", "\xB8\xE8\xC7\xFA   ", "\xB8\xE8\xC7\xFA"},
      // 0xC4 and the space after it are one double-byte character: cutting the space would
      // leave half a character.
      {"GBK pair ending in a space byte", "AB\xC4\x20\x20\x20", "AB\xC4\x20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same text in each field, and a full neighbour after it that must not run into it.
    const std::string full(30, 'Z');
    for (int field = 0; field < 3; ++field) {
      TagFields f{.title = full, .artist = full, .album = full, .year = "1999"};
      // Lets the loop put the row's text into title, artist and album in turn while the other two
      // stay full. With no zero at the end of a full field, a read past 30 bytes would show in the
      // comparison below.
      std::string* target[] = {&f.title, &f.artist, &f.album};
      *target[field] = row.field;
      // The leading byte makes the file 129 bytes long. A file of exactly 128 bytes is not
      // searched for a tag.
      const CMp3Info info = LoadBytes("x" + TagBytes(f));
      const std::string got[] = {info.m_strTagTitle, info.m_strTagArtist, info.m_strTagAlbum};
      for (int other = 0; other < 3; ++other) {
        EXPECT_EQ(got[other], other == field ? row.expected : full) << "field " << other;
      }
      EXPECT_EQ(info.m_strTagYear, "1999");
      EXPECT_EQ(info.m_dwFlags, CMp3Info::MP3_HAS_TAG);
    }
  }
}

TEST_F(Mp3InfoTest, YearIsTakenUpToAZeroWithoutTrimming) {
  struct Row {
    std::string field;
    std::string expected;
  };
  // The last row is split into two literals because "\0123" would be read as the octal escape \012
  // followed by "3". Joined, they give a zero and then 123, so the year is empty.
  const std::vector<Row> rows = {{"1999", "1999"},
                                 {"99  ", "99  "},
                                 {"20\0\0"s, "20"},
                                 {"", ""},
                                 {"\0"
                                  "123"s,
                                  ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    const CMp3Info info = LoadBytes("x" + TagBytes({.year = row.field, .comment = "Comment"}));
    EXPECT_EQ(info.m_strTagYear, row.expected);
    // The comment follows the four year bytes directly, with no zero between them for "1999", so
    // this shows that neither field runs into the other.
    EXPECT_EQ(info.m_strTagComment, "Comment");
  }
}

TEST_F(Mp3InfoTest, ByteBeforeTheLastTwoChoosesTheTagLayout) {
  struct Row {
    const char* name;
    std::string comment;  // bytes 97 to 126
    char genre;
    std::string expectedComment;
    int expectedTrack;
    int expectedGenre;
  };
  // With a byte other than zero at 125, all 30 bytes are comment, the track is 0 and the stored
  // genre is dropped: the first row stores 12 and expects 255. With a zero there, the comment ends
  // at 28 bytes and track and genre are taken as unsigned values, so '\x80' becomes 128.
  const std::vector<Row> rows = {
      {"ID3v1, 30 bytes", std::string(30, 'c'), 12, std::string(30, 'c'), 0, 255},
      {"ID3v1, trailing spaces", "Good song" + std::string(21, ' '), 12, "Good song", 0, 255},
      {"ID3v1.1, 28 bytes", TrackComment(std::string(28, 'c'), 7), 17, std::string(28, 'c'), 7, 17},
      {"ID3v1.1, trailing spaces", TrackComment("Hi" + std::string(26, ' '), 1), 0, "Hi", 1, 0},
      {"ID3v1.1, no track", TrackComment("Hi", 0), 3, "Hi", 0, 3},
      {"ID3v1.1, high bytes are unsigned", TrackComment("", 200), '\x80', "", 200, 128},
      {"ID3v1.1, genre 255", TrackComment("", 1), '\xFF', "", 1, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CMp3Info info = LoadBytes(
        "x" + TagBytes({.title = "T", .year = "2001", .comment = row.comment, .genre = row.genre}));
    EXPECT_EQ(info.m_strTagComment, row.expectedComment);
    EXPECT_EQ(info.m_nTagTrack, row.expectedTrack);
    EXPECT_EQ(info.m_nTagGenre, row.expectedGenre);
    EXPECT_EQ(info.m_strTagTitle, "T");
    EXPECT_EQ(info.m_strTagYear, "2001");
    EXPECT_EQ(info.m_dwFlags, CMp3Info::MP3_HAS_TAG);
  }
}

TEST_F(Mp3InfoTest, TagIsReadOnlyFromTheLast128BytesOfALongerFile) {
  const std::string tag = PlainTag();
  struct Row {
    const char* name;
    std::string bytes;
    bool hasTag;
  };
  const std::vector<Row> rows = {
      {"empty file", "", false},
      {"short file starting with TAG", tag.substr(0, 60), false},
      {"exactly a tag", tag, false},
      {"one byte and a tag", "x" + tag, true},
      {"tag not at the end", "x" + tag + "y", false},
      {"lower-case marker", "x" + ("tag" + tag.substr(3)), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CMp3Info info = LoadBytes(row.bytes);
    EXPECT_EQ(info.m_dwFlags, row.hasTag ? CMp3Info::MP3_HAS_TAG : 0u);
    EXPECT_EQ(info.m_strTagTitle, row.hasTag ? "Title" : "");
    EXPECT_EQ(info.m_strTagYear, row.hasTag ? "2001" : "");
  }
}

// --- Frame walk -------------------------------------------------------------------------------

TEST_F(Mp3InfoTest, Mpeg1Layer3StreamIsWalkedFrameByFrame) {
  StreamBuilder stream;
  // 2297 frames of 1152 samples are 60.0065 s of audio.
  stream.Mpeg1Layer3(2297);
  // 2297 * 417 bytes plus one byte for each of the 2203 padded frames. It guards the duration
  // worked out below, which depends on this size.
  ASSERT_EQ(stream.Size(), 960052u);
  const CMp3Info info = LoadBytes(stream.Raw(PlainTag()).Bytes());
  EXPECT_EQ(info.m_dwFlags, CMp3Info::MP3_HAS_FRAMES | CMp3Info::MP3_HAS_TAG);
  EXPECT_EQ(info.m_nFrameCount, 2297u);
  // Each frame adds its length * 8 / 128000 s: 960052 / 16000 = 60.003 s.
  EXPECT_EQ(info.m_nDuration, 60);
  EXPECT_EQ(info.m_nAvgBitrate, 128u);
  EXPECT_EQ(info.m_nVersion, 3);
  EXPECT_EQ(info.m_nLayer, 3);
  EXPECT_EQ(info.m_nProtection, 1);
  EXPECT_EQ(info.m_nSampleRate, 44100);
  EXPECT_EQ(info.m_strTagTitle, "Title");
}

TEST_F(Mp3InfoTest, LowerSampleRateLayer3IsWalkedEverySecondFrame) {
  struct Row {
    const char* name;
    FrameHeader header;
    unsigned int bitrate;
    int sampleRate;
    int version;
    int seconds;  // 1010 frames of 576 samples
  };
  // Both streams have frames of exactly 192 bytes, so that every second one is where the walk
  // looks.
  const std::vector<Row> rows = {
      {"MPEG-2, 64 kbit/s, 24000 Hz",
       {.versionBits = kMpeg2, .bitrateIndex = 8, .rateIndex = 1},
       64,
       24000,
       2,
       24},
      {"MPEG-2.5, 32 kbit/s, 12000 Hz",
       {.versionBits = kMpeg25, .bitrateIndex = 4, .rateIndex = 1},
       32,
       12000,
       1,
       48},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CMp3Info info =
        LoadBytes(StreamBuilder().Frames(1010, row.header, 192).Raw(PlainTag()).Bytes());
    // The walk steps by 144000 * 64 / 24000 = 384 bytes, two frames of 192, and so counts 505 of
    // 1010. The duration still comes out whole: 505 * 384 * 8 / 64000 = 24.24 s, cut to 24.
    EXPECT_EQ(info.m_nFrameCount, 505u);
    EXPECT_EQ(info.m_nDuration, row.seconds);
    EXPECT_EQ(info.m_nAvgBitrate, row.bitrate);
    EXPECT_EQ(info.m_nSampleRate, row.sampleRate);
    EXPECT_EQ(info.m_nVersion, row.version);
    EXPECT_EQ(info.m_nLayer, 3);
  }
}

// The frame is followed by a second header exactly where it should end, and everything in
// between is 0xFF: a skip that falls short finds a sync in the 0xFF bytes and counts more
// frames, one that goes too far misses the second header.
TEST_F(Mp3InfoTest, FrameLengthFollowsLayerBitrateRateAndPadding) {
  struct Row {
    const char* name;
    FrameHeader header;
    std::size_t length;
    unsigned int bitrate;
    int sampleRate;
    int layer;
  };
  const std::vector<Row> rows = {
      {"MPEG-1 L3 128k 44100", {}, 417, 128, 44100, 3},
      {"MPEG-1 L3 128k 44100 padded", {.padding = 1}, 418, 128, 44100, 3},
      {"MPEG-1 L3 320k 32000", {.bitrateIndex = 14, .rateIndex = 2}, 1440, 320, 32000, 3},
      {"MPEG-1 L2 384k 32000 padded",
       {.layerBits = kLayer2, .bitrateIndex = 14, .rateIndex = 2, .padding = 1},
       1729,
       384,
       32000,
       2},
      {"MPEG-1 L2 80k 48000",
       {.layerBits = kLayer2, .bitrateIndex = 5, .rateIndex = 1},
       240,
       80,
       48000,
       2},
      {"MPEG-1 L1 448k 44100", {.layerBits = kLayer1, .bitrateIndex = 14}, 484, 448, 44100, 1},
      {"MPEG-1 L1 288k 44100", {.layerBits = kLayer1, .bitrateIndex = 9}, 312, 288, 44100, 1},
      {"MPEG-1 L1 32k 48000 padded",
       {.layerBits = kLayer1, .bitrateIndex = 1, .rateIndex = 1, .padding = 1},
       36,
       32,
       48000,
       1},
      {"MPEG-2 L3 8k 22050", {.versionBits = kMpeg2, .bitrateIndex = 1}, 52, 8, 22050, 3},
      {"MPEG-2 L2 24k 16000 padded",
       {.versionBits = kMpeg2,
        .layerBits = kLayer2,
        .bitrateIndex = 3,
        .rateIndex = 2,
        .padding = 1},
       217,
       24,
       16000,
       2},
      {"MPEG-2 L1 256k 16000 padded",
       {.versionBits = kMpeg2,
        .layerBits = kLayer1,
        .bitrateIndex = 14,
        .rateIndex = 2,
        .padding = 1},
       772,
       256,
       16000,
       1},
      {"MPEG-2 L1 144k 24000",
       {.versionBits = kMpeg2, .layerBits = kLayer1, .bitrateIndex = 9, .rateIndex = 1},
       288,
       144,
       24000,
       1},
      {"MPEG-2.5 L3 8k 11025", {.versionBits = kMpeg25, .bitrateIndex = 1}, 104, 8, 11025, 3},
      {"MPEG-2.5 L2 160k 8000 padded",
       {.versionBits = kMpeg25,
        .layerBits = kLayer2,
        .bitrateIndex = 14,
        .rateIndex = 2,
        .padding = 1},
       2881,
       160,
       8000,
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string header = HeaderBytes(row.header);
    const CMp3Info info = LoadBytes(header + std::string(row.length - 4, '\xFF') + header);
    EXPECT_EQ(info.m_nFrameCount, 2u);
    EXPECT_EQ(info.m_nAvgBitrate, row.bitrate);
    EXPECT_EQ(info.m_nSampleRate, row.sampleRate);
    EXPECT_EQ(info.m_nLayer, row.layer);
  }
}

TEST_F(Mp3InfoTest, FirstFrameWithReservedVersionOrRateEndsTheWalk) {
  struct Row {
    const char* name;
    FrameHeader header;
    int version;
  };
  // Both headers carry channel mode 3, yet 0 is expected: the walk stops after it has taken
  // version, layer and protection, and before the sample rate and mode bits. The 20 good frames
  // behind are not reached, while the tag is still read.
  const std::vector<Row> rows = {
      {"reserved version", {.versionBits = kReservedVersion, .channelMode = 3}, 0},
      {"reserved sample rate", {.rateIndex = 3, .channelMode = 3}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CMp3Info info = LoadBytes(
        StreamBuilder().Frames(1, row.header, 417).Mpeg1Layer3(20).Raw(PlainTag()).Bytes());
    EXPECT_EQ(info.m_dwFlags, CMp3Info::MP3_HAS_TAG);
    EXPECT_EQ(info.m_nFrameCount, 0u);
    EXPECT_EQ(info.m_nVersion, row.version);
    EXPECT_EQ(info.m_nLayer, 3);
    EXPECT_EQ(info.m_nProtection, 1);
    EXPECT_EQ(info.m_nSampleRate, 0);
    EXPECT_EQ(info.m_nChannelMode, 0);
    EXPECT_EQ(info.m_nAvgBitrate, 0u);
    EXPECT_EQ(info.m_strTagTitle, "Title");
  }
}

// Later headers are read with the first frame's version and layer; the mode bits come from
// the last counted frame, and a reserved sample rate keeps the one before.
TEST_F(Mp3InfoTest, FirstFrameSetsTheFormatAndLastFrameTheModeBits) {
  // The 0xFF filling turns a wrong step into a wrong frame count, since any position inside it
  // looks like a sync.
  const auto ff = [](std::size_t n) { return std::string(n, '\xFF'); };
  std::string bytes;
  bytes += HeaderBytes({.channelMode = 1}) + ff(417 - 4);
  // Read as MPEG-1 Layer III: 320 kbit/s at 48000 Hz, 960 bytes (as MPEG-2 Layer II it would
  // be 160 kbit/s at 24000 Hz).
  bytes += HeaderBytes({.versionBits = kMpeg2,
                        .layerBits = kLayer2,
                        .noCrc = 0,
                        .bitrateIndex = 14,
                        .rateIndex = 1,
                        .channelMode = 2}) +
           ff(960 - 4);
  // 128 kbit/s with the 48000 Hz kept: 384 bytes.
  bytes += HeaderBytes({.rateIndex = 3, .channelMode = 2}) + ff(384 - 4);
  bytes += HeaderBytes(
               {.rateIndex = 3, .channelMode = 3, .copyright = 1, .original = 1, .emphasis = 2}) +
           ff(384 - 4);
  const CMp3Info info = LoadBytes(bytes);
  EXPECT_EQ(info.m_nFrameCount, 4u);
  EXPECT_EQ(info.m_nVersion, 3);
  EXPECT_EQ(info.m_nLayer, 3);
  EXPECT_EQ(info.m_nProtection, 1);
  // The mean over frames, (128 + 320 + 128 + 128) / 4 = 176, not weighted by their lengths. The
  // protection bit above stays 1 although the second frame clears it, as it is taken from the
  // first.
  EXPECT_EQ(info.m_nAvgBitrate, (128u + 320u + 128u + 128u) / 4u);
  EXPECT_EQ(info.m_nSampleRate, 48000);
  EXPECT_EQ(info.m_nChannelMode, 3);
  EXPECT_EQ(info.m_nCopyright, 1);
  EXPECT_EQ(info.m_nOriginal, 1);
  EXPECT_EQ(info.m_nEmphasis, 2);
}

TEST_F(Mp3InfoTest, FramesWithoutAUsableBitrate) {
  struct Row {
    const char* name;
    std::string bytes;
    unsigned int frames;
    unsigned int bitrate;
    int seconds;
    int layer;
  };
  // Frames without a bitrate still count in the divisor, and the mean is cut to a whole number:
  // 128 * 2297 / 2298 gives 127, and 128 * 20 / 21 gives 121.
  const std::vector<Row> rows = {
      // Counted, adds nothing, and the search goes on right after its header.
      {"free format first",
       HeaderBytes({.bitrateIndex = 0}) + StreamBuilder().Mpeg1Layer3(2297).Bytes(), 2298,
       128 * 2297 / 2298, 60, 3},
      // A false sync in a search: it reads as a free-format frame.
      {"false sync in a gap",
       StreamBuilder()
           .Mpeg1Layer3(10)
           .Raw(std::string(50, '\0') + "\xFF\xE0\x00\x00"s + std::string(20, '\0'))
           .Mpeg1Layer3(10)
           .Bytes(),
       21, 128 * 20 / 21, 0, 3},
      // Index 15 reads as -1 kbit/s: -144000 / 44100 truncates to a length of -3, so each
      // header adds -3 * 8 / -1000 = 0.024 s; 1010 of them 24.24 s.
      {"bad bitrate index",
       [] {
         std::string run;
         for (int i = 0; i < 1010; ++i) run += HeaderBytes({.bitrateIndex = 15});
         return run;
       }(),
       1010, 0, 24, 3},
      // A reserved layer gives no bitrate for any frame, so every length is 0.
      {"reserved layer first",
       HeaderBytes({.layerBits = kReservedLayer}) + std::string(20, '\0') + HeaderBytes({}) +
           std::string(100, '\0') + HeaderBytes({}) + std::string(100, '\0'),
       3, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CMp3Info info = LoadBytes(row.bytes);
    EXPECT_EQ(info.m_dwFlags, CMp3Info::MP3_HAS_FRAMES);
    EXPECT_EQ(info.m_nFrameCount, row.frames);
    EXPECT_EQ(info.m_nAvgBitrate, row.bitrate);
    EXPECT_EQ(info.m_nDuration, row.seconds);
    EXPECT_EQ(info.m_nLayer, row.layer);
  }
}

// One search tests its first position and 10,000 more; each search has its own count.
TEST_F(Mp3InfoTest, SearchGivesUpAfter10000Steps) {
  struct Row {
    std::size_t leading;  // junk before the first frame
    std::size_t middle;   // junk after it
    unsigned int frames;
  };
  // With 10000 bytes of junk the header is the last position tested; with 10001 it is one too far.
  // A failed search keeps the frames found before it, hence 1 for {0, 10001}. {9000, 9000} passes
  // because neither gap alone exceeds the limit.
  const std::vector<Row> rows = {
      {0, 0, 11},    {10000, 0, 11},   {10001, 0, 0}, {0, 10000, 11},
      {0, 10001, 1}, {9000, 9000, 11}, {30000, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("leading " + std::to_string(row.leading) + ", middle " +
                 std::to_string(row.middle));
    StreamBuilder stream;
    stream.Raw(Junk(row.leading)).Frames(1, {}, 417);
    stream.Raw(Junk(row.middle)).Mpeg1Layer3(10).Raw(PlainTag());
    const CMp3Info info = LoadBytes(stream.Bytes());
    EXPECT_EQ(info.m_nFrameCount, row.frames);
    EXPECT_EQ((info.m_dwFlags & CMp3Info::MP3_HAS_FRAMES) != 0, row.frames > 0);
    // The tag is expected in each row, also where the walk gave up long before the end of the
    // file.
    EXPECT_EQ(info.m_dwFlags & CMp3Info::MP3_HAS_TAG, CMp3Info::MP3_HAS_TAG);
  }
}

TEST_F(Mp3InfoTest, EndOfFileEndsTheWalk) {
  const std::string full = StreamBuilder().Frames(10, {}, 417).Bytes();
  const std::string next = HeaderBytes({}) + std::string(413, '\0');
  struct Row {
    const char* name;
    std::string tail;
    unsigned int frames;
  };
  // A frame counts as soon as its four header bytes are there, however much of its body is
  // missing. Three bytes are not enough.
  const std::vector<Row> rows = {
      {"complete frames", "", 10},
      {"last frame cut short", next.substr(0, 200), 11},
      {"last frame only its header", next.substr(0, 4), 11},
      {"three bytes of a header", next.substr(0, 3), 10},
      {"a lone 0xFF", next.substr(0, 1), 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CMp3Info info = LoadBytes(full + row.tail);
    EXPECT_EQ(info.m_nFrameCount, row.frames);
    EXPECT_EQ(info.m_nAvgBitrate, 128u);
  }
}

// The reader fetches the file in 64 KiB blocks. These put a header on each side of and
// across a block's end, once reached by a frame's skip and once by a search through junk.
TEST_F(Mp3InfoTest, HeadersAcrossReadBlockBoundaries) {
  constexpr std::size_t kBlock = 64 * 1024;
  for (int before = -1; before <= 5; ++before) {
    // Runs from one byte past the block's end to five before it. For -1 the cast wraps and the
    // subtraction wraps back, giving kBlock + 1. At 1 to 3 the header is split between two blocks,
    // at 4 it ends exactly with the first.
    const std::size_t at = kBlock - static_cast<std::size_t>(before);
    {
      SCOPED_TRACE("skip to a header at " + std::to_string(at));
      StreamBuilder stream;
      // The zeros shift the frames so that one starts at the wanted offset: 65536 % 417 is 67, and
      // 67 + 157 * 417 is 65536 again. The ASSERT checks this before the result is trusted.
      stream.Raw(std::string(at % 417, '\0')).Frames(400, {}, 417);
      ASSERT_EQ(stream.Bytes().substr(at, 4), HeaderBytes({}));
      const CMp3Info info = LoadBytes(stream.Bytes());
      EXPECT_EQ(info.m_nFrameCount, 400u);
      EXPECT_EQ(info.m_nAvgBitrate, 128u);
      EXPECT_EQ(info.m_nDuration, 400 * 417 / 16000);
    }
    {
      SCOPED_TRACE("search to a header at " + std::to_string(at));
      StreamBuilder stream;
      // 150 frames end at byte 62550, which leaves less than 3000 bytes of junk, well inside the
      // search limit. Only the last ten frames have channel mode 1, so that value shows that the
      // walk got past the boundary.
      stream.Frames(150, {}, 417).JunkTo(at).Frames(10, {.channelMode = 1}, 417);
      const CMp3Info info = LoadBytes(stream.Bytes());
      EXPECT_EQ(info.m_nFrameCount, 160u);
      EXPECT_EQ(info.m_nAvgBitrate, 128u);
      EXPECT_EQ(info.m_nChannelMode, 1);
    }
  }
}

}  // namespace
