#pragma once

#include "audio/playback_host.h"

#include <QString>

#include <cstdint>
#include <cstdio>

// A window that shows nothing: counts the polls and prints any error.
class CPlaybackNullHost : public IPlaybackHost {
 public:
  void ShowPosition(std::uint32_t /*pos*/, std::uint32_t /*len*/, bool /*updateSlider*/) override {
    ++m_nShown;
  }
  void EnableSlider(bool /*enable*/) override {}
  void ReportError(const QString& text) override {
    std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    m_bFailed = true;
  }
  void StartTaggingPass() override {}
  void ShowStatusMessage(const QString& /*text*/) override {}

  long m_nShown = 0;
  bool m_bFailed = false;
};
