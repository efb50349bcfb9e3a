#include "core/mp3_info.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <string_view>
#include <system_error>

#include "core/mbcs.h"
#include "core/mp3_sync_reader.h"

namespace {

constexpr std::size_t kHeaderSize = CMp3SyncReader::kHeaderSize;
constexpr std::size_t kTagSize = 128;

// kbit/s by bitrate index 0 (free format) to 14; index 15 is not a bitrate.
using BitrateRow = std::array<std::int32_t, 15>;
constexpr std::array<BitrateRow, 3> kMpeg1Bitrates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
}};
constexpr BitrateRow kMpeg2Layer1Bitrates = {0,   32,  48,  56,  64,  80,  96, 112,
                                             128, 144, 160, 176, 192, 224, 256};
constexpr BitrateRow kMpeg2Layer23Bitrates = {0,  8,  16, 24,  32,  40,  48, 56,
                                              64, 80, 96, 112, 128, 144, 160};
constexpr std::int32_t kInvalidBitrate = -1;

// Hz by version (0 reserved, 1 MPEG-2.5, 2 MPEG-2, 3 MPEG-1) and sample-rate index 0 to 2.
constexpr std::array<std::array<std::int32_t, 3>, 4> kSampleRates = {{
    {0, 0, 0},
    {11025, 12000, 8000},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
}};
constexpr std::int32_t kLowestSampleRate = 8000;

// The header's version and layer bits, in the numbering the fields use.
constexpr std::array<int, 4> kVersionByBits = {1, 0, 2, 3};
constexpr std::array<int, 4> kLayerByBits = {0, 3, 2, 1};

// The largest frame-length product must stay inside 32 bits; index 15 gives -1, whose product
// is small.
constexpr std::int32_t kHighestBitrate = kMpeg1Bitrates[0].back();
static_assert(std::int64_t{144000} * kHighestBitrate <= std::numeric_limits<std::int32_t>::max());
static_assert(std::int64_t{12000} * kHighestBitrate / kLowestSampleRate + 1 <=
              std::numeric_limits<std::int32_t>::max() / 4);

std::int32_t LookUpBitrate(int version, int layer, std::uint32_t index) {
  if (index >= std::tuple_size_v<BitrateRow>) {
    return kInvalidBitrate;
  }
  if (version == 3) {
    return kMpeg1Bitrates[static_cast<std::size_t>(layer - 1)][index];
  }
  return layer == 1 ? kMpeg2Layer1Bitrates[index] : kMpeg2Layer23Bitrates[index];
}

// Layer I counts in four-byte slots. Every other layer uses 144000 whatever the version, so
// for MPEG-2 and MPEG-2.5 Layer III the length spans two frames and the walk lands on every
// second one, which it then counts with twice the playing time.
std::int32_t FrameLength(int layer, std::int32_t bitrate, std::int32_t sampleRate,
                         std::int32_t padding) {
  if (layer == 1) {
    return (12000 * bitrate / sampleRate + padding) * 4;
  }
  return 144000 * bitrate / sampleRate + padding;
}

// Field text ends at the first zero byte inside the field.
std::string FieldText(const char* field, std::size_t size) {
  return std::string(field, std::find(field, field + size, '\0'));
}

std::string TrimmedFieldText(const char* field, std::size_t size) {
  return std::string(mbcs::TrimRight(FieldText(field, size)));
}

int SecondsToInt(double seconds) {
  // Out of range, the conversion would be undefined; a file that long does not exist anyway.
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  if (!(seconds < kMax)) {
    return std::isnan(seconds) ? 0 : std::numeric_limits<int>::max();
  }
  if (seconds <= kMin) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(seconds);
}

}  // namespace

CMp3Info::CMp3Info(const std::string& path) {
  Reset();
  if (!path.empty()) {
    Load(path);
  }
}

void CMp3Info::Reset() {
  m_strPath.clear();
  m_dwFlags = 0;
  m_strTagArtist.clear();
  m_strTagTitle.clear();
  m_strTagAlbum.clear();
  m_strTagComment.clear();
  m_strTagYear.clear();
  m_nTagTrack = 0;
  m_nTagGenre = 255;
  m_nFrameCount = 0;
  m_nDuration = 0;
  m_nVersion = 0;
  m_nLayer = 0;
  m_nProtection = 0;
  m_nAvgBitrate = 0;
  m_nSampleRate = 0;
  m_nChannelMode = 0;
  m_nEmphasis = 0;
  m_nCopyright = 0;
  m_nOriginal = 0;
}

bool CMp3Info::Load(const std::string& path) {
  Reset();
  // Other kinds of media are played without a look inside; the test is case-sensitive.
  if (!std::string_view(path).ends_with(".mp3")) {
    m_strPath = path;
    return true;
  }
  // A folder opens as a stream here but can never be read.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    return false;
  }
  WalkFrames(file);
  ReadTag(file);
  m_strPath = path;
  return true;
}

void CMp3Info::WalkFrames(std::istream& file) {
  CMp3SyncReader reader(file);
  // 64-bit counts: a frame can be as short as its header, so a large file could wrap 32 bits.
  std::uint64_t frames = 0;
  std::uint64_t bitrateSum = 0;
  double seconds = 0.0;
  std::int32_t bitrate = 0;
  std::uint32_t header = 0;
  bool found = reader.FindFrameSync(header, 0);
  while (found) {
    // The first frame decides how every later header is read.
    if (frames == 0) {
      m_nVersion = kVersionByBits[(header >> 19) & 0x3];
      m_nLayer = kLayerByBits[(header >> 17) & 0x3];
      m_nProtection = static_cast<int>((header >> 16) & 0x1);
    }
    // With a reserved layer no bitrate can be read, so the last one stands.
    if (m_nLayer > 0) {
      bitrate = LookUpBitrate(m_nVersion, m_nLayer, (header >> 12) & 0xF);
    }
    if (bitrate > 0) {
      bitrateSum += static_cast<std::uint64_t>(bitrate);
    }
    const std::uint32_t rateIndex = (header >> 10) & 0x3;
    if (rateIndex < 3 && m_nVersion > 0) {
      m_nSampleRate = kSampleRates[static_cast<std::size_t>(m_nVersion)][rateIndex];
    }
    if (m_nSampleRate == 0) {
      break;
    }
    m_nChannelMode = static_cast<int>((header >> 6) & 0x3);
    m_nCopyright = static_cast<int>((header >> 3) & 0x1);
    m_nOriginal = static_cast<int>((header >> 2) & 0x1);
    m_nEmphasis = static_cast<int>(header & 0x3);

    const auto padding = static_cast<std::int32_t>((header >> 9) & 0x1);
    const std::int32_t length = FrameLength(m_nLayer, bitrate, m_nSampleRate, padding);
    ++frames;
    if (bitrate != 0) {
      seconds += length * 8.0 / (bitrate * 1000);
    }
    // The skip runs from just after this header to where the next frame should begin.
    found = reader.FindFrameSync(header, length - static_cast<std::int32_t>(kHeaderSize));
  }
  if (frames > 0) {
    m_dwFlags |= MP3_HAS_FRAMES;
    m_nFrameCount = static_cast<unsigned int>(
        std::min<std::uint64_t>(frames, std::numeric_limits<unsigned int>::max()));
    m_nAvgBitrate = static_cast<unsigned int>(bitrateSum / frames);
    m_nDuration = SecondsToInt(seconds);
  }
}

void CMp3Info::ReadTag(std::istream& file) {
  file.clear();
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (!file || size <= static_cast<std::streamoff>(kTagSize)) {
    return;
  }
  file.seekg(-static_cast<std::streamoff>(kTagSize), std::ios::end);
  std::array<char, kTagSize> tag{};
  file.read(tag.data(), static_cast<std::streamsize>(tag.size()));
  if (file.gcount() != static_cast<std::streamsize>(tag.size()) ||
      std::string_view(tag.data(), 3) != "TAG") {
    return;
  }
  const char* bytes = tag.data();
  m_strTagTitle = TrimmedFieldText(bytes + 3, 30);
  m_strTagArtist = TrimmedFieldText(bytes + 33, 30);
  m_strTagAlbum = TrimmedFieldText(bytes + 63, 30);
  m_strTagYear = FieldText(bytes + 93, 4);
  // ID3v1.1 gives up the comment's last two bytes for a zero and the track number.
  if (bytes[125] != 0) {
    m_strTagComment = TrimmedFieldText(bytes + 97, 30);
  } else {
    m_strTagComment = TrimmedFieldText(bytes + 97, 28);
    m_nTagTrack = static_cast<unsigned char>(bytes[126]);
    m_nTagGenre = static_cast<unsigned char>(bytes[127]);
  }
  m_dwFlags |= MP3_HAS_TAG;
}
