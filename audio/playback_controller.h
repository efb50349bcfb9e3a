#pragma once

#include "audio/media_device.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Plays the one chosen media file for tagging: Play, Pause, Stop and the 5-second skips, a
// poll that shows the position and stops at the end, and the slider's preview and seek. The
// poll comes every 10 ms unless a pacer says when, as the window does to poll once per
// refresh of its screen. The view owns it; the window follows it through its signals.
class CPlaybackController : public QObject {
  Q_OBJECT

 public:
  enum PlayState { Stopped = 0, Playing = 1, Paused = 2 };

  static constexpr int kPollIntervalMs = 10;
  // How often an open under way is asked whether it is done: often, as the start waits for it.
  static constexpr int kOpenPollIntervalMs = 2;
  // The poll timer's event id while it runs.
  static constexpr int kPollTimerId = 1;
  // Milliseconds from now to the next poll, asked after each poll.
  using PollPacer = std::function<int()>;
  static constexpr std::uint32_t kSkipMs = 5000;
  // The playback speeds, slowest first.
  static constexpr std::array<double, 6> kRates = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
  static constexpr int kNormalRateIndex = 2;

  explicit CPlaybackController(MediaDevice& device, QObject* parent = nullptr);
  // Sends nothing to the device: the frame stops playback before the window goes.
  ~CPlaybackController() override = default;

  void OnPlayPlay();
  void OnPlayPause();
  void OnPlayStop();
  void OnPlayForward();
  void OnPlayBack();
  void OnTimer(int nEventID);
  // Plays from `from` (milliseconds), opening the file when stopped; the caret stays.
  void OnPlayFrom(std::uint32_t from);
  // Playing or paused, playback goes to `target` as the skips do (paused, it stays paused
  // there); stopped, the next start from Stopped begins there.
  void SeekTo(std::uint32_t target);
  // Where the next start from Stopped begins.
  std::uint32_t NextStartMs() const { return m_nNextStartMs; }
  void OnRateFaster();
  void OnRateSlower();
  void OnRateNormal();
  // One of kRates; kept for every later play, also of another file.
  void SetRateIndex(int index);
  int RateIndex() const { return m_nRateIndex; }
  double Rate() const { return kRates[static_cast<std::size_t>(m_nRateIndex)]; }

  // Opens `strPath` and plays it from `from`. A device that opens in the background plays once
  // the open is done, with the window going on meanwhile; false when the open failed at once.
  bool OpenAndPlay(const QString& strPath, std::uint32_t from = 0);
  // True while a medium is being opened to play. Play, Pause, the skips, Play From and the
  // speed wait for the open and follow in the order given; Stop gives the open up.
  bool IsOpening() const { return m_bOpening; }
  std::uint32_t QueryStatus(MediaDevice::StatusItem item);
  void SeekToPercent(unsigned int nPercent);
  void PreviewPercent(unsigned int nPercent);
  void StopIfActive();
  void ResetPlayback();
  // The device's words for a failure, or a general sentence when it has none.
  void ReportFailure(const MediaDevice::Result& result);
  // A file of `len` milliseconds was chosen and is not playing yet: the clock and the slider
  // show its start.
  void ShowLength(std::uint32_t len);

  // For the tagging command: the device position, kept as the last known position.
  std::uint32_t ReadPosition();
  // The same, for a key that went down at `pressed`: while playing, what has played since then
  // is taken off, so that a press handled late still writes the moment it was made.
  std::uint32_t ReadPositionAt(std::optional<std::chrono::steady_clock::time_point> pressed);

  void SetMediaPath(const QString& strPath) {
    // A place chosen for another file's start is none of this one's.
    if (strPath != m_strMediaPath) m_nNextStartMs = 0;
    m_strMediaPath = strPath;
  }
  // `strPath` was just chosen for playing: the device may read what it needs of it now, so
  // that the start that plays it does not wait for that.
  void PrepareMedia(const QString& strPath);
  const QString& MediaPath() const { return m_strMediaPath; }
  PlayState GetPlayState() const { return static_cast<PlayState>(m_nPlayState); }
  std::uint32_t GetPosition() const { return m_nPosition; }
  std::uint32_t GetLength() const { return m_nLength; }
  bool IsDragging() const { return m_bDragging; }
  bool IsDeviceOpen() const { return m_bDeviceOpen; }
  int GetTimerID() const { return m_nTimerID; }
  // An empty pacer polls every kPollIntervalMs; a running poll follows the new one from its
  // next tick.
  void SetPollPacer(PollPacer pacer) { m_pacer = std::move(pacer); }

 signals:
  // Whenever the state changes, also when the medium ends by itself, so that the Play, Pause
  // and Stop marks follow it.
  void stateChanged(int nState);
  void RateChanged(int index);
  // `pos` of `len` for the clock, and for the slider when `updateSlider` is set (a preview
  // while dragging leaves the slider to the hand). `len` may be 0.
  void positionChanged(std::uint32_t pos, std::uint32_t len, bool updateSlider);
  // Meant for a box captioned "出错了" with the error icon and one OK button; the controller
  // goes on only once the slots return.
  void errorOccurred(const QString& text);
  // A lasting note for the status bar; an empty text takes it away.
  void noteChanged(const QString& text);
  // The opened medium's length in milliseconds.
  void lengthKnown(std::uint32_t len);
  // Playback has started from Stopped, so a tagging pass begins: the caret stays where the user
  // put it, unless it stands at the very end of the lyrics (the last pass is done), from where
  // it goes back to the start.
  void taggingPassStarted();
  // A medium began or ended being opened (opened, failed or given up).
  void openingChanged(bool opening);

 private:
  void SetPlayState(PlayState state);
  void ShowSilentNote();
  void StartPollTimer();
  void StopPollTimer();
  void ArmPollTimer();
  void EnterPlaying();
  // The 5-second skips: playing goes on from `target`, paused stays paused there.
  void SkipTo(std::uint32_t target);
  bool StartOpening(const QString& strPath, std::uint32_t from, bool taggingPass);
  void OnOpenTimer();
  // Plays the medium just opened; false when the open or the play failed.
  bool FinishOpen(const MediaDevice::Result& opened);
  void CancelOpen();
  // While a medium is being opened, `command` waits for it and true is returned.
  bool QueueWhileOpening(std::function<void()> command);

  MediaDevice& m_device;
  QTimer m_timer;
  PollPacer m_pacer;
  // Asks the device, while it opens, whether the open is done.
  QTimer m_openTimer;
  bool m_bOpening = false;
  std::uint32_t m_nOpenFrom = 0;
  bool m_bTaggingPassOnOpen = false;
  std::vector<std::function<void()>> m_afterOpen;

  int m_nPlayState = Stopped;
  bool m_bDeviceOpen = false;
  std::uint32_t m_nLength = 0;
  std::uint32_t m_nPosition = 0;
  int m_nTimerID = 0;
  bool m_bDragging = false;
  bool m_bSilentNoteShown = false;
  QString m_strMediaPath;  // native path
  std::uint32_t m_nNextStartMs = 0;
  int m_nRateIndex = kNormalRateIndex;
};
