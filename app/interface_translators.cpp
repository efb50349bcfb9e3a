#include "app/interface_translators.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

CInterfaceTranslators::CInterfaceTranslators(bool chinese) {
  // Qt's own translations come with the system (qt6-translations-l10n); without them Qt's
  // dialogs speak English, which is their source language.
  auto qt = std::make_unique<QTranslator>();
  const QLocale qtLocale = chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                   : QLocale(QLocale::English, QLocale::UnitedStates);
  if (qt->load(qtLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    Install(std::move(qt));
  }
  // The sources are in Chinese: only English needs a translation of the program's texts.
  if (!chinese) {
    auto own = std::make_unique<QTranslator>();
    if (own->load(QString::fromLatin1(kEnglishTranslation))) Install(std::move(own));
  }
}

CInterfaceTranslators::~CInterfaceTranslators() {
  for (const auto& translator : m_translators) QCoreApplication::removeTranslator(translator.get());
}

void CInterfaceTranslators::Install(std::unique_ptr<QTranslator> translator) {
  QCoreApplication::installTranslator(translator.get());
  m_translators.push_back(std::move(translator));
}
