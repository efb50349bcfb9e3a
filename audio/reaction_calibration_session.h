#pragma once

#include "audio/media_device.h"
#include "core/reaction_calibration.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;

// One run of the click track through the media device the songs play on, with the user's
// presses read from the device's position as the tagging key reads it, so that whatever delay
// the output adds is measured along with the user.
class CReactionCalibrationSession : public QObject {
  Q_OBJECT

 public:
  explicit CReactionCalibrationSession(MediaDevice& device, QObject* parent = nullptr);
  ~CReactionCalibrationSession() override;

  // Writes the click track to a temporary folder and starts it. The device's own words on
  // failure.
  MediaDevice::Result Start();
  // One press by the user, made at `pressed` where the key's time is known (else now), read
  // from the device the way the tagging key reads it; ignored unless the track is playing.
  void Press(std::optional<std::chrono::steady_clock::time_point> pressed = std::nullopt);
  // Closes the track before its end; the presses so far stand.
  void Stop();
  bool IsRunning() const { return m_bRunning; }

  const std::vector<std::int64_t>& PressesMs() const { return m_vecPressesMs; }
  // None until enough presses matched their clicks.
  std::optional<ReactionMeasurement> Measurement() const;
  // What the output reported when the track started.
  std::optional<std::uint32_t> OutputLatencyMs() const { return m_nOutputLatencyMs; }

 signals:
  // The track has played to its end, or Stop was called.
  void finished();

 private:
  void Poll();

  MediaDevice& m_device;
  QTimer m_timer;
  std::unique_ptr<QTemporaryDir> m_pFolder;
  std::uint32_t m_nLength = 0;
  bool m_bRunning = false;
  std::vector<std::int64_t> m_vecPressesMs;
  std::optional<std::uint32_t> m_nOutputLatencyMs;
};
