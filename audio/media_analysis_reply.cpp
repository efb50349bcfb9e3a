/*
 * Writes and reads the line-based text that carries a decoded song's peaks and onsets from one
 * process to another. On the writing side, values become little-endian integers, then base64, and
 * leave through a callback in pieces. On the reading side, Feed gathers bytes, cuts them at
 * newlines and gives each line to TakeLine, which allows the lines only in a fixed order: header,
 * progress, then peaks and onsets or an error, then "end". The flags for what has been seen hold
 * that order, and a single refused line voids the reply for good. Both sides share the constants
 * and byte helpers, so a format change has to touch both.
 */
#include "audio/media_analysis_reply.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kFirstLine[] = "versetta-analysis 1";
constexpr char kLastLine[] = "end";
// Any line but the two blocks is short; a block's line is bounded by its count.
constexpr qsizetype kLongestShortLine = 4096;
// Base64 turns every started three bytes into four characters, and a slice takes four bytes. With
// 10 ms slices a full day is 8640001 slices, 34560004 bytes and so 46080008 characters; the 64
// more leave room for the key and the numbers.
constexpr qsizetype kLongestBlockLine = (CMediaAnalysisReply::kMostSlices * 4 + 2) / 3 * 4 + 64;

// Scaling by 32767 on both sides of zero makes -1.0 become -32767, so -32768 is never written, and
// TakePeaks refuses it.
std::int16_t ToSample(float value) {
  const float clamped = std::clamp(value, -1.0F, 1.0F);
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0F));
}

void PutLe16(QByteArray& out, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  out += static_cast<char>(bits & 0xFF);
  out += static_cast<char>(bits >> 8);
}

void PutLe32(QByteArray& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::int16_t GetLe16(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  // Read through unsigned char, since a plain char of 0x80 or more could be negative and its sign
  // bits would spill into the other byte.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::uint32_t GetLe32(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// A whole number from 0 to `most`, digits only.
std::optional<std::int64_t> Count(const QByteArray& field, std::int64_t most) {
  // Eighteen digits always fit in 64 bits, so the conversion below cannot overflow. The digit
  // check also keeps out the signs and spaces that toLongLong would accept.
  if (field.isEmpty() || field.size() > 18) return std::nullopt;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const std::int64_t value = field.toLongLong();
  if (value > most) return std::nullopt;
  return value;
}

std::optional<QByteArray> Block(const QByteArray& field, qsizetype expectedBytes) {
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(field, QByteArray::AbortOnBase64DecodingErrors);
  // The size must match the count announced on the line, which lets the callers index the data
  // without further checks. A count of 0 goes with an empty field.
  if (!decoded || decoded.decoded.size() != expectedBytes) return std::nullopt;
  return decoded.decoded;
}

}  // namespace

QByteArray CMediaAnalysisReply::FirstLine() { return QByteArray(kFirstLine) + '\n'; }

QByteArray CMediaAnalysisReply::ProgressLine(std::int64_t decodedMs, std::int64_t lengthMs) {
  return "progress " + QByteArray::number(std::max<std::int64_t>(0, decodedMs)) + ' ' +
         QByteArray::number(std::max<std::int64_t>(0, lengthMs)) + '\n';
}

QByteArray CMediaAnalysisReply::ResultLines(const CWaveformPeaks& peaks,
                                            const std::vector<std::int64_t>& onsetsMs) {
  QByteArray lines;
  WriteResult(peaks, onsetsMs, [&lines](const QByteArray& piece) {
    lines += piece;
    return true;
  });
  return lines;
}

bool CMediaAnalysisReply::WriteResult(const CWaveformPeaks& peaks,
                                      const std::vector<std::int64_t>& onsetsMs,
                                      const std::function<bool(const QByteArray&)>& write) {
  const std::vector<CWaveformPeaks::Peak>& finest = peaks.Finest();
  // This piece ends in a space and no newline: the base64 pieces continue the same line, and the
  // newline that closes it comes at the front of the onsets piece.
  if (!write("peaks " + QByteArray::number(peaks.DurationMs()) + ' ' +
             QByteArray::number(static_cast<qulonglong>(finest.size())) + ' ')) {
    return false;
  }
  // Three slices are twelve bytes, sixteen in base64: pieces of a multiple of three slices
  // join into one block without padding in between.
  constexpr std::size_t kSlicesPerPiece = 3 * 4096;
  // Reused for each piece. A full one holds 12288 slices, 49152 bytes, which become 65536
  // characters; only the last piece can end in padding.
  QByteArray samples;
  for (std::size_t first = 0; first < finest.size(); first += kSlicesPerPiece) {
    const std::size_t last = std::min(finest.size(), first + kSlicesPerPiece);
    samples.clear();
    for (std::size_t i = first; i < last; ++i) {
      PutLe16(samples, ToSample(finest[i].low));
      PutLe16(samples, ToSample(finest[i].high));
    }
    if (!write(samples.toBase64())) return false;
  }
  QByteArray times;
  times.reserve(static_cast<qsizetype>(onsetsMs.size() * 4));
  for (const std::int64_t ms : onsetsMs) {
    // The reader refuses the whole reply for one onset past the duration, so a late one is pulled
    // back to the end here.
    PutLe32(times, static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, peaks.DurationMs())));
  }
  return write("\nonsets " + QByteArray::number(static_cast<qulonglong>(onsetsMs.size())) + ' ' +
               times.toBase64() + '\n' + kLastLine + '\n');
}

QByteArray CMediaAnalysisReply::ErrorLines(const std::string& error) {
  // Percent-encoding leaves no space or newline in the text, so it stays one field on one line. An
  // empty error becomes "?", because the reader tells that an error came by its text not being
  // empty.
  return "error " +
         QByteArray::fromStdString(error.empty() ? std::string("?") : error).toPercentEncoding() +
         '\n' + kLastLine + '\n';
}

std::optional<double> CMediaAnalysisReply::Fraction() const {
  if (m_nLengthMs <= 0) return std::nullopt;
  // The length and the decoded time are reported separately, so the quotient may pass 1 and is cut
  // there.
  return std::clamp(static_cast<double>(m_nDecodedMs) / static_cast<double>(m_nLengthMs), 0.0, 1.0);
}

bool CMediaAnalysisReply::Feed(const QByteArray& bytes) {
  if (m_bBroken) return false;
  m_pending += bytes;
  qsizetype start = 0;
  while (!m_bBroken) {
    const qsizetype end = m_pending.indexOf('\n', start);
    if (end < 0) break;
    m_bBroken = !TakeLine(m_pending.mid(start, end - start));
    start = end + 1;
  }
  // Lines already taken are dropped in one go; what stays is the start of a line whose newline has
  // not arrived yet.
  m_pending.remove(0, start);
  // A line is bounded however it is cut into pieces.
  if (m_pending.size() > kLongestBlockLine) m_bBroken = true;
  if (m_bBroken) {
    // A reply that was complete is no longer so if another line follows its "end".
    m_pending.clear();
    m_bComplete = false;
  }
  return !m_bBroken;
}

bool CMediaAnalysisReply::TakeLine(const QByteArray& line) {
  if (m_bComplete) return false;
  if (!m_bHeaderSeen) {
    m_bHeaderSeen = line == kFirstLine;
    return m_bHeaderSeen;
  }
  if (line == kLastLine) {
    // An end with neither an error nor the whole result is no reply.
    m_bComplete = !m_strError.isEmpty() || (m_bResultSeen && m_bOnsetsSeen);
    return m_bComplete;
  }
  const QList<QByteArray> fields = line.split(' ');
  const QByteArray& key = fields.first();
  // Checked before any decoding, so that only the two block lines may use the large limit Feed
  // allows.
  if (key != "peaks" && key != "onsets" && line.size() > kLongestShortLine) return false;
  // Once the result or an error has come, only the rest of it may follow.
  if (key == "progress") {
    if (m_bResultSeen || !m_strError.isEmpty() || fields.size() != 3) return false;
    const std::optional<std::int64_t> decoded = Count(fields[1], kLongestMs);
    const std::optional<std::int64_t> length = Count(fields[2], kLongestMs);
    if (!decoded || !length) return false;
    m_nDecodedMs = *decoded;
    m_nLengthMs = *length;
    ++m_nProgressLines;
    return true;
  }
  if (key == "error") {
    if (m_bResultSeen || !m_strError.isEmpty() || fields.size() != 2) return false;
    m_strError = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1]));
    if (m_strError.isEmpty()) m_strError = QStringLiteral("?");
    return true;
  }
  if (key == "peaks") return !m_bResultSeen && m_strError.isEmpty() && TakePeaks(fields);
  if (key == "onsets") return m_bResultSeen && !m_bOnsetsSeen && TakeOnsets(fields);
  return false;
}

bool CMediaAnalysisReply::TakePeaks(const QList<QByteArray>& fields) {
  if (fields.size() != 4) return false;
  const std::optional<std::int64_t> duration = Count(fields[1], kLongestMs);
  const std::optional<std::int64_t> count = Count(fields[2], kMostSlices);
  if (!duration || !count) return false;
  // One slice per started 10 ms of the song, no more and no fewer.
  const std::int64_t slices = (*duration + CWaveformPeaks::kSliceMs - 1) / CWaveformPeaks::kSliceMs;
  if (*count < slices || *count > slices + 1) return false;
  const std::optional<QByteArray> data = Block(fields[3], static_cast<qsizetype>(*count * 4));
  if (!data) return false;
  std::vector<CWaveformPeaks::Peak> finest(static_cast<std::size_t>(*count));
  for (std::size_t i = 0; i < finest.size(); ++i) {
    const char* at = data->constData() + i * 4;
    const std::int16_t low = GetLe16(at);
    const std::int16_t high = GetLe16(at + 2);
    if (low > high || low < -32767) return false;
    finest[i] = {low / 32767.0F, high / 32767.0F};
  }
  // Members change only after every slice has passed, so a refused line leaves no partial peaks
  // behind.
  m_finest = std::move(finest);
  m_nDurationMs = *duration;
  m_bResultSeen = true;
  return true;
}

bool CMediaAnalysisReply::TakeOnsets(const QList<QByteArray>& fields) {
  if (fields.size() != 3) return false;
  const std::optional<std::int64_t> count = Count(fields[1], kMostOnsets);
  if (!count) return false;
  const std::optional<QByteArray> data = Block(fields[2], static_cast<qsizetype>(*count * 4));
  if (!data) return false;
  std::vector<std::int64_t> onsets(static_cast<std::size_t>(*count));
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    onsets[i] = GetLe32(data->constData() + i * 4);
    // The duration is known here because TakeLine accepts onsets only after peaks. Values are read
    // as unsigned, so only the upper end needs a check; an onset exactly at the end passes.
    if (onsets[i] > m_nDurationMs) return false;
  }
  m_onsetsMs = std::move(onsets);
  m_bOnsetsSeen = true;
  return true;
}
