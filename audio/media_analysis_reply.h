#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/waveform_peaks.h"

// The probe's reply when it decodes a song to its outline, written on its standard output as
// the decode goes: a first line naming the format, a "progress DECODED LENGTH" line (in
// milliseconds) every so often, and at the end either the peaks and the onsets or an error,
// then "end". The peaks come as the finest level only, two 16-bit samples (low, high) per
// slice, and the onsets as 32-bit milliseconds, each block base64 on one line.
//
// The window reads it as it arrives and trusts none of it: a line too long, a count that does
// not match its data, a peak out of order or an onset past the song's end makes the whole
// reply void.
class CMediaAnalysisReply {
 public:
  // A day of song: far longer than anything sung, still only some 35 MB of peaks.
  static constexpr std::int64_t kLongestMs = 24LL * 3600 * 1000;
  static constexpr std::int64_t kMostSlices = kLongestMs / CWaveformPeaks::kSliceMs + 1;
  // More onsets than slices cannot be.
  static constexpr std::int64_t kMostOnsets = kMostSlices;

  // The writer's side.
  static QByteArray FirstLine();
  static QByteArray ProgressLine(std::int64_t decodedMs, std::int64_t lengthMs);
  static QByteArray ResultLines(const CWaveformPeaks& peaks,
                                const std::vector<std::int64_t>& onsetsMs);
  // The same, handed to `write` piece by piece, so that an hour's peaks never stand in memory
  // a second time as text. Stops at the first piece `write` fails.
  static bool WriteResult(const CWaveformPeaks& peaks, const std::vector<std::int64_t>& onsetsMs,
                          const std::function<bool(const QByteArray&)>& write);
  static QByteArray ErrorLines(const std::string& error);

  // The reader's side: takes the reply piece by piece as it arrives. False once the reply is
  // not one of this format; it stays false.
  bool Feed(const QByteArray& bytes);
  bool IsBroken() const { return m_bBroken; }
  // True once "end" has come after a result or an error.
  bool IsComplete() const { return m_bComplete; }
  // Counts the progress lines read so far, so a reader sees that the decode still moves.
  int ProgressCount() const { return m_nProgressLines; }
  // The last progress, as a fraction of the length; nothing while no length is known.
  std::optional<double> Fraction() const;

  // Filled once complete.
  const QString& Error() const { return m_strError; }
  const std::vector<CWaveformPeaks::Peak>& Finest() const { return m_finest; }
  // Hands the peaks over without a copy; Finest() is empty afterwards.
  std::vector<CWaveformPeaks::Peak> TakeFinest() { return std::move(m_finest); }
  std::int64_t DurationMs() const { return m_nDurationMs; }
  const std::vector<std::int64_t>& OnsetsMs() const { return m_onsetsMs; }

 private:
  bool TakeLine(const QByteArray& line);
  bool TakePeaks(const QList<QByteArray>& fields);
  bool TakeOnsets(const QList<QByteArray>& fields);

  QByteArray m_pending;
  bool m_bBroken = false;
  bool m_bHeaderSeen = false;
  bool m_bResultSeen = false;
  bool m_bOnsetsSeen = false;
  bool m_bComplete = false;
  int m_nProgressLines = 0;
  std::int64_t m_nDecodedMs = 0;
  std::int64_t m_nLengthMs = 0;
  QString m_strError;
  std::vector<CWaveformPeaks::Peak> m_finest;
  std::int64_t m_nDurationMs = 0;
  std::vector<std::int64_t> m_onsetsMs;
};
