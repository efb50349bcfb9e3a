/*
 * Writes the click track to a temporary WAV file, plays it on the device and notes the device's
 * position for each press, to be set against the known click times. Start opens and plays the
 * track, then the timer compares the position with the length read after opening. m_bRunning is
 * set only once playing has begun; Press and Stop do nothing without it. The end of the track, the
 * caller and a new Start all go through Stop, which emits finished. The presses outlast it, until
 * the next Start clears them.
 */
#include "audio/reaction_calibration_session.h"

#include "core/click_track.h"
#include "core/press_time.h"
#include "text/file_name_codec.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kPollIntervalMs = 10;

}  // namespace

CReactionCalibrationSession::CReactionCalibrationSession(MediaDevice& device, QObject* parent)
    : QObject(parent), m_device(device) {
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(kPollIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &CReactionCalibrationSession::Poll);
}

CReactionCalibrationSession::~CReactionCalibrationSession() {
  // Closes the device without going through Stop, so finished is not emitted from a half-destroyed
  // object.
  if (m_bRunning) m_device.Close();
}

MediaDevice::Result CReactionCalibrationSession::Start() {
  Stop();
  m_vecPressesMs.clear();
  m_nOutputLatencyMs.reset();
  // Replacing the pointer deletes the folder of the run before, which Stop has already closed on
  // the device.
  m_pFolder = std::make_unique<QTemporaryDir>();
  if (!m_pFolder->isValid()) {
    return MediaDevice::Result::Failed(
        (tr("无法建立临时文件夹：") + m_pFolder->errorString()).toStdString());
  }
  const QString path = m_pFolder->filePath(QStringLiteral("clicks.wav"));
  QFile file(path);
  const std::vector<std::uint8_t> wav = CClickTrack::WavBytes();
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(wav.data()), static_cast<qint64>(wav.size())) !=
          static_cast<qint64>(wav.size())) {
    return MediaDevice::Result::Failed(
        (tr("无法写入校准用的声音文件：") + file.errorString()).toStdString());
  }
  // Closing writes out what QFile still buffers, so the device opens a complete file.
  file.close();
  if (const MediaDevice::Result opened = m_device.Open(EncodeFileName(path).toStdString());
      !opened.Succeeded()) {
    return opened;
  }
  m_nLength = m_device.Status(MediaDevice::StatusItem::Length);
  if (const MediaDevice::Result played = m_device.PlayFromTo(0, m_nLength); !played.Succeeded()) {
    // m_bRunning is still false here, so neither Stop nor the destructor would close the device.
    m_device.Close();
    return played;
  }
  m_nOutputLatencyMs = m_device.OutputLatencyMs();
  m_bRunning = true;
  m_timer.start();
  return {};
}

void CReactionCalibrationSession::Press(
    std::optional<std::chrono::steady_clock::time_point> pressed) {
  if (!m_bRunning) return;
  std::uint32_t position = m_device.Status(MediaDevice::StatusItem::Position);
  if (pressed) {
    const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - *pressed);
    // The age is wall time and the position is track time, so the rate goes along: at 1.5 times
    // the speed, 40 ms of delay are 60 ms of track.
    position = PositionBefore(position, age.count(), m_device.Rate());
  }
  m_vecPressesMs.push_back(position);
}

void CReactionCalibrationSession::Stop() {
  if (!m_bRunning) return;
  // Cleared before finished is emitted, so a slot that calls Stop again returns at once.
  m_bRunning = false;
  m_timer.stop();
  m_device.Close();
  emit finished();
}

void CReactionCalibrationSession::Poll() {
  // With a length of 0 this holds at the first poll, and the run ends there.
  if (m_device.Status(MediaDevice::StatusItem::Position) >= m_nLength) Stop();
}

std::optional<ReactionMeasurement> CReactionCalibrationSession::Measurement() const {
  return MeasureReactionTimes(CClickTrack::ClickTimesMs(), m_vecPressesMs);
}
