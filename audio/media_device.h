#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The requests playback makes of a media player: one medium at a time, times in milliseconds,
// errors as codes whose text can be asked for afterwards. 0 is success.
class MediaDevice {
 public:
  enum class StatusItem : std::uint32_t { Length = 1, Position = 2 };

  struct OpenResult {
    int nError = 0;
    std::string strError;  // the player's own words; empty on success

    bool Succeeded() const { return nError == 0; }
  };

  virtual ~MediaDevice() = default;

  // Opens `path` (a native file path) and returns once the medium is ready to play or has
  // failed. Whatever was open before is closed first.
  virtual OpenResult Open(const std::string& path) = 0;
  // `path` was chosen to be opened later: what Open will need of it may be read now, away from
  // the caller's thread. Returns at once.
  virtual void Prepare(const std::string& /*path*/) {}

  // Times are milliseconds already; kept so that callers can ask for it as they always did.
  virtual void SetTimeFormatMilliseconds() = 0;

  // The length or the current position in milliseconds; 0 when nothing is open or the value
  // cannot be had. At the end of the medium the position equals the length exactly.
  virtual std::uint32_t Status(StatusItem item) = 0;

  // Plays from `from` to `to` and returns at once; playback goes on by itself.
  virtual int PlayFromTo(std::uint32_t from, std::uint32_t to) = 0;
  // Goes on from where Pause left off.
  virtual int Resume() = 0;
  virtual void Pause() = 0;
  // Harmless when nothing is open.
  virtual void Close() = 0;

  // The text of an error code this device returned; nothing for a code it does not know.
  virtual std::optional<std::string> ErrorText(int nError) const = 0;

  // True when the open medium plays into a sink that makes no sound (no sound server, or a
  // fake sink chosen on purpose), so that the window can tell the user why it is quiet.
  virtual bool UsesSilentSink() const { return false; }
};
