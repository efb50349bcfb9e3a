#include "audio/media_analyser.h"

#include <QCoreApplication>

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/gst_element_filter.h"
#include "audio/media_file_error.h"
#include "audio/onset_detector.h"

namespace {

// Works out the outline and the onsets on a thread of its own, beside the decoding: the
// streaming thread hands the samples over in batches, so that the two seldom wait for each
// other, and waits only when the worker has fallen far behind, which bounds the memory.
class CSampleWorker {
 public:
  static constexpr std::size_t kBatch = 16384;
  static constexpr std::size_t kMostPending = 262144;

  explicit CSampleWorker(int rate) : m_peaks(rate), m_detector(rate), m_thread([this] { Run(); }) {}
  ~CSampleWorker() { Finish(); }
  CSampleWorker(const CSampleWorker&) = delete;
  CSampleWorker& operator=(const CSampleWorker&) = delete;

  // Hands over `frames` mixed samples, which `fill` writes into the place given.
  template <class Fill>
  void Push(std::size_t frames, const Fill& fill) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_roomFreed.wait(lock, [this] { return m_pending.size() < kMostPending; });
    const std::size_t start = m_pending.size();
    m_pending.resize(start + frames);
    fill(m_pending.data() + start);
    if (m_pending.size() >= kBatch) m_work.notify_one();
  }

  // Once nothing more is pushed: waits until every sample is taken in.
  void Finish() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (m_bDone) return;
      m_bDone = true;
    }
    m_work.notify_one();
    m_thread.join();
    m_peaks.Finish();
  }

  CWaveformPeaks& Peaks() { return m_peaks; }
  const std::vector<std::int64_t>& OnsetsMs() const { return m_detector.OnsetsMs(); }

 private:
  void Run() {
    std::vector<float> batch;
    for (;;) {
      bool last = false;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_work.wait(lock, [this] { return m_bDone || m_pending.size() >= kBatch; });
        batch.swap(m_pending);
        last = m_bDone;
      }
      m_roomFreed.notify_one();
      m_peaks.Append(batch.data(), batch.size());
      m_detector.Append(batch.data(), batch.size());
      batch.clear();
      if (last) return;
    }
  }

  CWaveformPeaks m_peaks;
  COnsetDetector m_detector;
  std::mutex m_mutex;
  std::condition_variable m_work;
  std::condition_variable m_roomFreed;
  std::vector<float> m_pending;
  bool m_bDone = false;
  // Last, so that it starts once everything it uses is there.
  std::thread m_thread;
};

// What the streaming thread fills while the pipeline runs; the calling thread reads only the
// atomic count until the pipeline has stopped.
struct SDecodeState {
  // The caps the format was read from, held.
  GstCaps* pCaps = nullptr;
  GstAudioInfo info{};
  std::unique_ptr<CSampleWorker> worker;
  std::atomic<std::int64_t> nDecodedMs{0};
  std::atomic<bool> bBadFormat{false};
  std::int64_t nFrames = 0;
  ~SDecodeState() {
    if (pCaps != nullptr) gst_caps_unref(pCaps);
  }
};

template <class Sample>
Sample Load(const std::uint8_t* at) {
  Sample value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The mean of the channels, for 16-bit or float samples in either layout.
template <class Sample>
void MixDown(const GstAudioBuffer& audio, int channels, bool interleaved, float scale, float* out) {
  const auto frames = static_cast<std::size_t>(audio.n_samples);
  for (int c = 0; c < channels; ++c) {
    const auto* plane = static_cast<const std::uint8_t*>(audio.planes[interleaved ? 0 : c]);
    const std::size_t step = interleaved ? static_cast<std::size_t>(channels) : 1;
    const std::size_t offset = interleaved ? static_cast<std::size_t>(c) : 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const float value =
          static_cast<float>(Load<Sample>(plane + (i * step + offset) * sizeof(Sample))) * scale;
      out[i] = c == 0 ? value : out[i] + value;
    }
  }
}

void OnHandoff(GstElement* /*sink*/, GstBuffer* buffer, GstPad* pad, SDecodeState* state) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) return;
  if (caps != state->pCaps) {
    GstAudioInfo info;
    if (!gst_audio_info_from_caps(&info, caps) || GST_AUDIO_INFO_RATE(&info) <= 0 ||
        GST_AUDIO_INFO_CHANNELS(&info) <= 0 ||
        (state->worker != nullptr &&
         GST_AUDIO_INFO_RATE(&info) != GST_AUDIO_INFO_RATE(&state->info))) {
      // A stream whose rate changes half way would put the rest of it at the wrong times.
      state->bBadFormat = true;
      gst_caps_unref(caps);
      return;
    }
    state->info = info;
    if (state->pCaps != nullptr) gst_caps_unref(state->pCaps);
    state->pCaps = gst_caps_ref(caps);
  }
  gst_caps_unref(caps);
  if (state->bBadFormat) return;
  const int rate = GST_AUDIO_INFO_RATE(&state->info);
  if (state->worker == nullptr) {
    state->worker = std::make_unique<CSampleWorker>(rate);
    gint64 duration = 0;
    if (gst_pad_peer_query_duration(pad, GST_FORMAT_TIME, &duration) && duration > 0) {
      state->worker->Peaks().Reserve(duration / GST_MSECOND);
    }
  }
  GstAudioBuffer audio;
  if (!gst_audio_buffer_map(&audio, &state->info, buffer, GST_MAP_READ)) return;
  const int channels = GST_AUDIO_INFO_CHANNELS(&state->info);
  const bool interleaved = GST_AUDIO_INFO_LAYOUT(&state->info) == GST_AUDIO_LAYOUT_INTERLEAVED;
  const bool floats = GST_AUDIO_INFO_FORMAT(&state->info) == GST_AUDIO_FORMAT_F32LE;
  const auto frames = static_cast<std::size_t>(audio.n_samples);
  state->worker->Push(frames, [&](float* out) {
    if (floats) {
      MixDown<float>(audio, channels, interleaved, 1.0F / static_cast<float>(channels), out);
    } else {
      MixDown<std::int16_t>(audio, channels, interleaved, 1.0F / (32768.0F * channels), out);
    }
  });
  gst_audio_buffer_unmap(&audio);
  state->nFrames += static_cast<std::int64_t>(frames);
  state->nDecodedMs = state->nFrames * 1000 / rate;
}

// Links the decoder's audio stream, and only that, to the rest.
void OnPadAdded(GstElement* /*decoder*/, GstPad* pad, GstElement* next) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  const bool audio =
      caps != nullptr && gst_caps_get_size(caps) > 0 &&
      g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
  if (caps != nullptr) gst_caps_unref(caps);
  if (!audio) return;
  GstPad* sink = gst_element_get_static_pad(next, "sink");
  if (!gst_pad_is_linked(sink)) gst_pad_link(pad, sink);
  gst_object_unref(sink);
}

// A sentence for the user; the probe has no translation of its own, so this is the source text.
std::string Words(const char* sentence) {
  return QCoreApplication::translate("CMediaAnalyser", sentence).toStdString();
}

std::string TextOf(GstMessage* message) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  std::string text = error != nullptr && error->message != nullptr ? error->message : "?";
  g_clear_error(&error);
  g_free(debug);
  return text;
}

}  // namespace

CMediaAnalyser::SResult CMediaAnalyser::Analyse(const std::string& path,
                                                const ProgressFn& progress) {
  SResult result;
  if (const std::optional<CMediaFileError> refusal = CMediaFileError::CheckRegularFile(path)) {
    result.strError = refusal->Text();
    return result;
  }
  GError* initError = nullptr;
  if (!gst_init_check(nullptr, nullptr, &initError)) {
    result.strError = initError != nullptr && initError->message != nullptr
                          ? initError->message
                          : Words(QT_TRANSLATE_NOOP("CMediaAnalyser", "GStreamer 无法启动。"));
    g_clear_error(&initError);
    return result;
  }

  GstElement* pipeline = gst_pipeline_new("analysis");
  GstElement* source = gst_element_factory_make("filesrc", nullptr);
  GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (source == nullptr || decoder == nullptr || convert == nullptr || filter == nullptr ||
      sink == nullptr) {
    for (GstElement* element : {source, decoder, convert, filter, sink}) {
      if (element != nullptr) gst_object_unref(element);
    }
    gst_object_unref(pipeline);
    result.strError = Words(QT_TRANSLATE_NOOP("CMediaAnalyser", "GStreamer 缺少解码所需的组件。"));
    return result;
  }
  gst_bin_add_many(GST_BIN(pipeline), source, decoder, convert, filter, sink, nullptr);
  g_object_set(source, "location", path.c_str(), nullptr);
  // What decoders give most often, taken as it comes (audioconvert then only passes it on);
  // the channels are mixed down on the way to the worker, cheaper than audioconvert does it.
  GstCaps* taken = gst_caps_from_string(
      "audio/x-raw,format=(string){S16LE,F32LE},layout=(string){interleaved,non-interleaved}");
  g_object_set(filter, "caps", taken, nullptr);
  gst_caps_unref(taken);
  g_object_set(sink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
  gst_element_link(source, decoder);
  gst_element_link_many(convert, filter, sink, nullptr);

  SDecodeState state;
  g_signal_connect(decoder, "pad-added", G_CALLBACK(OnPadAdded), convert);
  g_signal_connect(sink, "handoff", G_CALLBACK(OnHandoff), &state);

  CGstElementFilter guard;
  guard.Guard(pipeline);

  GstBus* bus = gst_element_get_bus(pipeline);
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    result.strError = Words(QT_TRANSLATE_NOOP("CMediaAnalyser", "无法打开这个文件来解码。"));
  }
  std::int64_t lengthMs = 0;
  std::int64_t reportedMs = -1;
  while (result.strError.empty()) {
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, kProgressIntervalMs * GST_MSECOND,
        static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
    if (message == nullptr) {
      gint64 duration = 0;
      if (lengthMs == 0 && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) &&
          duration > 0) {
        lengthMs = duration / GST_MSECOND;
      }
      // Only a decode that moves reports: one that hangs falls silent.
      const std::int64_t decoded = state.nDecodedMs;
      if (decoded != reportedMs && progress) progress(decoded, lengthMs);
      reportedMs = decoded;
      continue;
    }
    const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!ended) result.strError = TextOf(message);
    gst_message_unref(message);
    if (ended) break;
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);

  if (guard.Refused()) {
    result.strError =
        Words(QT_TRANSLATE_NOOP("CMediaAnalyser", "这个文件要读取本地文件以外的内容，已拒绝。"));
  } else if (result.strError.empty() && (state.bBadFormat || state.worker == nullptr)) {
    result.strError = Words(QT_TRANSLATE_NOOP("CMediaAnalyser", "这个文件里没有可以解码的声音。"));
  }
  if (!result.strError.empty()) return result;
  state.worker->Finish();
  result.peaks = std::move(state.worker->Peaks());
  result.onsetsMs = state.worker->OnsetsMs();
  return result;
}
