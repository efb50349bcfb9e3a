#pragma once

#include "audio/gst_element_filter.h"
#include "audio/media_device.h"
#include "audio/media_length_cache.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMediaFileError;

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstQuery GstQuery;
typedef struct _GstMessage GstMessage;
typedef struct _GError GError;

// A MediaDevice on GStreamer's playbin, audio only. The sink is VERSETTA_AUDIO_SINK, read as a
// bin description ("fakesink sync=true"), or autoaudiosink. Every call runs on the caller's
// thread and reads the pipeline's bus itself, so no main loop is needed; StartOpen and PollOpen
// read it without waiting, so that a caller's event loop can go on while the medium prerolls. It
// plays the one local file it is given and nothing else: no playlist, no network. Error texts name
// the file.
class CGstMediaDevice : public MediaDevice {
 public:
  static constexpr int kDefaultOpenTimeoutMs = 10000;

  // `strAudioSink` replaces the sink description in force, where a device must stay silent;
  // `measureLength` finds the length of a file whose stream does not tell it.
  explicit CGstMediaDevice(int nOpenTimeoutMs = kDefaultOpenTimeoutMs,
                           std::string strAudioSink = std::string(),
                           CMediaLengthCache::Measure measureLength = &MeasureLengthByParsing);
  ~CGstMediaDevice() override;
  CGstMediaDevice(const CGstMediaDevice&) = delete;
  CGstMediaDevice& operator=(const CGstMediaDevice&) = delete;

  Result Open(const std::string& path) override;
  void StartOpen(const std::string& path) override;
  std::optional<Result> PollOpen() override;
  // Starts reading the length of `path` in the background, in case its stream does not tell it.
  void Prepare(const std::string& path) override;
  std::uint32_t Status(StatusItem item) override;
  Result PlayFromTo(std::uint32_t from, std::uint32_t to) override;
  Result SeekPaused(std::uint32_t from, std::uint32_t to) override;
  Result Resume() override;
  void Pause() override;
  void Close() override;
  Result SetRate(double rate) override;
  double Rate() const override { return m_dRate; }
  bool UsesSilentSink() const override { return m_bSilentSink; }
  // A latency query of the pipeline: the least latency of the path to the sink.
  std::optional<std::uint32_t> OutputLatencyMs() override;

  bool IsOpen() const { return m_pPipeline != nullptr; }

  // The sink description in force: VERSETTA_AUDIO_SINK when it is set and not empty.
  static std::string AudioSinkDescription();

  // The length of `path` in milliseconds as its header tells it, or else as the sum of its
  // frames, read without decoding; 0 when neither can be had by `deadline` or once `stop` is
  // set. Safe on any thread.
  static std::uint32_t MeasureLengthByParsing(const std::string& path,
                                              CMediaLengthCache::Clock::time_point deadline,
                                              const std::atomic<bool>& stop);

 private:
  // Everything up to the preroll; a result only when the open failed already.
  std::optional<Result> BeginOpen(const std::string& path);
  // The rest of the open begun by BeginOpen: waits for it when `wait` is set, else returns
  // nothing while it goes on.
  std::optional<Result> StepOpen(bool wait);
  // An open that failed leaves nothing open.
  Result FailOpen(std::string text);
  Result FailOpen(const CMediaFileError& error);
  // What an error GStreamer posted means for the file, with what the open learnt on the way.
  CMediaFileError ErrorOfFile(const GError* error) const;
  CMediaFileError ErrorOfMessage(GstMessage* message) const;
  // Remembers a plugin the pipeline found missing; false for any other message.
  bool NoteMissingPlugin(GstMessage* message);
  // Handles what the pipeline has posted since the last call: the end of the stream, errors
  // and a lost clock. Returns the first error, if there was one.
  std::optional<CMediaFileError> DrainBus();
  CMediaFileError ErrorAfterFailedChange();
  // A flushing seek to `from` at the rate in force, up to m_nStop.
  bool SeekFrom(std::uint32_t from);

  int m_nOpenTimeoutMs;
  std::string m_strAudioSink;
  CMediaLengthCache m_lengths;
  std::string m_strPath;  // the file opened last, for the error texts
  // Keeps out of the pipeline whatever would read beyond the file.
  CGstElementFilter m_filter;
  std::vector<std::string> m_vecMissingPlugins;  // as GStreamer describes them
  GstElement* m_pPipeline = nullptr;
  GstBus* m_pBus = nullptr;
  GstElement* m_pPositionSink = nullptr;  // the element that renders the audio
  GstQuery* m_pPositionQuery = nullptr;   // asked again on every poll
  std::uint32_t m_nLength = 0;
  std::uint32_t m_nStop = 0;  // where the current play ends; the position at the end
  std::uint32_t m_nLastPosition = 0;
  bool m_bAtEnd = false;
  bool m_bAtPreroll = false;  // opened and not yet played, paused or moved
  bool m_bSilentSink = false;
  double m_dRate = 1.0;
  // The open under way: begun, prerolled yet, and given up at the deadline.
  bool m_bOpening = false;
  bool m_bPrerolled = false;
  std::chrono::steady_clock::time_point m_openDeadline;
  std::optional<Result> m_startFailure;
};
