#pragma once

class CPrinterSettings;
class IUserPrompts;
class MediaDevice;

// What the application hands the window for the whole run: the player, the boxes and dialogs
// that speak to the user, and the printer settings.
struct CViewServices {
  MediaDevice& device;
  IUserPrompts& prompts;
  CPrinterSettings& printer;
};
