// versetta-probe -- FILE: examines one audio file for the editor and writes its report on the
// standard output. The editor starts it for every audio file before opening the file itself,
// under a time and memory limit, so a file that crashes a library crashes only this process.
//
// versetta-probe --write-lyrics -- FILE: puts the lyrics that come on the standard input (in the
// report's own form) into FILE, a copy the editor made of the audio file, and then examines the
// copy as above. The report says whether the write went through; the editor puts the copy in
// place of the file only then.
//
// versetta-probe --analyse -- FILE: decodes the file to its outline (peaks and onsets) and
// writes it, with progress lines while it decodes, for the window's waveform.
#include <cstdio>
#include <cstring>

#include "audio/embedded_lyrics_tags.h"
#include "audio/media_analyser.h"
#include "audio/media_analysis_reply.h"
#include "audio/media_probe.h"

namespace {

// The lyrics' limits, percent-encoded three bytes to one, with room for the keys.
constexpr std::size_t kLargestRequest = 4 * CEmbeddedLyricsTags::kMostBytes + (1u << 20);

bool ReadRequest(QByteArray* request) {
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    request->append(buffer, static_cast<qsizetype>(got));
    if (static_cast<std::size_t>(request->size()) > kLargestRequest) return false;
  }
  return std::ferror(stdin) == 0;
}

bool WriteAll(const QByteArray& bytes) {
  return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
             static_cast<std::size_t>(bytes.size()) &&
         std::fflush(stdout) == 0;
}

int Analyse(const std::string& path) {
  if (!WriteAll(CMediaAnalysisReply::FirstLine())) return 1;
  bool written = true;
  const CMediaAnalyser::SResult result =
      CMediaAnalyser::Analyse(path, [&](std::int64_t decoded, std::int64_t length) {
        written = written && WriteAll(CMediaAnalysisReply::ProgressLine(decoded, length));
      });
  if (!written) return 1;
  const bool ended = result.Succeeded()
                         ? CMediaAnalysisReply::WriteResult(result.peaks, result.onsetsMs, WriteAll)
                         : WriteAll(CMediaAnalysisReply::ErrorLines(result.strError));
  return ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool write = argc == 4 && std::strcmp(argv[1], "--write-lyrics") == 0;
  const bool analyse = argc == 4 && std::strcmp(argv[1], "--analyse") == 0;
  if (!(argc == 3 || write || analyse) || std::strcmp(argv[argc - 2], "--") != 0) {
    std::fputs("usage: versetta-probe [--write-lyrics | --analyse] -- PERCENT-ENCODED-FILE\n",
               stderr);
    return 2;
  }
  // The file name comes percent-encoded, so that any bytes it holds arrive as they are.
  const std::string path = QByteArray::fromPercentEncoding(argv[argc - 1]).toStdString();
  if (analyse) return Analyse(path);
  CEmbeddedLyricsTags::EWriteFailure failure = CEmbeddedLyricsTags::EWriteFailure::None;
  if (write) {
    QByteArray request;
    const std::optional<CMediaProbeReport> lyrics =
        ReadRequest(&request) ? CMediaProbeReport::Parse(request) : std::nullopt;
    if (!lyrics) {
      std::fputs("versetta-probe: no whole lyrics on the standard input\n", stderr);
      return 2;
    }
    failure = CEmbeddedLyricsTags::Write(path, lyrics->lyrics);
  }
  CMediaProbeReport report = CMediaProbe::Examine(path);
  report.writeFailure = failure;
  const QByteArray reply = report.Serialize();
  const bool written = std::fwrite(reply.constData(), 1, static_cast<std::size_t>(reply.size()),
                                   stdout) == static_cast<std::size_t>(reply.size());
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
