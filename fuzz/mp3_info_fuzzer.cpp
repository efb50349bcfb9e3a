// CMp3Info::Load on any bytes, written to a file named *.mp3. Byte 0 chooses the file: with its
// top bit set, the rest of the input is repeated to a little over 60 KB, so that frames run
// across the reader's 64 KB block boundary; with bit 6 set, the object has loaded a file with
// frames and a full tag before, so that anything Load fails to clear shows.
//
// Besides the plain invariants, every field must match a reference that walks the bytes in
// memory the plain way, without blocks: one position at a time, one skip per frame.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "core/mp3_info.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gbk_walk.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kRepeatBit = 0x80;
constexpr std::uint8_t kLoadedBeforeBit = 0x40;
// The low six bits of byte 0 add 0 to 63 steps, so a repeated file has 60,000 to 72,600 bytes.
// From 28 steps on (60,000 + 28 * 200 = 65,600) it is longer than one 64 KB block.
constexpr std::size_t kRepeatedBase = 60'000;
constexpr std::size_t kRepeatedStep = 200;
// Counted afresh in each FindFrameSync call, so the limit applies to one gap between frames and
// not to the whole file.
constexpr std::int64_t kMaxFailedTries = 10'000;
constexpr std::size_t kTagSize = 128;

// A file under a name of this process's own, removed when the run ends.
class ScratchFile {
 public:
  // The process id in the name keeps fuzzers running side by side from overwriting each other's
  // file. Nothing is created here; the file appears with the first Write.
  explicit ScratchFile(const std::string& name) {
    std::error_code error;
    const fs::path folder =
        fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    m_path =
        (folder / ("versetta-fuzz-" + std::to_string(::getpid()) + "-" + name + ".mp3")).string();
  }
  ~ScratchFile() {
    std::error_code error;
    // The error_code overload does not throw on a file system error, and a file that was never
    // written is no error either.
    fs::remove(m_path, error);
  }
  // A copy would hold the same path, and the first of the two to be destroyed would remove the
  // file under the other.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Write(const std::string& bytes) const {
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the file only on close, so the stream is checked after it; a check
    // before would miss a failed flush.
    out.close();
    FuzzRequire(static_cast<bool>(out), "the scratch file can be written");
  }

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// --- Reference frame walk ------------------------------------------------------------------

// kbit/s by bitrate index 0 to 14, from ISO/IEC 11172-3 and 13818-3.
constexpr std::array<std::array<int, 15>, 3> kMpeg1Bitrates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
}};
constexpr std::array<int, 15> kMpeg2Layer1Bitrates = {0,   32,  48,  56,  64,  80,  96, 112,
                                                      128, 144, 160, 176, 192, 224, 256};
constexpr std::array<int, 15> kMpeg2Layer23Bitrates = {0,  8,  16, 24,  32,  40,  48, 56,
                                                       64, 80, 96, 112, 128, 144, 160};
// The row is the version as WalkFrames stores it, the column the header's rate index. Only row 0
// holds zeros, so a version above 0 always gives a usable rate.
constexpr std::array<std::array<int, 3>, 4> kSampleRates = {{
    {0, 0, 0},
    {11025, 12000, 8000},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
}};

// Gives -1 for index 15 and 0 for index 0, and callers must expect both. The layer must be 1 to 3:
// with 0, layer - 1 would index far outside the MPEG-1 table.
int Bitrate(int version, int layer, std::uint32_t index) {
  if (index == 15) {
    return -1;
  }
  if (version == 3) {
    return kMpeg1Bitrates[static_cast<std::size_t>(layer - 1)][index];
  }
  return layer == 1 ? kMpeg2Layer1Bitrates[index] : kMpeg2Layer23Bitrates[index];
}

class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view bytes) : m_bytes(bytes) {}

  // Moves on by skip bytes, then looks for the next sync. A hit leaves the position just behind
  // the four header bytes, so skip counts from there; zero or a negative skip resumes right at
  // that place. On false, header keeps its old value.
  bool FindFrameSync(std::uint32_t& header, std::int32_t skip) {
    if (skip > 0) {
      m_pos += skip;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const auto size = static_cast<std::int64_t>(m_bytes.size());
    for (std::int64_t failed = 0;; ++m_pos) {
      // Tested before any byte is read, because a skip may have carried the position far past the
      // end, and a header needs four whole bytes.
      if (m_pos + 4 > size) {
        return false;
      }
      // The sync is the first 11 bits: only a 0xFF can start one, which makes the walk cheap.
      if (bytes[m_pos] == 0xFF && (bytes[m_pos + 1] & 0xE0) == 0xE0) {
        header = std::uint32_t{bytes[m_pos]} << 24 | std::uint32_t{bytes[m_pos + 1]} << 16 |
                 std::uint32_t{bytes[m_pos + 2]} << 8 | bytes[m_pos + 3];
        m_pos += 4;
        return true;
      }
      if (++failed > kMaxFailedTries) {
        return false;
      }
    }
  }

 private:
  std::string_view m_bytes;
  std::int64_t m_pos = 0;
};

// Version, layer and protection come from the first header and hold for the whole walk; later
// headers are decoded with them. Sample rate and bitrate can also carry over from frame to frame,
// so info must come in fresh.
void WalkFrames(std::string_view bytes, CMp3Info& info) {
  ReferenceReader reader(bytes);
  std::uint64_t frames = 0;
  std::uint64_t bitrateSum = 0;
  double seconds = 0.0;
  int bitrate = 0;
  std::uint32_t header = 0;
  for (bool found = reader.FindFrameSync(header, 0); found;) {
    if (frames == 0) {
      static constexpr std::array<int, 4> kVersions = {1, 0, 2, 3};
      static constexpr std::array<int, 4> kLayers = {0, 3, 2, 1};
      info.m_nVersion = kVersions[header >> 19 & 3];
      info.m_nLayer = kLayers[header >> 17 & 3];
      info.m_nProtection = static_cast<int>(header >> 16 & 1);
    }
    // With layer 0 the bitrate stays 0 for the whole walk. The length is then just the padding,
    // the skip is negative, and the search goes on right behind the header.
    if (info.m_nLayer > 0) {
      bitrate = Bitrate(info.m_nVersion, info.m_nLayer, header >> 12 & 0xF);
    }
    // A frame with bitrate 0 or -1 adds nothing to the sum but still counts as a frame: one at 128
    // and one at 0 average 64.
    if (bitrate > 0) {
      bitrateSum += static_cast<std::uint64_t>(bitrate);
    }
    const std::uint32_t rateIndex = header >> 10 & 3;
    // Rate index 3 keeps the rate of the frame before.
    if (rateIndex < 3 && info.m_nVersion > 0) {
      info.m_nSampleRate = kSampleRates[static_cast<std::size_t>(info.m_nVersion)][rateIndex];
    }
    // Guards the divisions below. Once one frame has passed, the rate can't return to 0, so only
    // the first header can stop the walk here; version, layer and protection then stay set
    // although no frame is counted.
    if (info.m_nSampleRate == 0) {
      break;
    }
    info.m_nChannelMode = static_cast<int>(header >> 6 & 3);
    info.m_nCopyright = static_cast<int>(header >> 3 & 1);
    info.m_nOriginal = static_cast<int>(header >> 2 & 1);
    info.m_nEmphasis = static_cast<int>(header & 3);
    const int padding = static_cast<int>(header >> 9 & 1);
    // Integer division drops the remainder before the padding is added: Layer III at 128 kbit/s
    // and 44100 Hz without padding gives 18,432,000 / 44,100 = 417 bytes, header included.
    const int length = info.m_nLayer == 1 ? (12000 * bitrate / info.m_nSampleRate + padding) * 4
                                          : 144000 * bitrate / info.m_nSampleRate + padding;
    ++frames;
    // Keeps a zero out of the divisor. A bitrate of -1 passes and can move the sum either way,
    // which is why the range check after the loop has a lower bound too.
    if (bitrate != 0) {
      seconds += length * 8.0 / (bitrate * 1000);
    }
    // The reader already stands behind the header, so its four bytes come off: a 417-byte frame
    // skips 413.
    found = reader.FindFrameSync(header, length - 4);
  }
  if (frames > 0) {
    // Checked before the casts, since converting a double that doesn't fit into an int is
    // undefined.
    FuzzRequire(frames <= std::numeric_limits<unsigned int>::max() &&
                    seconds < std::numeric_limits<int>::max() &&
                    seconds > std::numeric_limits<int>::min(),
                "the reference walk stays in range");
    info.m_dwFlags |= CMp3Info::MP3_HAS_FRAMES;
    info.m_nFrameCount = static_cast<unsigned int>(frames);
    info.m_nAvgBitrate = static_cast<unsigned int>(bitrateSum / frames);
    info.m_nDuration = static_cast<int>(seconds);
  }
}

// Up to the first zero byte.
std::string FieldText(std::string_view field) {
  return std::string(field.substr(0, field.find('\0')));
}

// Trailing ASCII white space goes; a double-byte character is never cut.
std::string TrimmedFieldText(std::string_view field) {
  const std::string text = FieldText(field);
  // End of the last character that is not white space, so inner spaces survive ("a b  " becomes "a
  // b") and a text of nothing but white space becomes empty.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size(); i += gbk_walk::CharLength(text, i)) {
    const char byte = text[i];
    const bool space =
        byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\v' || byte == '\f';
    if (gbk_walk::CharLength(text, i) > 1 || !space) {
      keep = i + gbk_walk::CharLength(text, i);
    }
  }
  return text.substr(0, keep);
}

void ReadTag(std::string_view bytes, CMp3Info& info) {
  // A file of exactly 128 bytes counts as having no tag, even if it starts with "TAG". The test
  // also keeps the subtraction below from wrapping around.
  if (bytes.size() <= kTagSize) {
    return;
  }
  const std::string_view tag = bytes.substr(bytes.size() - kTagSize);
  if (tag.substr(0, 3) != "TAG") {
    return;
  }
  info.m_strTagTitle = TrimmedFieldText(tag.substr(3, 30));
  info.m_strTagArtist = TrimmedFieldText(tag.substr(33, 30));
  info.m_strTagAlbum = TrimmedFieldText(tag.substr(63, 30));
  info.m_strTagYear = FieldText(tag.substr(93, 4));
  // A zero at byte 125 marks the layout with a track number: the comment ends at 28 bytes, and the
  // last two bytes are track and genre. Otherwise the comment takes 30 bytes, and track and genre
  // keep their initial values.
  if (tag[125] != 0) {
    info.m_strTagComment = TrimmedFieldText(tag.substr(97, 30));
  } else {
    info.m_strTagComment = TrimmedFieldText(tag.substr(97, 28));
    // Where char is signed, a byte of 0xFF would become -1 without the cast; CheckInvariants
    // demands 0 to 255.
    info.m_nTagTrack = static_cast<unsigned char>(tag[126]);
    info.m_nTagGenre = static_cast<unsigned char>(tag[127]);
  }
  info.m_dwFlags |= CMp3Info::MP3_HAS_TAG;
}

CMp3Info Reference(const std::string& bytes, const std::string& path) {
  CMp3Info info;
  WalkFrames(bytes, info);
  ReadTag(bytes, info);
  info.m_strPath = path;
  return info;
}

// --- Checks --------------------------------------------------------------------------------

void CheckInvariants(const CMp3Info& info) {
  FuzzRequire((info.m_dwFlags & ~(CMp3Info::MP3_HAS_TAG | CMp3Info::MP3_HAS_FRAMES)) == 0,
              "m_dwFlags holds only the two flag bits");
  FuzzRequire(((info.m_dwFlags & CMp3Info::MP3_HAS_FRAMES) != 0) == (info.m_nFrameCount > 0),
              "MP3_HAS_FRAMES is set exactly when frames were counted");
  FuzzRequire(info.m_nTagGenre >= 0 && info.m_nTagGenre <= 255, "the genre is 0 to 255");
  FuzzRequire(info.m_nTagTrack >= 0 && info.m_nTagTrack <= 255, "the track is 0 to 255");
  FuzzRequire(info.m_strTagTitle.size() <= 30 && info.m_strTagArtist.size() <= 30 &&
                  info.m_strTagAlbum.size() <= 30 && info.m_strTagComment.size() <= 30,
              "tag texts are at most 30 bytes");
  FuzzRequire(info.m_strTagYear.size() <= 4, "the year is at most 4 bytes");
  FuzzRequire(
      info.m_nVersion >= 0 && info.m_nVersion <= 3 && info.m_nLayer >= 0 && info.m_nLayer <= 3,
      "version and layer are 0 to 3");
  FuzzRequire(info.m_nAvgBitrate <= 448, "the average bitrate is one of the table's");
}

void CheckMatches(const CMp3Info& info, const CMp3Info& expected) {
  FuzzRequire(info.m_strPath == expected.m_strPath, "m_strPath is the path loaded");
  FuzzRequire(info.m_dwFlags == expected.m_dwFlags, "m_dwFlags matches the reference");
  FuzzRequire(info.m_nFrameCount == expected.m_nFrameCount, "the frame count matches");
  FuzzRequire(info.m_nDuration == expected.m_nDuration, "the duration matches");
  FuzzRequire(info.m_nAvgBitrate == expected.m_nAvgBitrate, "the average bitrate matches");
  FuzzRequire(info.m_nVersion == expected.m_nVersion && info.m_nLayer == expected.m_nLayer &&
                  info.m_nProtection == expected.m_nProtection,
              "version, layer and protection match");
  FuzzRequire(info.m_nSampleRate == expected.m_nSampleRate, "the sample rate matches");
  FuzzRequire(info.m_nChannelMode == expected.m_nChannelMode &&
                  info.m_nCopyright == expected.m_nCopyright &&
                  info.m_nOriginal == expected.m_nOriginal &&
                  info.m_nEmphasis == expected.m_nEmphasis,
              "the mode bits of the last frame match");
  FuzzRequire(info.m_strTagTitle == expected.m_strTagTitle &&
                  info.m_strTagArtist == expected.m_strTagArtist &&
                  info.m_strTagAlbum == expected.m_strTagAlbum &&
                  info.m_strTagComment == expected.m_strTagComment &&
                  info.m_strTagYear == expected.m_strTagYear,
              "the tag texts match");
  FuzzRequire(info.m_nTagTrack == expected.m_nTagTrack && info.m_nTagGenre == expected.m_nTagGenre,
              "track and genre match");
}

// MPEG-1 Layer III frames at 128 kbit/s and 44100 Hz, then an ID3v1.1 tag with every field set.
std::string FullFile() {
  std::string bytes;
  for (int i = 0; i < 8; ++i) {
    bytes += std::string("\xFF\xFB\x90\x4C", 4) + std::string(413, '\x11');
  }
  bytes += "TAG";
  for (const char* field : {"title", "artist", "album"}) {
    bytes += std::string(field) + std::string(30 - std::string_view(field).size(), ' ');
  }
  bytes += "1999" + std::string(28, 'c') + '\0' + '\x07' + '\x0C';
  return bytes;
}

std::string FileBytes(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return {};
  }
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // An empty rest must leave here, because doubling it would never reach the wanted length.
  if ((data[0] & kRepeatBit) == 0 || rest.empty()) {
    return rest;
  }
  const std::size_t length = kRepeatedBase + (data[0] & 0x3F) * kRepeatedStep;
  std::string bytes = rest;
  // The last doubling starts below length and so ends below twice that; the reserve spares the
  // loop any reallocation.
  bytes.reserve(2 * length);
  while (bytes.size() < length) {
    bytes.append(bytes);
  }
  // Cuts the overshoot: 1,000 bytes double to 64,000 and are cut to 60,000. A rest longer than
  // length is cut as well.
  bytes.resize(length);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so both paths are chosen once and reused by every run; the files go when the process
  // exits normally.
  static const ScratchFile file("input");
  static const ScratchFile full("full");
  // The comma expression ties the write to the static's initialisation, so the full file is
  // written once, on the first call.
  static const bool fullWritten = (full.Write(FullFile()), true);
  const std::string bytes = FileBytes(data, size);
  file.Write(bytes);
  const CMp3Info expected = Reference(bytes, file.Path());

  CMp3Info info;
  // The same object loads both files, so a value left over from the full file would differ from
  // the reference, which starts from a new object.
  if (fullWritten && size > 0 && (data[0] & kLoadedBeforeBit) != 0) {
    FuzzRequire(info.Load(full.Path()) &&
                    info.m_dwFlags == (CMp3Info::MP3_HAS_FRAMES | CMp3Info::MP3_HAS_TAG),
                "the full file loads with frames and a tag");
  }
  FuzzRequire(info.Load(file.Path()), "Load of an existing .mp3 file returns true");
  CheckInvariants(info);
  CheckMatches(info, expected);
  return 0;
}
