// What gst-launch-1.0 would do if it could seek: playbin with scaletempo as its audio filter,
// one flushing rate seek after the preroll, then nothing but waiting on the bus for the end.
// The floor the editor's playback at that rate is measured against.
//   gst_rate_reference URI RATE
#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s URI RATE\n", argv[0]);
    return 2;
  }
  const double rate = std::atof(argv[2]);
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* tempo = gst_element_factory_make("scaletempo", nullptr);
  GstElement* sink = gst_parse_bin_from_description("fakesink sync=true", TRUE, nullptr);
  if (playbin == nullptr || tempo == nullptr || sink == nullptr || !(rate > 0.0)) {
    std::fprintf(stderr, "playbin, scaletempo or fakesink missing, or a bad rate\n");
    return 1;
  }
  g_object_set(playbin, "uri", argv[1], "audio-filter", tempo, "audio-sink", sink, nullptr);
  GstBus* bus = gst_element_get_bus(playbin);
  gst_element_set_state(playbin, GST_STATE_PAUSED);
  gst_element_get_state(playbin, nullptr, nullptr, GST_CLOCK_TIME_NONE);
  gst_element_seek(playbin, rate, GST_FORMAT_TIME,
                   static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                   GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE, -1);
  gst_element_set_state(playbin, GST_STATE_PLAYING);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message != nullptr) gst_message_unref(message);
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(playbin);
  return ok ? 0 : 1;
}
