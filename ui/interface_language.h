#pragma once

#include <QString>
#include <QStringList>

// The language of the interface: Chinese (the texts of the sources) or English (the
// translation). The user's choice under 查看 › 语言 is kept in the settings and takes effect
// at the next start; without one the system's locale decides.
class CInterfaceLanguage {
 public:
  enum class Choice { System, Chinese, English };

  static constexpr const char* kSettingsKey = "Interface/Language";

  // The stored choice; a missing or unknown entry follows the system.
  static Choice StoredChoice();
  static void StoreChoice(Choice choice);

  // Whether the interface speaks Chinese for `choice`, where the system's languages are
  // `uiLanguages` in the order the user prefers them (QLocale::uiLanguages()): any Chinese
  // first ("zh", "zh-CN", "zh-Hant-TW") is Chinese, everything else English.
  static bool IsChinese(Choice choice, const QStringList& uiLanguages);
  // The same for the stored choice and this system's locale.
  static bool IsChineseAtStart();
};
