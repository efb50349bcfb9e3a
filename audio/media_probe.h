#pragma once

#include <string>

#include "audio/media_probe_report.h"

// What the probe process does with one audio file: opens it the way playback does, up to
// preroll (with the length read that a stream without one needs), and reads its tags. A file
// that makes GStreamer or TagLib crash takes the probe down with it, not the window.
class CMediaProbe {
 public:
  // `path` in native bytes.
  static CMediaProbeReport Examine(const std::string& path);
};
