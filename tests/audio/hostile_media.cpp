/*
 * Builds damaged media as byte strings in memory and writes such strings to disk. The two builders
 * touch no file: a test passes their result to the writer, then hands the path to whatever reads
 * audio. The integer helpers fix the byte order, big-endian for MP4 sizes and little-endian for
 * the APE footer.
 */
#include "tests/audio/hostile_media.h"

#include <cstdint>
#include <fstream>

namespace {

void AppendBigEndian32(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

void AppendLittleEndian32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift <= 24; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string DeeplyNestedMp4(int depth) {
  constexpr std::uint32_t kHeader = 8;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(depth) * kHeader);
  for (int level = 0; level < depth; ++level) {
    // An atom's size counts its own header and all it holds, so it shrinks by 8 a level: depth 3
    // gives 24, 16, 8.
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(depth - level) * kHeader);
    bytes += "moov";
  }
  return bytes;
}

std::string Mp3WithBogusApeFooter() {
  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame.
  std::string frame("\xFF\xFB\x90\x64", 4);
  frame.resize(417, '\0');
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += frame;
  bytes += "APETAGEX";
  AppendLittleEndian32(bytes, 2000);         // version
  AppendLittleEndian32(bytes, 0xFFFFFFF0u);  // tag size, footer included
  AppendLittleEndian32(bytes, 1);            // items
  AppendLittleEndian32(bytes, 0);            // flags
  bytes.append(8, '\0');
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors still held in the buffer; a failed open or write also ends as
  // false.
  return static_cast<bool>(file.flush());
}
