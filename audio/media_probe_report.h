#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

#include "audio/audio_tag_reader.h"

// What the probe process found out about an audio file, and the reply it writes on its
// standard output: a first line naming the format, one "key value" line per finding (the
// value percent-encoded UTF-8, so that it holds no line break), and "end". A reader skips keys
// it does not know, so later findings can be added; a reply without its end is no reply.
class CMediaProbeReport {
 public:
  // Playback's words when the file did not open (UTF-8); empty when it prerolled.
  std::string strOpenError;
  std::uint32_t nLengthMs = 0;
  CAudioTagReader::EFailure tagFailure = CAudioTagReader::EFailure::None;
  CAudioTagReader::STags tags;
  // The lyrics in the file's tags; with bLyricsTooLong there are more than the probe reads.
  EmbeddedLyrics lyrics;
  bool bLyricsTooLong = false;
  // What became of a write of lyrics into the file (versetta-probe --write-lyrics).
  CEmbeddedLyricsTags::EWriteFailure writeFailure = CEmbeddedLyricsTags::EWriteFailure::None;

  QByteArray Serialize() const;
  // Nothing when `reply` is not a whole reply of this format, or when its lyrics go past the
  // limits of CEmbeddedLyricsTags.
  static std::optional<CMediaProbeReport> Parse(const QByteArray& reply);
};
