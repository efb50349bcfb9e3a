#pragma once

#include <atomic>

typedef struct _GstElement GstElement;
typedef struct _GstElementFactory GstElementFactory;

// Keeps every element that would read beyond the one local file out of a pipeline: sources
// for any URI but a file, network demuxers and sources, and the playlist and adaptive-stream
// demuxers that fetch what their playlist names. Every pipeline the program builds (playback,
// the length read, the calibration's) is guarded by one of these, so none can go online.
//
// It watches every element that joins the pipeline at any depth: the bins that pick elements
// themselves are told to skip such an element, and one that gets in all the same is given
// nothing to read and fails the pipeline with an error.
class CGstElementFilter {
 public:
  CGstElementFilter() = default;
  CGstElementFilter(const CGstElementFilter&) = delete;
  CGstElementFilter& operator=(const CGstElementFilter&) = delete;

  // Watches `pipeline` (and everything already in it) until the pipeline goes; the filter must
  // outlive it. Call before the pipeline leaves the NULL state.
  void Guard(GstElement* pipeline);
  // True once an element was kept out since the last Reset.
  bool Refused() const { return m_bRefused; }
  void Reset() { m_bRefused = false; }

  static bool ReachesBeyondTheFile(GstElementFactory* factory);

 private:
  static void OnElementAdded(GstElement* bin, GstElement* subBin, GstElement* element,
                             CGstElementFilter* filter);
  void Watch(GstElement* element);

  std::atomic<bool> m_bRefused{false};
};
