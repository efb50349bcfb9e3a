#include "audio/gst_element_filter.h"

#include <gst/gst.h>

#include <string>

namespace {

// decodebin's and parsebin's GstAutoplugSelectResult, which is not in any header.
constexpr gint kAutoplugTry = 0;
constexpr gint kAutoplugSkip = 2;

gint SkipWhatReachesBeyondTheFile(GstElement* /*bin*/, GstPad* /*pad*/, GstCaps* /*caps*/,
                                  GstElementFactory* factory, gpointer refused) {
  if (!CGstElementFilter::ReachesBeyondTheFile(factory)) return kAutoplugTry;
  static_cast<std::atomic<bool>*>(refused)->store(true);
  return kAutoplugSkip;
}

GstPadProbeReturn DropEverything(GstPad* /*pad*/, GstPadProbeInfo* /*info*/, gpointer /*data*/) {
  return GST_PAD_PROBE_DROP;
}

// An element let in by some path that asks nobody: it reads nothing and fails the pipeline.
void Starve(GstElement* element) {
  GstIterator* pads = gst_element_iterate_sink_pads(element);
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    gst_pad_add_probe(GST_PAD(g_value_get_object(&item)), GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM,
                      DropEverything, nullptr, nullptr);
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
  // A source has no sink pad to starve; it is locked in the NULL state so it never opens.
  if (GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SOURCE)) {
    gst_element_set_locked_state(element, TRUE);
  }
  GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE,
                                      "refused: reads beyond the local file");
  gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
  g_error_free(error);
}

}  // namespace

// Playlist and adaptive-stream demuxers fetch the files and URLs their playlist names, network
// demuxers open sockets, and a source for any URI but a local file reads from elsewhere.
bool CGstElementFilter::ReachesBeyondTheFile(GstElementFactory* factory) {
  const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
  const std::string kind = klass != nullptr ? klass : "";
  const auto has = [&kind](const char* word) { return kind.find(word) != std::string::npos; };
  if (has("Adaptive") || has("Playlist") || (has("Network") && (has("Demuxer") || has("Source")))) {
    return true;
  }
  if (gst_element_factory_get_uri_type(factory) != GST_URI_SRC) return false;
  const gchar* const* protocols = gst_element_factory_get_uri_protocols(factory);
  for (; protocols != nullptr && *protocols != nullptr; ++protocols) {
    if (g_ascii_strcasecmp(*protocols, "file") == 0) return false;
  }
  return true;
}

void CGstElementFilter::Guard(GstElement* pipeline) {
  // deep-element-added reaches the pipeline for its own children and for every element of
  // the bins inside it, whoever adds them.
  g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(OnElementAdded), this);
  if (GST_IS_BIN(pipeline)) {
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      Watch(GST_ELEMENT(g_value_get_object(&item)));
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
  }
  Watch(pipeline);
}

void CGstElementFilter::OnElementAdded(GstElement* /*bin*/, GstElement* /*subBin*/,
                                       GstElement* element, CGstElementFilter* filter) {
  filter->Watch(element);
}

void CGstElementFilter::Watch(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (factory != nullptr && ReachesBeyondTheFile(factory)) {
    m_bRefused = true;
    Starve(element);
    return;
  }
  if (g_signal_lookup("autoplug-select", G_OBJECT_TYPE(element)) != 0) {
    g_signal_connect(element, "autoplug-select", G_CALLBACK(SkipWhatReachesBeyondTheFile),
                     &m_bRefused);
  }
}
