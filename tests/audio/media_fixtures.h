#pragma once

#include <cstdint>
#include <string>

// Media files for the playback tests, made while the tests run.

// Runs a pipeline description (as gst-launch-1.0 takes it) until its end; false with
// GStreamer's words in `error`.
bool RunGstPipeline(const std::string& description, std::string* error);

// `path` as a quoted property value inside a pipeline description.
std::string GstQuoted(const std::string& path);

// A standard MIDI file with one track of `notes` notes, `msPerNote` each, one after another.
bool WriteMidiFile(const std::string& path, int notes, int msPerNote);

// An MPEG program stream of 2048-byte packets wrapped in a RIFF CDXA file of raw 2352-byte
// sectors, one packet to a sector, the way a video CD stores its .dat files.
bool WriteCdxaFile(const std::string& mpegPath, const std::string& datPath);

// What a 16-bit PCM WAV file holds: its length and its loudest sample.
struct PcmWavSummary {
  bool bOk = false;
  std::uint32_t nDurationMs = 0;
  int nPeak = 0;
};
PcmWavSummary ReadPcmWav(const std::string& path);
