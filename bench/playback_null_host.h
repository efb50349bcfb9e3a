#pragma once

#include "audio/playback_controller.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <cstdio>

// A window that shows nothing: counts the polls and prints any error.
class CPlaybackNullHost {
 public:
  explicit CPlaybackNullHost(CPlaybackController& controller) {
    QObject::connect(&controller, &CPlaybackController::positionChanged,
                     [this](std::uint32_t /*pos*/, std::uint32_t /*len*/, bool /*updateSlider*/) {
                       ++m_nShown;
                     });
    QObject::connect(&controller, &CPlaybackController::errorOccurred, [this](const QString& text) {
      std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
      m_bFailed = true;
    });
  }

  long m_nShown = 0;
  bool m_bFailed = false;
};
