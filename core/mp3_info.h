#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// What an MP3 file says about itself: the MPEG audio frame headers, walked from the start of
// the file, and the ID3v1 tag in its last 128 bytes. Plain code: no window, no media framework.
class CMp3Info {
 public:
  static constexpr std::uint32_t MP3_HAS_TAG = 0x1;
  static constexpr std::uint32_t MP3_HAS_FRAMES = 0x2;

  explicit CMp3Info(const std::string& path = std::string());
  virtual ~CMp3Info() = default;

  // False only when a path ending in exactly ".mp3" cannot be opened; any other path is
  // accepted without touching the file.
  bool Load(const std::string& path);
  void Reset();

  std::string GetArtist() const { return m_strTagArtist; }
  std::string GetTitle() const { return m_strTagTitle; }
  std::string GetAlbum() const { return m_strTagAlbum; }

  std::string m_strPath;
  std::uint32_t m_dwFlags = 0;
  std::string m_strTagArtist;
  std::string m_strTagTitle;
  std::string m_strTagAlbum;
  std::string m_strTagComment;
  std::string m_strTagYear;
  int m_nTagTrack = 0;
  int m_nTagGenre = 255;
  unsigned int m_nFrameCount = 0;
  int m_nDuration = 0;
  int m_nVersion = 0;
  int m_nLayer = 0;
  int m_nProtection = 0;
  unsigned int m_nAvgBitrate = 0;
  int m_nSampleRate = 0;
  int m_nChannelMode = 0;
  int m_nEmphasis = 0;
  int m_nCopyright = 0;
  int m_nOriginal = 0;

 private:
  void WalkFrames(std::istream& file);
  void ReadTag(std::istream& file);
};

// The flags also at namespace scope, so that callers can test Load's result without the class.
inline constexpr std::uint32_t MP3_HAS_TAG = CMp3Info::MP3_HAS_TAG;
inline constexpr std::uint32_t MP3_HAS_FRAMES = CMp3Info::MP3_HAS_FRAMES;
