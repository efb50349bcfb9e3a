#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The requests playback makes of a media player: one medium at a time, times in milliseconds,
// each failure with its own words for the user.
class MediaDevice {
 public:
  enum class StatusItem : std::uint32_t { Length = 1, Position = 2 };

  struct Result {
    bool bSucceeded = true;
    // What went wrong, in words for the user; empty on success, and where the player has no
    // words for it.
    std::string strError;

    bool Succeeded() const { return bSucceeded; }
    static Result Failed(std::string text) { return Result{false, std::move(text)}; }
  };

  virtual ~MediaDevice() = default;

  // Opens `path` (a native file path) and returns once the medium is ready to play or has
  // failed. Whatever was open before is closed first.
  virtual Result Open(const std::string& path) = 0;
  // Opens `path` as Open does, but returns at once where the player can open in the
  // background: PollOpen then tells when the open is done. The caller makes no other request
  // meanwhile but PollOpen and Close, which gives the open up. Here the open is made at once.
  virtual void StartOpen(const std::string& path) { m_startedOpen = Open(path); }
  // Nothing while the open StartOpen began is still under way; then its result, once. Returns
  // at once.
  virtual std::optional<Result> PollOpen() { return std::exchange(m_startedOpen, std::nullopt); }
  // `path` was chosen to be opened later: what Open will need of it may be read now, away from
  // the caller's thread. Returns at once.
  virtual void Prepare(const std::string& /*path*/) {}

  // The length or the current position in milliseconds; 0 when nothing is open or the value
  // cannot be had. At the end of the medium the position equals the length exactly.
  virtual std::uint32_t Status(StatusItem item) = 0;

  // Plays from `from` to `to` and returns at once; playback goes on by itself.
  virtual Result PlayFromTo(std::uint32_t from, std::uint32_t to) = 0;
  // Moves a paused medium to `from` and leaves it paused; the next Resume plays from there to
  // `to`.
  virtual Result SeekPaused(std::uint32_t from, std::uint32_t to) = 0;
  // Goes on from where Pause left off.
  virtual Result Resume() = 0;
  virtual void Pause() = 0;
  // Harmless when nothing is open.
  virtual void Close() = 0;

  // Playback speed, pitch kept; 1.0 is normal. It holds for whatever plays next as well, also
  // after Close and for another medium.
  virtual Result SetRate(double rate) = 0;
  // The speed SetRate set last.
  virtual double Rate() const { return 1.0; }

  // True when the open medium plays into a sink that makes no sound (no sound server, or a
  // fake sink chosen on purpose), so that the window can tell the user why it is quiet.
  virtual bool UsesSilentSink() const { return false; }

  // How long the sound takes from the stream to the ear, in milliseconds, where the output
  // reports it; nothing when it does not or nothing is open.
  virtual std::optional<std::uint32_t> OutputLatencyMs() { return std::nullopt; }

 private:
  std::optional<Result> m_startedOpen;
};
