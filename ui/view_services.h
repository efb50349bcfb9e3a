#pragma once

class CAudioFileProbe;
class CPrinterSettings;
class IUserPrompts;
class MediaDevice;

// What the application hands the window for the whole run: the player, the boxes and dialogs
// that speak to the user, the printer settings and the probe every audio file passes first.
struct CViewServices {
  MediaDevice& device;
  IUserPrompts& prompts;
  CPrinterSettings& printer;
  CAudioFileProbe& probe;
};
