#include "audio/media_probe.h"

#include "audio/gst_media_device.h"
#include "text/file_name_codec.h"

CMediaProbeReport CMediaProbe::Examine(const std::string& path) {
  CMediaProbeReport report;
  {
    // A sink that makes no sound and takes no sound device; the elements before it are
    // playback's own.
    CGstMediaDevice device(CGstMediaDevice::kDefaultOpenTimeoutMs, "fakesink");
    const MediaDevice::Result opened = device.Open(path);
    if (opened.Succeeded()) {
      report.nLengthMs = device.Status(MediaDevice::StatusItem::Length);
    } else {
      report.strOpenError = opened.strError.empty() ? std::string("?") : opened.strError;
    }
    device.Close();
  }
  const CAudioTagReader::SResult read =
      CAudioTagReader::Read(DecodeFileName(QByteArray::fromStdString(path)));
  report.tagFailure = read.failure;
  report.tags = read.tags;
  report.lyrics = read.lyrics.lyrics;
  report.bLyricsTooLong = read.lyrics.bTooLong;
  return report;
}
