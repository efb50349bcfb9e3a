#pragma once

#include "audio/playback_controller.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

// Stands in for the window: remembers what playback showed and asked for through its signals.
class CFakePlaybackHost {
 public:
  using Shown = std::tuple<std::uint32_t, std::uint32_t, bool>;

  explicit CFakePlaybackHost(CPlaybackController& controller) {
    QObject::connect(&controller, &CPlaybackController::positionChanged,
                     [this](std::uint32_t pos, std::uint32_t len, bool updateSlider) {
                       vecShown.emplace_back(pos, len, updateSlider);
                     });
    QObject::connect(&controller, &CPlaybackController::stateChanged,
                     [this](int state) { bSliderEnabled = state == CPlaybackController::Playing; });
    QObject::connect(&controller, &CPlaybackController::errorOccurred, [this](const QString& text) {
      listErrors << text;
      if (onReportError) {
        onReportError();
      }
    });
    QObject::connect(&controller, &CPlaybackController::taggingPassStarted,
                     [this] { ++nPassStarts; });
    QObject::connect(&controller, &CPlaybackController::noteChanged,
                     [this](const QString& text) { listStatus << text; });
    QObject::connect(&controller, &CPlaybackController::lengthKnown,
                     [this](std::uint32_t len) { vecLengths.push_back(len); });
  }

  std::vector<Shown> vecShown;
  // The slider follows the state: enabled only while playing.
  bool bSliderEnabled = false;
  QStringList listErrors;
  int nPassStarts = 0;
  QStringList listStatus;
  std::vector<std::uint32_t> vecLengths;
  // Runs inside the error slot, as ticks do while a modal box is open.
  std::function<void()> onReportError;

  void Clear() {
    vecShown.clear();
    listErrors.clear();
    nPassStarts = 0;
    listStatus.clear();
    vecLengths.clear();
  }
};
