#include "app/legacy_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace {

// Marks the current store as filled from the old one; it also keeps the store from ever being
// empty again, which is what lets a later start tell "moved" from "new".
constexpr const char* kMovedFromKey = "Settings/MovedFrom";

}  // namespace

int MoveLegacySettings() {
  // Only the program's own files count: a system-wide default neither blocks nor joins the move.
  QSettings current;
  current.setFallbacksEnabled(false);
  if (!current.allKeys().isEmpty()) return 0;
  const QString legacyOrganization = QString::fromLatin1(kLegacySettingsOrganization);
  QSettings legacy(legacyOrganization, QCoreApplication::applicationName());
  legacy.setFallbacksEnabled(false);
  const QStringList keys = legacy.allKeys();
  if (keys.isEmpty()) return 0;
  for (const QString& key : keys) current.setValue(key, legacy.value(key));
  current.setValue(QString::fromLatin1(kMovedFromKey), legacyOrganization);
  current.sync();
  return static_cast<int>(keys.size());
}
