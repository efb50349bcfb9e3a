#pragma once

#include "audio/media_device.h"
#include "audio/media_length_cache.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstQuery GstQuery;

// A MediaDevice on GStreamer's playbin, audio only. The sink is VERSETTA_AUDIO_SINK, read as a
// bin description ("fakesink sync=true"), or autoaudiosink. Every call runs on the caller's
// thread and reads the pipeline's bus itself, so no main loop is needed.
class CGstMediaDevice : public MediaDevice {
 public:
  static constexpr int kDefaultOpenTimeoutMs = 10000;

  // `measureLength` finds the length of a file whose stream does not tell it.
  explicit CGstMediaDevice(int nOpenTimeoutMs = kDefaultOpenTimeoutMs,
                           CMediaLengthCache::Measure measureLength = &MeasureLengthByParsing);
  ~CGstMediaDevice() override;
  CGstMediaDevice(const CGstMediaDevice&) = delete;
  CGstMediaDevice& operator=(const CGstMediaDevice&) = delete;

  OpenResult Open(const std::string& path) override;
  // Starts reading the length of `path` in the background, in case its stream does not tell it.
  void Prepare(const std::string& path) override;
  void SetTimeFormatMilliseconds() override {}
  std::uint32_t Status(StatusItem item) override;
  int PlayFromTo(std::uint32_t from, std::uint32_t to) override;
  int Resume() override;
  void Pause() override;
  void Close() override;
  std::optional<std::string> ErrorText(int nError) const override;
  bool UsesSilentSink() const override { return m_bSilentSink; }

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
  int RecordError(std::string text);
  OpenResult FailOpen(std::string text);
  // Handles what the pipeline has posted since the last call: the end of the stream, errors
  // and a lost clock. Returns the text of the first error, if there was one.
  std::optional<std::string> DrainBus();
  std::string ErrorAfterFailedChange(const char* fallback);

  int m_nOpenTimeoutMs;
  CMediaLengthCache m_lengths;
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

  std::map<int, std::string> m_mapErrors;
  int m_nNextError = 1;
};
