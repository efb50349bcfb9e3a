/*
 * Drives one media device through opening, playing, pausing, seeking and stopping, and reports
 * each change by signal. An open may take several polls: StartOpening begins it, OnOpenTimer asks
 * after it and FinishOpen starts the sound, while commands that come meanwhile wait in m_afterOpen
 * and run in their order. During playback a second timer reads the position and stops at the end.
 * m_nPosition holds the last position read or asked for, and skips count from it. Stopping closes
 * the device, so a start from Stopped opens the medium anew.
 */
#include "audio/playback_controller.h"

#include "core/press_time.h"
#include "text/file_name_codec.h"

#include <algorithm>
#include <utility>

namespace {

const char* const kUnknownError = QT_TRANSLATE_NOOP("CPlaybackController", "出现未知错误！");
const char* const kSilentNote =
    QT_TRANSLATE_NOOP("CPlaybackController", "没有可用的声音输出，正在无声播放。");

}  // namespace

CPlaybackController::CPlaybackController(MediaDevice& device, QObject* parent)
    : QObject(parent), m_device(device) {
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    OnTimer(m_nTimerID);
    // Unless the poll ended playback, a paced one sets the time of the next.
    if (m_nTimerID != 0 && !m_timer.isActive()) ArmPollTimer();
  });
  connect(&m_openTimer, &QTimer::timeout, this, &CPlaybackController::OnOpenTimer);
  ResetPlayback();
}

void CPlaybackController::SetPlayState(PlayState state) {
  // Lets OnPlayStop and ResetPlayback both set Stopped while stateChanged goes out once.
  if (m_nPlayState == state) {
    return;
  }
  m_nPlayState = state;
  ShowSilentNote();
  emit stateChanged(state);
}

void CPlaybackController::ShowSilentNote() {
  // The note says why nothing is heard right now; a pause, a stop or a later play into a
  // sink that is heard takes it away.
  const bool silent = m_nPlayState == Playing && m_device.UsesSilentSink();
  if (silent == m_bSilentNoteShown) {
    return;
  }
  m_bSilentNoteShown = silent;
  emit noteChanged(silent ? tr(kSilentNote) : QString());
}

void CPlaybackController::StartPollTimer() {
  // m_nTimerID doubles as the running flag, 0 meaning no polling; a call during playback leaves
  // the timer's rhythm alone.
  if (m_nTimerID == 0) {
    m_nTimerID = kPollTimerId;
    ArmPollTimer();
  }
}

void CPlaybackController::ArmPollTimer() {
  // With a pacer each shot is single and the delay is asked for anew after every poll; without one
  // the timer repeats by itself. The floor of 1 ms keeps a pacer's 0 from firing on every pass of
  // the event loop.
  m_timer.setSingleShot(static_cast<bool>(m_pacer));
  m_timer.start(m_pacer ? std::max(1, m_pacer()) : kPollIntervalMs);
}

void CPlaybackController::StopPollTimer() {
  if (m_nTimerID != 0) {
    m_timer.stop();
    m_nTimerID = 0;
  }
}

void CPlaybackController::EnterPlaying() { SetPlayState(Playing); }

void CPlaybackController::ResetPlayback() {
  SetPlayState(Stopped);
  m_bDeviceOpen = false;
  m_nLength = 0;
  m_nTimerID = 0;
  m_bDragging = false;
}

void CPlaybackController::ReportFailure(const MediaDevice::Result& result) {
  emit errorOccurred(result.strError.empty() ? tr(kUnknownError)
                                             : QString::fromStdString(result.strError));
}

void CPlaybackController::ShowLength(std::uint32_t len) {
  emit lengthKnown(len);
  emit positionChanged(0, len, true);
}

std::uint32_t CPlaybackController::QueryStatus(MediaDevice::StatusItem item) {
  // The device reads its own messages with a status; those of an open are the open's.
  if (m_bOpening) return item == MediaDevice::StatusItem::Position ? m_nPosition : 0;
  return m_device.Status(item);
}

void CPlaybackController::PrepareMedia(const QString& strPath) {
  if (!strPath.isEmpty()) m_device.Prepare(EncodeFileName(strPath).toStdString());
}

std::uint32_t CPlaybackController::ReadPosition() {
  m_nPosition = QueryStatus(MediaDevice::StatusItem::Position);
  return m_nPosition;
}

std::uint32_t CPlaybackController::ReadPositionAt(
    std::optional<std::chrono::steady_clock::time_point> pressed) {
  const std::uint32_t now = ReadPosition();
  // Paused or stopped, the position stood still since the press.
  if (!pressed || m_nPlayState != Playing) return now;
  const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - *pressed);
  // The age is clock time while the position is song time, and the two run apart at any rate but
  // the normal one, so the rate goes along.
  return PositionBefore(now, age.count(), Rate());
}

bool CPlaybackController::OpenAndPlay(const QString& strPath, std::uint32_t from) {
  return StartOpening(strPath, from, false);
}

// True means started or still opening; a failure that shows only at a later poll reaches the user
// through errorOccurred alone. False comes only when the first poll already finds the failure.
bool CPlaybackController::StartOpening(const QString& strPath, std::uint32_t from,
                                       bool taggingPass) {
  if (m_bOpening) {
    CancelOpen();
  }
  if (m_nPlayState == Playing) {
    OnPlayStop();
  }
  // A play that failed right after its open left the device open; it goes before the next.
  if (m_bDeviceOpen) {
    m_device.Close();
    m_bDeviceOpen = false;
  }
  m_nOpenFrom = from;
  m_bTaggingPassOnOpen = taggingPass;
  m_device.StartOpen(EncodeFileName(strPath).toStdString());
  // Asked once right away: an open that is already done needs no timer and shows no "opening".
  if (const std::optional<MediaDevice::Result> opened = m_device.PollOpen()) {
    return FinishOpen(*opened);
  }
  m_bOpening = true;
  m_openTimer.start(kOpenPollIntervalMs);
  emit openingChanged(true);
  return true;
}

void CPlaybackController::OnOpenTimer() {
  const std::optional<MediaDevice::Result> opened = m_device.PollOpen();
  if (!opened) {
    return;
  }
  m_openTimer.stop();
  m_bOpening = false;
  // Taken out before anything runs: the commands find m_bOpening false and act instead of queueing
  // again, and one that starts another open cannot disturb this loop. After a failed open they are
  // dropped.
  std::vector<std::function<void()>> waiting = std::exchange(m_afterOpen, {});
  // The status bar stops saying "opening" before a failure's box shows.
  emit openingChanged(false);
  if (!FinishOpen(*opened)) {
    return;
  }
  for (const std::function<void()>& command : waiting) {
    command();
  }
}

bool CPlaybackController::FinishOpen(const MediaDevice::Result& opened) {
  if (!opened.Succeeded()) {
    ReportFailure(opened);
    return false;
  }
  m_bDeviceOpen = true;
  // m_bOpening must be false by now, or QueryStatus would answer 0 for the length. Both callers
  // see to that.
  m_nLength = QueryStatus(MediaDevice::StatusItem::Length);
  emit lengthKnown(m_nLength);
  // The wished start was stored before the length was known: 90000 in a medium of 60000 ms becomes
  // 60000.
  const std::uint32_t from = std::min(m_nOpenFrom, m_nLength);
  if (const MediaDevice::Result result = m_device.PlayFromTo(from, m_nLength);
      !result.Succeeded()) {
    ReportFailure(result);
    return false;
  }
  m_nPosition = from;
  StartPollTimer();
  EnterPlaying();
  if (m_bTaggingPassOnOpen) {
    emit taggingPassStarted();
  }
  return true;
}

void CPlaybackController::CancelOpen() {
  m_openTimer.stop();
  m_bOpening = false;
  m_afterOpen.clear();
  // m_bDeviceOpen is still false during an open, so OnPlayStop would not close the device; it has
  // to happen here.
  m_device.Close();
  emit openingChanged(false);
}

// True tells the caller to return at once, because the command will be called again after the
// open.
bool CPlaybackController::QueueWhileOpening(std::function<void()> command) {
  if (!m_bOpening) {
    return false;
  }
  m_afterOpen.push_back(std::move(command));
  return true;
}

void CPlaybackController::OnPlayPlay() {
  // The medium being opened plays once it is open; only after a pause pressed meanwhile is
  // there more to do.
  if (m_bOpening && m_afterOpen.empty()) {
    return;
  }
  // Pause and then play during an open leave both in the queue, so the medium starts, pauses and
  // resumes.
  if (QueueWhileOpening([this] { OnPlayPlay(); })) {
    return;
  }
  switch (m_nPlayState) {
    case Playing:
      return;
    case Stopped:
      // The chosen start serves one play: the exchange puts it back to 0, and the next start
      // begins at the beginning.
      if (!m_strMediaPath.isEmpty()) {
        // A click on the waveform while stopped chose where this start begins.
        StartOpening(m_strMediaPath, std::exchange(m_nNextStartMs, 0U), true);
      }
      return;
    case Paused:
      if (const MediaDevice::Result result = m_device.Resume(); !result.Succeeded()) {
        ReportFailure(result);
        return;
      }
      EnterPlaying();
      return;
  }
}

void CPlaybackController::OnPlayPause() {
  if (QueueWhileOpening([this] { OnPlayPause(); })) {
    return;
  }
  if (m_nPlayState != Playing) {
    return;
  }
  m_device.Pause();
  // Read after the pause, so that skips while paused count from where the device really stands.
  m_nPosition = QueryStatus(MediaDevice::StatusItem::Position);
  SetPlayState(Paused);
}

void CPlaybackController::OnPlayStop() {
  if (m_bOpening) {
    CancelOpen();
  }
  if (m_bDeviceOpen) {
    m_device.Close();
  }
  SetPlayState(Stopped);
  // Has to come before ResetPlayback, which zeroes m_nTimerID; with 0 there, StopPollTimer would
  // leave the timer running.
  StopPollTimer();
  ResetPlayback();
}

void CPlaybackController::OnPlayForward() {
  if (QueueWhileOpening([this] { OnPlayForward(); })) {
    return;
  }
  // The sum below is made in 64 bits, so a position near the top of the 32-bit range stops at the
  // length and does not wrap to the start.
  if (m_nPlayState == Stopped) {
    return;
  }
  // From the last known position, not a fresh query: two presses within one poll skip twice.
  SkipTo(static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{m_nPosition} + kSkipMs, m_nLength)));
}

void CPlaybackController::OnPlayBack() {
  if (QueueWhileOpening([this] { OnPlayBack(); })) {
    return;
  }
  if (m_nPlayState == Stopped) {
    return;
  }
  // The subtraction is unsigned and would wrap near the start, so a position of kSkipMs or less
  // goes to 0.
  SkipTo(std::min(m_nPosition > kSkipMs ? m_nPosition - kSkipMs : 0u, m_nLength));
}

void CPlaybackController::SkipTo(std::uint32_t target) {
  // Stored before the device is asked, so that the next press counts from this target and not from
  // the last poll.
  m_nPosition = target;
  const bool paused = m_nPlayState == Paused;
  if (const MediaDevice::Result result =
          paused ? m_device.SeekPaused(target, m_nLength) : m_device.PlayFromTo(target, m_nLength);
      !result.Succeeded()) {
    ReportFailure(result);
    OnPlayStop();
    return;
  }
  // No poll shows a paused position, so the clock and the slider are moved here.
  if (paused) {
    emit positionChanged(m_nPosition, m_nLength, true);
  }
}

void CPlaybackController::OnTimer(int nEventID) {
  // During a drag the poll would pull the shown position back to the playing one. The check for
  // the end waits as well, until SeekToPercent ends the drag.
  if (nEventID != m_nTimerID || m_nPlayState != Playing || m_bDragging) {
    return;
  }
  m_nPosition = QueryStatus(MediaDevice::StatusItem::Position);
  emit positionChanged(m_nPosition, m_nLength, true);
  // The length was also given to the device as the end of the play. A medium of length 0 stops at
  // its first poll.
  if (m_nPosition == m_nLength) {
    OnPlayStop();
  }
}

void CPlaybackController::SeekToPercent(unsigned int nPercent) {
  // Cleared even when nothing plays, or polls would stay off after a later resume.
  m_bDragging = false;
  if (m_nPlayState != Playing) {
    return;
  }
  // 25 percent of 200000 ms gives 50000. In 32 bits the product could overflow for media longer
  // than about 11.9 hours.
  const auto target = static_cast<std::uint32_t>(std::uint64_t{nPercent} * m_nLength / 100);
  if (const MediaDevice::Result result = m_device.PlayFromTo(target, m_nLength);
      !result.Succeeded()) {
    ReportFailure(result);
    OnPlayStop();
    return;
  }
  m_nPosition = target;
}

// Moves only the shown position; the device plays on where it is until SeekToPercent.
void CPlaybackController::PreviewPercent(unsigned int nPercent) {
  m_bDragging = true;
  m_nPosition = static_cast<std::uint32_t>(std::uint64_t{nPercent} * m_nLength / 100);
  emit positionChanged(m_nPosition, m_nLength, false);
}

void CPlaybackController::StopIfActive() {
  // An open begun from Stopped leaves the state at Stopped until it succeeds, so it is asked for
  // separately.
  if (m_bOpening || m_nPlayState != Stopped) {
    OnPlayStop();
  }
}

void CPlaybackController::OnPlayFrom(std::uint32_t from) {
  if (QueueWhileOpening([this, from] { OnPlayFrom(from); })) {
    return;
  }
  if (m_nPlayState == Stopped) {
    if (!m_strMediaPath.isEmpty()) {
      // Not limited here, since m_nLength is 0 while stopped; FinishOpen does it once the length
      // is known.
      OpenAndPlay(m_strMediaPath, from);
    }
    return;
  }
  from = std::min(from, m_nLength);
  if (const MediaDevice::Result result = m_device.PlayFromTo(from, m_nLength);
      !result.Succeeded()) {
    ReportFailure(result);
    OnPlayStop();
    return;
  }
  m_nPosition = from;
  // Polling still runs after a pause, and then this does nothing; a paused medium goes on playing
  // from the new place.
  StartPollTimer();
  EnterPlaying();
}

void CPlaybackController::SeekTo(std::uint32_t target) {
  if (m_nPlayState == Stopped) {
    // Kept for the next OnPlayPlay, unlimited because no length is known while stopped.
    m_nNextStartMs = target;
    return;
  }
  SkipTo(std::min(target, m_nLength));
}

void CPlaybackController::OnRateFaster() { SetRateIndex(m_nRateIndex + 1); }

void CPlaybackController::OnRateSlower() { SetRateIndex(m_nRateIndex - 1); }

void CPlaybackController::OnRateNormal() { SetRateIndex(kNormalRateIndex); }

void CPlaybackController::SetRateIndex(int index) {
  // The device takes no other request while it opens.
  if (QueueWhileOpening([this, index] { SetRateIndex(index); })) {
    return;
  }
  // Faster and slower may step one past the table: at index 0, slower asks for -1, which becomes
  // 0, equals the present index and ends without a signal.
  index = std::clamp(index, 0, static_cast<int>(kRates.size()) - 1);
  if (index == m_nRateIndex) {
    return;
  }
  if (const MediaDevice::Result result = m_device.SetRate(kRates[static_cast<std::size_t>(index)]);
      !result.Succeeded()) {
    ReportFailure(result);
    return;
  }
  // Changed only after the device took the rate, so a refusal leaves the index at the rate still
  // in use.
  m_nRateIndex = index;
  emit RateChanged(index);
}
