#include "audio/gst_media_device.h"

#include "audio/gst_element_filter.h"
#include "audio/media_file_error.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <QCoreApplication>

namespace {

// The device reports in UTF-8 strings; its texts are translated where they are made.
std::string Utf8(const QString& text) { return text.toStdString(); }

// playbin's GstPlayFlags; the enum belongs to the plugin and is not in any header.
constexpr guint kPlayFlagVideo = 1u << 0;
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagText = 1u << 2;
constexpr guint kPlayFlagVis = 1u << 3;

constexpr const char* kDefaultSink = "autoaudiosink";

struct GstInitResult {
  bool bOk = false;
  std::string strError;
};

const GstInitResult& InitGStreamer() {
  static GstInitResult result;
  static std::once_flag once;
  std::call_once(once, [] {
    GError* error = nullptr;
    result.bOk = gst_init_check(nullptr, nullptr, &error);
    if (result.bOk) {
      // For the descriptions of missing plugins.
      gst_pb_utils_init();
    }
    if (!result.bOk) {
      result.strError = error != nullptr && error->message != nullptr
                            ? error->message
                            : "GStreamer could not be initialised.";
    }
    g_clear_error(&error);
  });
  return result;
}

std::uint32_t NsToMs(gint64 ns) {
  if (ns <= 0) {
    return 0;
  }
  return static_cast<std::uint32_t>(
      std::min<gint64>(ns / static_cast<gint64>(GST_MSECOND), UINT32_MAX));
}

// What the user is told, from GStreamer's error domain and code.
CMediaFileError::Kind KindOfError(const GError* error) {
  using Kind = CMediaFileError::Kind;
  if (error == nullptr) {
    return Kind::Other;
  }
  if (error->domain == GST_RESOURCE_ERROR) {
    switch (error->code) {
      case GST_RESOURCE_ERROR_NOT_FOUND:
        return Kind::NotFound;
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
      case GST_RESOURCE_ERROR_READ:
      case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        return Kind::Unreadable;
      default:
        return Kind::Other;
    }
  }
  if (error->domain == GST_STREAM_ERROR) {
    switch (error->code) {
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE:
        return Kind::NotAudio;
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return Kind::MissingDecoder;
      default:
        return Kind::Other;
    }
  }
  if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) {
    return Kind::MissingDecoder;
  }
  return Kind::Other;
}

bool IsFakeSink(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (factory == nullptr) {
    return false;
  }
  const std::string name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
  return name == "fakesink" || name == "fakeaudiosink";
}

// The elements that actually render inside the audio sink (autoaudiosink puts its choice in
// a bin), each with a reference for the caller.
std::vector<GstElement*> LeafSinks(GstElement* sink) {
  std::vector<GstElement*> sinks;
  if (!GST_IS_BIN(sink)) {
    sinks.push_back(GST_ELEMENT(gst_object_ref(sink)));
    return sinks;
  }
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(sink));
  GValue item = G_VALUE_INIT;
  bool done = false;
  while (!done) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK: {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (!GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK)) {
          sinks.push_back(GST_ELEMENT(gst_object_ref(element)));
        }
        g_value_reset(&item);
        break;
      }
      case GST_ITERATOR_RESYNC:
        for (GstElement* element : sinks) {
          gst_object_unref(element);
        }
        sinks.clear();
        gst_iterator_resync(it);
        break;
      default:
        done = true;
        break;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return sinks;
}

void LinkFirstAudioPad(GstElement* /*parsebin*/, GstPad* pad, gpointer sink) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) {
    caps = gst_pad_query_caps(pad, nullptr);
  }
  const bool audio =
      caps != nullptr && gst_caps_get_size(caps) > 0 &&
      g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
  if (caps != nullptr) {
    gst_caps_unref(caps);
  }
  GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(sink), "sink");
  if (audio && !gst_pad_is_linked(sinkPad)) {
    gst_pad_link(pad, sinkPad);
  }
  gst_object_unref(sinkPad);
}

}  // namespace

CGstMediaDevice::CGstMediaDevice(int nOpenTimeoutMs, std::string strAudioSink,
                                 CMediaLengthCache::Measure measureLength)
    : m_nOpenTimeoutMs(nOpenTimeoutMs),
      m_strAudioSink(std::move(strAudioSink)),
      m_lengths(std::move(measureLength), std::chrono::milliseconds(nOpenTimeoutMs)) {}

// Some streams do not say how long they are (an MP3 without a Xing header): the parser only
// knows once it has read every frame. Reading them without decoding takes a few milliseconds
// per minute of audio, but for a long file that is a pause the user notices, so it is done
// once per file, and ahead of time where the file is known early.
std::uint32_t CGstMediaDevice::MeasureLengthByParsing(const std::string& path,
                                                      CMediaLengthCache::Clock::time_point deadline,
                                                      const std::atomic<bool>& stop) {
  if (!InitGStreamer().bOk) {
    return 0;
  }
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* source = gst_element_factory_make("filesrc", nullptr);
  GstElement* parser = gst_element_factory_make("parsebin", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (pipeline == nullptr || source == nullptr || parser == nullptr || sink == nullptr) {
    for (GstElement* element : {pipeline, source, parser, sink}) {
      if (element != nullptr) {
        gst_object_unref(gst_object_ref_sink(element));
      }
    }
    return 0;
  }
  // parsebin plugs playlist demuxers as readily as playbin does.
  CGstElementFilter filter;
  filter.Guard(pipeline);
  g_object_set(source, "location", path.c_str(), nullptr);
  g_object_set(sink, "sync", FALSE, nullptr);
  gst_bin_add_many(GST_BIN(pipeline), source, parser, sink, nullptr);
  gst_element_link(source, parser);
  g_signal_connect(parser, "pad-added", G_CALLBACK(LinkFirstAudioPad), sink);

  GstBus* bus = gst_element_get_bus(pipeline);
  // In short steps, so that a stop is seen soon.
  const auto waitFor = [&](GstMessageType types) -> GstMessage* {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
          deadline - std::chrono::steady_clock::now());
      if (stop || left.count() <= 0) {
        return nullptr;
      }
      const auto step = std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(50));
      if (GstMessage* message =
              gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(step.count()), types)) {
        return message;
      }
    }
  };
  // Waits for the message that ends a step; false on an error, a stop or the deadline.
  const auto reached = [&](GstMessageType type) {
    for (;;) {
      GstMessage* message = waitFor(static_cast<GstMessageType>(type | GST_MESSAGE_ERROR));
      if (message == nullptr) {
        return false;
      }
      const bool ok = GST_MESSAGE_TYPE(message) == type;
      const bool ours = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline);
      gst_message_unref(message);
      if (!ok || ours || type != GST_MESSAGE_ASYNC_DONE) {
        return ok;
      }
    }
  };

  std::uint32_t length = 0;
  gint64 duration = 0;
  // Most streams tell their length once their first data is in; only the others are read to
  // the end.
  const GstStateChangeReturn paused = gst_element_set_state(pipeline, GST_STATE_PAUSED);
  if (paused != GST_STATE_CHANGE_FAILURE &&
      (paused != GST_STATE_CHANGE_ASYNC || reached(GST_MESSAGE_ASYNC_DONE))) {
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
      length = NsToMs(duration);
    } else if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
               reached(GST_MESSAGE_EOS)) {
      if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
        length = NsToMs(duration);
      } else if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &duration)) {
        length = NsToMs(duration);
      }
    }
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  return length;
}

void CGstMediaDevice::Prepare(const std::string& path) { m_lengths.Prefetch(path); }

CGstMediaDevice::~CGstMediaDevice() { Close(); }

std::string CGstMediaDevice::AudioSinkDescription() {
  const char* env = std::getenv("VERSETTA_AUDIO_SINK");
  return env != nullptr && *env != '\0' ? std::string(env) : std::string(kDefaultSink);
}

MediaDevice::Result CGstMediaDevice::FailOpen(std::string text) {
  Close();
  return Result::Failed(std::move(text));
}

MediaDevice::Result CGstMediaDevice::FailOpen(const CMediaFileError& error) {
  return FailOpen(error.Text());
}

CMediaFileError CGstMediaDevice::ErrorOfFile(const GError* error) const {
  using Kind = CMediaFileError::Kind;
  if (m_filter.Refused()) {
    // Whatever GStreamer made of it afterwards (a playlist with its demuxer kept out reads
    // as a missing plugin), the file points elsewhere.
    return CMediaFileError(
        Kind::NotAudio, m_strPath,
        Utf8(QCoreApplication::translate(
            "CGstMediaDevice", "它要去读取别的文件或网址；这里只播放本机上的音频文件本身。")));
  }
  std::string detail = error != nullptr && error->message != nullptr ? error->message : "";
  Kind kind = KindOfError(error);
  if (!m_vecMissingPlugins.empty() && kind == Kind::Other) {
    kind = Kind::MissingDecoder;
  }
  if (kind == Kind::MissingDecoder) {
    for (const std::string& plugin : m_vecMissingPlugins) {
      detail += std::string(detail.empty() ? "" : "\n") +
                Utf8(QCoreApplication::translate("CGstMediaDevice", "缺少：")) + plugin;
    }
  }
  return CMediaFileError(kind, m_strPath, detail);
}

CMediaFileError CGstMediaDevice::ErrorOfMessage(GstMessage* message) const {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  CMediaFileError result = ErrorOfFile(error);
  g_clear_error(&error);
  g_free(debug);
  return result;
}

bool CGstMediaDevice::NoteMissingPlugin(GstMessage* message) {
  if (!gst_is_missing_plugin_message(message)) {
    return false;
  }
  gchar* description = gst_missing_plugin_message_get_description(message);
  if (description != nullptr) {
    m_vecMissingPlugins.emplace_back(description);
  }
  g_free(description);
  return true;
}

CMediaFileError CGstMediaDevice::ErrorAfterFailedChange() {
  // A failing element posts its error before the state change returns, but one running in a
  // streaming thread may be a moment late. The missing plugins come before it.
  const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT);
  while (GstMessage* message = gst_bus_timed_pop_filtered(m_pBus, 100 * GST_MSECOND, types)) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      CMediaFileError error = ErrorOfMessage(message);
      gst_message_unref(message);
      return error;
    }
    NoteMissingPlugin(message);
    gst_message_unref(message);
  }
  return ErrorOfFile(nullptr);
}

MediaDevice::Result CGstMediaDevice::Open(const std::string& path) {
  if (std::optional<Result> failed = BeginOpen(path)) return *failed;
  for (;;) {
    if (std::optional<Result> done = StepOpen(true)) return *done;
  }
}

void CGstMediaDevice::StartOpen(const std::string& path) { m_startFailure = BeginOpen(path); }

std::optional<MediaDevice::Result> CGstMediaDevice::PollOpen() {
  if (m_startFailure) return std::exchange(m_startFailure, std::nullopt);
  if (!m_bOpening) return std::nullopt;
  return StepOpen(false);
}

std::optional<MediaDevice::Result> CGstMediaDevice::BeginOpen(const std::string& path) {
  Close();
  m_strPath = path;
  m_filter.Reset();
  m_vecMissingPlugins.clear();
  // Before anything opens it: a FIFO would block the open until some writer came along.
  if (const std::optional<CMediaFileError> refusal = CMediaFileError::CheckRegularFile(path)) {
    return FailOpen(*refusal);
  }
  const GstInitResult& init = InitGStreamer();
  if (!init.bOk) {
    return FailOpen(init.strError);
  }

  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  if (uri == nullptr) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "";
    g_clear_error(&error);
    return FailOpen(text.empty() ? Utf8(QCoreApplication::translate("CGstMediaDevice",
                                                                    "无法识别这个文件路径。"))
                                 : text);
  }

  m_pPipeline = gst_element_factory_make("playbin", nullptr);
  if (m_pPipeline == nullptr) {
    g_free(uri);
    return FailOpen("Your GStreamer installation is missing a plug-in. (playbin)");
  }
  gst_object_ref_sink(m_pPipeline);
  m_pBus = gst_element_get_bus(m_pPipeline);
  m_filter.Guard(m_pPipeline);

  GstElement* audioSink = gst_parse_bin_from_description(
      (m_strAudioSink.empty() ? AudioSinkDescription() : m_strAudioSink).c_str(), TRUE, &error);
  if (error != nullptr) {
    std::string text = error->message != nullptr ? error->message : "";
    g_clear_error(&error);
    if (audioSink != nullptr) {
      gst_object_unref(gst_object_ref_sink(audioSink));
    }
    g_free(uri);
    return FailOpen("VERSETTA_AUDIO_SINK: " + text);
  }
  GstElement* videoSink = gst_element_factory_make("fakesink", nullptr);

  guint flags = 0;
  g_object_get(m_pPipeline, "flags", &flags, nullptr);
  flags = (flags | kPlayFlagAudio) & ~(kPlayFlagVideo | kPlayFlagText | kPlayFlagVis);
  g_object_set(m_pPipeline, "uri", uri, "audio-sink", audioSink, "flags", flags, nullptr);
  // Slower or faster playback keeps the pitch; without the filter a rate change would only
  // change the pitch along with the speed.
  if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr)) {
    g_object_set(m_pPipeline, "audio-filter", tempo, nullptr);
  }
  if (videoSink != nullptr) {
    g_object_set(m_pPipeline, "video-sink", videoSink, nullptr);
  }
  g_free(uri);

  // The medium prerolls in GStreamer's own threads; StepOpen reads the bus for the end of it,
  // within a bound. Everything after the open returns at once.
  const GstStateChangeReturn change = gst_element_set_state(m_pPipeline, GST_STATE_PAUSED);
  if (change == GST_STATE_CHANGE_FAILURE) {
    return FailOpen(ErrorAfterFailedChange());
  }
  m_openDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nOpenTimeoutMs);
  m_bPrerolled = change != GST_STATE_CHANGE_ASYNC;
  m_bOpening = true;
  return std::nullopt;
}

std::optional<MediaDevice::Result> CGstMediaDevice::StepOpen(bool wait) {
  const std::string path = m_strPath;
  const auto deadline = m_openDeadline;
  const auto timedOut = [this, &path] {
    return FailOpen(CMediaFileError(CMediaFileError::Kind::NotReady, path,
                                    QCoreApplication::translate("CGstMediaDevice", "等待了 %1 秒。")
                                        .arg(m_nOpenTimeoutMs / 1000)
                                        .toStdString()));
  };
  while (!m_bPrerolled) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return timedOut();
    }
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE |
                                                   GST_MESSAGE_ELEMENT);
    GstMessage* message =
        wait ? gst_bus_timed_pop_filtered(m_pBus, static_cast<GstClockTime>(left.count()), types)
             : gst_bus_pop_filtered(m_pBus, types);
    if (message == nullptr) {
      if (!wait) {
        return std::nullopt;
      }
      continue;
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      const CMediaFileError error = ErrorOfMessage(message);
      gst_message_unref(message);
      return FailOpen(error);
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
      NoteMissingPlugin(message);
      gst_message_unref(message);
      continue;
    }
    m_bPrerolled = GST_MESSAGE_SRC(message) == GST_OBJECT(m_pPipeline);
    gst_message_unref(message);
  }

  // With video switched off, a file without sound would "play" nothing for no time at all.
  gint audioStreams = 0;
  g_object_get(m_pPipeline, "n-audio", &audioStreams, nullptr);
  if (audioStreams == 0) {
    // A stream whose decoder is missing is left out rather than failing the open.
    const bool noSound = !m_filter.Refused() && m_vecMissingPlugins.empty();
    return FailOpen(noSound ? CMediaFileError(CMediaFileError::Kind::NoAudioStream, path)
                            : ErrorOfFile(nullptr));
  }

  gint64 duration = 0;
  m_nLength =
      gst_element_query_duration(m_pPipeline, GST_FORMAT_TIME, &duration) ? NsToMs(duration) : 0;
  if (m_nLength == 0 && wait) {
    m_nLength = m_lengths.Length(path, deadline);
  } else if (m_nLength == 0) {
    // Read from the whole file on a thread of the cache's; the window goes on meanwhile.
    const std::optional<std::uint32_t> read = m_lengths.LengthIfRead(path);
    if (!read && std::chrono::steady_clock::now() < deadline) {
      return std::nullopt;
    }
    m_nLength = read.value_or(0);
  }
  m_bOpening = false;
  m_nStop = m_nLength;
  m_nLastPosition = 0;
  m_bAtEnd = false;
  m_bAtPreroll = true;
  GstElement* chosenSink = nullptr;
  g_object_get(m_pPipeline, "audio-sink", &chosenSink, nullptr);
  if (chosenSink != nullptr) {
    std::vector<GstElement*> sinks = LeafSinks(chosenSink);
    gst_object_unref(chosenSink);
    // autoaudiosink does not fail when no sound server answers: it quietly renders into a
    // fakesink. What renders is what counts.
    m_bSilentSink = !sinks.empty() && std::all_of(sinks.begin(), sinks.end(), IsFakeSink);
    if (!sinks.empty()) {
      m_pPositionSink = GST_ELEMENT(gst_object_ref(sinks.front()));
    }
    for (GstElement* element : sinks) {
      gst_object_unref(element);
    }
  }
  return Result{};
}

std::optional<CMediaFileError> CGstMediaDevice::DrainBus() {
  std::optional<CMediaFileError> firstError;
  while (GstMessage* message = gst_bus_pop_filtered(
             m_pBus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR |
                                                 GST_MESSAGE_CLOCK_LOST))) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS:
        m_bAtEnd = true;
        break;
      case GST_MESSAGE_ERROR:
        // The stream cannot go on; reading the end lets the poll stop playback instead of
        // watching a position that never moves again.
        m_bAtEnd = true;
        if (!firstError) {
          firstError = ErrorOfMessage(message);
        }
        break;
      case GST_MESSAGE_CLOCK_LOST:
        // The sink that gave the clock went away (a sound server restart): pausing and
        // playing again picks a new one.
        if (GST_STATE_TARGET(m_pPipeline) == GST_STATE_PLAYING) {
          gst_element_set_state(m_pPipeline, GST_STATE_PAUSED);
          gst_element_set_state(m_pPipeline, GST_STATE_PLAYING);
        }
        break;
      default:
        break;
    }
    gst_message_unref(message);
  }
  return firstError;
}

std::uint32_t CGstMediaDevice::Status(StatusItem item) {
  if (m_pPipeline == nullptr) {
    return 0;
  }
  DrainBus();
  if (item == StatusItem::Length) {
    // The length found at the open stands, so that it is the same however often it is asked;
    // a stream that had none may tell it later.
    gint64 duration = 0;
    if (m_nLength == 0 && gst_element_query_duration(m_pPipeline, GST_FORMAT_TIME, &duration)) {
      m_nLength = NsToMs(duration);
    }
    return m_nLength;
  }
  if (m_bAtEnd) {
    return m_nStop;
  }
  // Asked of the sink itself: through playbin the query visits every bin on the way, which
  // costs more than the rest of a poll. Right after a flushing seek the sink cannot answer
  // for a few milliseconds; the last known position (the seek target) stands until it can.
  gint64 position = 0;
  GstElement* asked = m_pPositionSink != nullptr ? m_pPositionSink : m_pPipeline;
  // One query, made once, serves every poll.
  if (m_pPositionQuery == nullptr) {
    m_pPositionQuery = gst_query_new_position(GST_FORMAT_TIME);
  }
  GstFormat format = GST_FORMAT_UNDEFINED;
  const bool answered = gst_element_query(asked, m_pPositionQuery);
  if (answered) {
    gst_query_parse_position(m_pPositionQuery, &format, &position);
  }
  if (answered && format == GST_FORMAT_TIME && position >= 0) {
    m_nLastPosition = NsToMs(position);
    // Only the end of the stream reads as the end: a length that was guessed a little short
    // must not stop playback before the last of the audio has been heard.
    if (m_nStop > 0) {
      m_nLastPosition = std::min(m_nLastPosition, m_nStop - 1);
    }
  }
  return m_nLastPosition;
}

std::optional<std::uint32_t> CGstMediaDevice::OutputLatencyMs() {
  if (m_pPipeline == nullptr) {
    return std::nullopt;
  }
  GstQuery* query = gst_query_new_latency();
  std::optional<std::uint32_t> latency;
  if (gst_element_query(m_pPipeline, query)) {
    gboolean live = FALSE;
    GstClockTime minimum = 0;
    GstClockTime maximum = 0;
    gst_query_parse_latency(query, &live, &minimum, &maximum);
    if (GST_CLOCK_TIME_IS_VALID(minimum)) {
      latency = static_cast<std::uint32_t>(minimum / GST_MSECOND);
    }
  }
  gst_query_unref(query);
  return latency;
}

MediaDevice::Result CGstMediaDevice::PlayFromTo(std::uint32_t from, std::uint32_t to) {
  if (m_pPipeline == nullptr) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "没有打开的媒体文件。")));
  }
  if (const std::optional<CMediaFileError> error = DrainBus()) {
    return Result::Failed(error->Text());
  }
  m_nStop = to;
  if (from >= to) {
    // Nothing left to play: the position is already the end.
    gst_element_set_state(m_pPipeline, GST_STATE_PAUSED);
    m_bAtPreroll = false;
    m_bAtEnd = true;
    m_nLastPosition = to;
    return Result{};
  }
  if (from == 0 && to >= m_nLength && m_bAtPreroll && m_dRate == 1.0) {
    // Still standing at the start after the open: nothing to seek.
    m_bAtPreroll = false;
    m_nLastPosition = 0;
    if (gst_element_set_state(m_pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      return Result::Failed(ErrorAfterFailedChange().Text());
    }
    return Result{};
  }
  if (!SeekFrom(from)) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "无法跳到这个位置。")));
  }
  // An end of stream still queued from before the flush belongs to the old segment; an error
  // is news.
  if (const std::optional<CMediaFileError> error = DrainBus()) {
    return Result::Failed(error->Text());
  }
  m_bAtEnd = false;
  m_bAtPreroll = false;
  m_nLastPosition = from;
  if (gst_element_set_state(m_pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return Result::Failed(ErrorAfterFailedChange().Text());
  }
  return Result{};
}

MediaDevice::Result CGstMediaDevice::SeekPaused(std::uint32_t from, std::uint32_t to) {
  if (m_pPipeline == nullptr) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "没有打开的媒体文件。")));
  }
  if (const std::optional<CMediaFileError> error = DrainBus()) {
    return Result::Failed(error->Text());
  }
  m_nStop = to;
  m_bAtPreroll = false;
  if (from >= to) {
    // The position is the end; the resume finds nothing left to play.
    m_bAtEnd = true;
    m_nLastPosition = to;
    return Result{};
  }
  // A flushing seek in the paused state prerolls at the target and stays paused.
  if (!SeekFrom(from)) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "无法跳到这个位置。")));
  }
  if (const std::optional<CMediaFileError> error = DrainBus()) {
    return Result::Failed(error->Text());
  }
  m_bAtEnd = false;
  m_nLastPosition = from;
  return Result{};
}

bool CGstMediaDevice::SeekFrom(std::uint32_t from) {
  // A play to the length goes to the natural end with no stop position: demuxers that guess
  // the length (MPEG program streams) end early or fail on a stop they cannot place.
  const bool toEnd = m_nStop >= m_nLength;
  return gst_element_seek(
      m_pPipeline, m_dRate, GST_FORMAT_TIME,
      static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
      static_cast<gint64>(from) * static_cast<gint64>(GST_MSECOND),
      toEnd ? GST_SEEK_TYPE_NONE : GST_SEEK_TYPE_SET,
      toEnd ? gint64{-1} : static_cast<gint64>(m_nStop) * static_cast<gint64>(GST_MSECOND));
}

MediaDevice::Result CGstMediaDevice::SetRate(double rate) {
  if (!(rate > 0.0)) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "播放速度必须大于零。")));
  }
  m_dRate = rate;
  // Standing at the start after the open, or at the end, the next play takes the rate along.
  if (m_pPipeline == nullptr || m_bAtPreroll || m_bAtEnd) {
    return Result{};
  }
  const std::uint32_t from = Status(StatusItem::Position);
  if (m_bAtEnd) {
    return Result{};
  }
  if (!SeekFrom(from)) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "无法改变播放速度。")));
  }
  m_nLastPosition = from;
  return Result{};
}

MediaDevice::Result CGstMediaDevice::Resume() {
  if (m_pPipeline == nullptr) {
    return Result::Failed(
        Utf8(QCoreApplication::translate("CGstMediaDevice", "没有打开的媒体文件。")));
  }
  if (const std::optional<CMediaFileError> error = DrainBus()) {
    return Result::Failed(error->Text());
  }
  if (gst_element_set_state(m_pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return Result::Failed(ErrorAfterFailedChange().Text());
  }
  return Result{};
}

void CGstMediaDevice::Pause() {
  if (m_pPipeline == nullptr) {
    return;
  }
  DrainBus();
  m_bAtPreroll = false;
  gst_element_set_state(m_pPipeline, GST_STATE_PAUSED);
}

void CGstMediaDevice::Close() {
  if (m_pPositionQuery != nullptr) {
    gst_query_unref(m_pPositionQuery);
    m_pPositionQuery = nullptr;
  }
  if (m_pPositionSink != nullptr) {
    gst_object_unref(m_pPositionSink);
    m_pPositionSink = nullptr;
  }
  if (m_pPipeline != nullptr) {
    gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    gst_object_unref(m_pPipeline);
    m_pPipeline = nullptr;
  }
  if (m_pBus != nullptr) {
    gst_object_unref(m_pBus);
    m_pBus = nullptr;
  }
  m_nLength = 0;
  m_nStop = 0;
  m_nLastPosition = 0;
  m_bAtEnd = false;
  m_bAtPreroll = false;
  m_bSilentSink = false;
  m_bOpening = false;
  m_bPrerolled = false;
}
