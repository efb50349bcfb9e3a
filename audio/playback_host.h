#pragma once

#include <QString>

#include <cstdint>

// What playback needs of the window around it: the position display, the slider, the caret
// and the boxes and notes it shows the user.
class IPlaybackHost {
 public:
  virtual ~IPlaybackHost() = default;

  // Shows `pos` of `len` on the clock label and, when `updateSlider` is set, moves the slider.
  // `len` may be 0.
  virtual void ShowPosition(std::uint32_t pos, std::uint32_t len, bool updateSlider) = 0;
  virtual void EnableSlider(bool enable) = 0;
  // A modal box captioned "出错了" with the error icon and one OK button.
  virtual void ReportError(const QString& text) = 0;
  // Playback has started from Stopped, so a tagging pass begins: the caret stays where the user
  // put it, unless it stands at the very end of the lyrics (the last pass is done), from where
  // it goes back to the start.
  virtual void StartTaggingPass() = 0;
  // A lasting note in the status bar; an empty text takes it away.
  virtual void ShowStatusMessage(const QString& text) = 0;
};
