#include "ui/interface_language.h"

#include <QLocale>
#include <QSettings>

namespace {

// The values the settings file holds; anything else is read as following the system.
const char* const kChinese = "zh";
const char* const kEnglish = "en";
const char* const kSystem = "system";

}  // namespace

CInterfaceLanguage::Choice CInterfaceLanguage::StoredChoice() {
  const QString value = QSettings().value(QString::fromLatin1(kSettingsKey)).toString();
  if (value == QLatin1String(kChinese)) return Choice::Chinese;
  if (value == QLatin1String(kEnglish)) return Choice::English;
  return Choice::System;
}

void CInterfaceLanguage::StoreChoice(Choice choice) {
  const char* value = kSystem;
  if (choice == Choice::Chinese) value = kChinese;
  if (choice == Choice::English) value = kEnglish;
  QSettings().setValue(QString::fromLatin1(kSettingsKey), QString::fromLatin1(value));
}

bool CInterfaceLanguage::IsChinese(Choice choice, const QStringList& uiLanguages) {
  if (choice != Choice::System) return choice == Choice::Chinese;
  if (uiLanguages.isEmpty()) return false;
  // "zh" alone or followed by a script or a territory; no other language code starts so.
  const QString first = uiLanguages.constFirst();
  return first.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0 ||
         first.startsWith(QLatin1String("zh-"), Qt::CaseInsensitive) ||
         first.startsWith(QLatin1String("zh_"), Qt::CaseInsensitive);
}

bool CInterfaceLanguage::IsChineseAtStart() {
  return IsChinese(StoredChoice(), QLocale::system().uiLanguages());
}
