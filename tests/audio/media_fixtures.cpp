/*
 * Makes media files for tests by two routes and measures the sound that comes out. GStreamer
 * pipelines run to their end inside RunGstPipeline, while MIDI and CDXA files are put together
 * byte by byte in strings and written in one go. Inner parts are built before their headers,
 * because the headers carry the sizes. ReadPcmWav goes the other way and walks the chunks of a WAV
 * file to get its length and peak.
 */
#include "tests/audio/media_fixtures.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// Writes seven bits a byte, highest group first, with the top bit set on all but the last byte.
// The loop works from the low end and inserts in front: 500 is 3 * 128 + 116, so 0x74 is stored
// first and 0x83 goes before it, giving 83 74. Zero still yields one byte.
void PutVariableLength(std::string& out, std::uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while ((value >>= 7) != 0) {
    bytes.insert(bytes.begin(), static_cast<char>((value & 0x7F) | 0x80));
  }
  out += bytes;
}

// Does no bounds check: the caller must know that `at + bytes` lies within `data`.
std::uint32_t ReadLittleEndian(const std::string& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    // Without the cast a byte of 0x80 or more could be sign-extended and overwrite the higher
    // bits.
    value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  }
  return value;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// Puts the two decimal digits in the two halves of a byte, so 59 becomes 0x59. It holds for 0 to
// 99.
int Bcd(int value) { return ((value / 10) << 4) | (value % 10); }

}  // namespace

bool RunGstPipeline(const std::string& description, std::string* error) {
  gst_init(nullptr, nullptr);
  GError* parseError = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
  // gst_parse_launch can report an error and still return a partly built pipeline, so both the
  // error and the element have to be released.
  if (parseError != nullptr) {
    *error = parseError->message;
    g_clear_error(&parseError);
    if (pipeline != nullptr) {
      gst_object_unref(pipeline);
    }
    return false;
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // Returns null when the minute runs out, so the code below checks `message` before it looks at
  // its type or unrefs it.
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  bool ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message == nullptr) {
    *error = "no end within a minute";
  } else if (!ok) {
    GError* streamError = nullptr;
    gst_message_parse_error(message, &streamError, nullptr);
    *error = streamError != nullptr ? streamError->message : "error";
    g_clear_error(&streamError);
  }
  if (message != nullptr) {
    gst_message_unref(message);
  }
  // An element must be back in the NULL state before its last reference goes; this runs after
  // success, error and timeout alike.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  return ok;
}

// Backslashes are escaped as well as quotes, or a path with a backslash would lose it when the
// description is parsed. The name a"b becomes "a\"b" with its outer quotes.
std::string GstQuoted(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '\\') {
      quoted.push_back('\\');
    }
    quoted.push_back(c);
  }
  return quoted + "\"";
}

bool WriteMidiFile(const std::string& path, int notes, int msPerNote) {
  // 500 ticks to a quarter note of 500,000 microseconds: one tick is one millisecond.
  std::string track;
  PutVariableLength(track, 0);
  track += "\xFF\x51\x03";
  PutBigEndian(track, 500000, 3);
  for (int i = 0; i < notes; ++i) {
    // Climbs twelve semitones from 60 to 71 and starts again, so the key stays in range however
    // many notes are asked for.
    const char key = static_cast<char>(60 + i % 12);
    // A delay of 0 starts each note the moment the one before ends, so 4 notes of 250 ms fill
    // exactly one second.
    PutVariableLength(track, 0);
    track += std::string{'\x90', key, '\x64'};
    PutVariableLength(track, static_cast<std::uint32_t>(msPerNote));
    track += std::string{'\x80', key, '\x00'};
  }
  PutVariableLength(track, 0);
  // The explicit length keeps the final zero byte, at which a plain literal would end.
  track += std::string("\xFF\x2F\x00", 3);

  std::string file = "MThd";
  PutBigEndian(file, 6, 4);
  PutBigEndian(file, 0, 2);  // format 0
  PutBigEndian(file, 1, 2);  // one track
  PutBigEndian(file, 500, 2);
  file += "MTrk";
  PutBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
  return WriteFile(path, file + track);
}

// Returns false for a source that is missing or empty, since both read as an empty string. The
// packets are copied as they are: the source must already consist of 2048-byte packets for each to
// get a sector of its own.
bool WriteCdxaFile(const std::string& mpegPath, const std::string& datPath) {
  std::ifstream in(mpegPath, std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (program.empty()) {
    return false;
  }
  // A video CD keeps whole packets in each sector; a packet split across a sector header
  // would reach the demuxer with the header inside it.
  constexpr std::size_t kPacket = 2048;    // what the program stream muxer writes
  constexpr std::size_t kUserData = 2324;  // mode 2, form 2
  std::string sectors;
  int sector = 0;
  for (std::size_t at = 0; at < program.size(); at += kPacket, ++sector) {
    sectors += std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 12);
    // Sector addresses begin at two seconds, with 75 sectors to a second: sector 0 is 00:02:00,
    // sector 75 is 00:03:00 and sector 4500 is 01:02:00.
    const int seconds = 2 + sector / 75;
    sectors.push_back(static_cast<char>(Bcd(seconds / 60)));
    sectors.push_back(static_cast<char>(Bcd(seconds % 60)));
    sectors.push_back(static_cast<char>(Bcd(sector % 75)));
    sectors.push_back('\x02');
    const std::string subheader("\x01\x01\x62\x0F", 4);  // form 2, real-time video
    sectors += subheader + subheader;
    std::string data = program.substr(at, kPacket);
    // Fills 2048 bytes up to 2324, and a short last packet too. With 12 bytes of sync, 4 of
    // address and mode, 8 of subheader and 4 at the end, each sector comes to 2352.
    data.resize(kUserData, '\0');
    sectors += data;
    sectors += std::string(4, '\0');  // no error detection code
  }
  std::string format;
  PutLittleEndian(format, 0, 4);
  PutLittleEndian(format, 0x1111, 2);
  format += "XA";
  format.push_back('\x01');
  format += std::string(7, '\0');

  std::string body = "CDXA";
  body += "fmt ";
  PutLittleEndian(body, static_cast<std::uint32_t>(format.size()), 4);
  body += format;
  body += "data";
  PutLittleEndian(body, static_cast<std::uint32_t>(sectors.size()), 4);
  body += sectors;
  std::string file = "RIFF";
  // The RIFF size leaves out its own eight bytes but counts the CDXA tag, which is why the tag is
  // part of `body`.
  PutLittleEndian(file, static_cast<std::uint32_t>(body.size()), 4);
  return WriteFile(datPath, file + body);
}

// bOk stays false unless a usable fmt chunk comes before the data chunk; a missing file, a foreign
// header or samples other than 16 bits give the default summary.
PcmWavSummary ReadPcmWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PcmWavSummary summary;
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
    return summary;
  }
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::size_t at = 12;
  while (at + 8 <= data.size()) {
    const std::string id = data.substr(at, 4);
    std::size_t size = ReadLittleEndian(data, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && body + 16 <= data.size()) {
      channels = ReadLittleEndian(data, body + 2, 2);
      rate = ReadLittleEndian(data, body + 4, 4);
      bits = ReadLittleEndian(data, body + 14, 2);
    } else if (id == "data") {
      // A size of 0 or one that runs past the file is replaced by the bytes that are there, so a
      // header whose size was never filled in can still be measured.
      if (size == 0 || body + size > data.size()) {
        size = data.size() - body;
      }
      if (channels == 0 || rate == 0 || bits != 16) {
        return summary;
      }
      // A frame is two bytes for each channel: 88,200 bytes of stereo are 22,050 frames, or 500 ms
      // at 44,100 Hz.
      const std::size_t frames = size / (2 * channels);
      summary.nDurationMs = static_cast<std::uint32_t>(frames * 1000 / rate);
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto sample = static_cast<std::int16_t>(ReadLittleEndian(data, body + i, 2));
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        summary.nPeak = std::max(summary.nPeak, std::abs(static_cast<int>(sample)));
      }
      summary.bOk = true;
      return summary;
    }
    // Chunks start at even offsets, so a body of 5 bytes is followed by one padding byte.
    at = body + size + (size & 1);
  }
  return summary;
}
