#pragma once

#include "audio/playback_host.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

// Stands in for the window: remembers what playback showed and asked for.
class CFakePlaybackHost : public IPlaybackHost {
 public:
  using Shown = std::tuple<std::uint32_t, std::uint32_t, bool>;

  std::vector<Shown> vecShown;
  bool bSliderEnabled = false;
  int nSliderChanges = 0;
  QStringList listErrors;
  int nPassStarts = 0;
  QStringList listStatus;
  // Runs inside ReportError, as ticks do while a modal box is open.
  std::function<void()> onReportError;

  void ShowPosition(std::uint32_t pos, std::uint32_t len, bool updateSlider) override {
    vecShown.emplace_back(pos, len, updateSlider);
  }
  void EnableSlider(bool enable) override {
    bSliderEnabled = enable;
    ++nSliderChanges;
  }
  void ReportError(const QString& text) override {
    listErrors << text;
    if (onReportError) {
      onReportError();
    }
  }
  void StartTaggingPass() override { ++nPassStarts; }
  void ShowStatusMessage(const QString& text) override { listStatus << text; }

  void Clear() {
    vecShown.clear();
    nSliderChanges = 0;
    listErrors.clear();
    nPassStarts = 0;
    listStatus.clear();
  }
};
