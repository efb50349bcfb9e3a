/*
 * Keeps the offset in memory beside its QSettings entry and clamps it on reading and on writing,
 * so TaggingPosition can use it unchecked.
 */
#include "ui/reaction_offset_setting.h"

#include <QSettings>

#include "core/reaction_offset.h"

CReactionOffsetSetting::CReactionOffsetSetting(QObject* parent) : QObject(parent) {
  bool ok = false;
  const qlonglong stored = QSettings().value(QString::fromLatin1(kSettingsKey), 0).toLongLong(&ok);
  m_nOffsetMs = ok ? ClampReactionOffset(stored) : 0;
}

void CReactionOffsetSetting::SetValue(std::int32_t offsetMs) {
  const std::int32_t value = ClampReactionOffset(offsetMs);
  // Written even when the value is unchanged, which replaces a damaged or out-of-range entry; the
  // signal goes out only on a real change.
  QSettings().setValue(QString::fromLatin1(kSettingsKey), value);
  if (value == m_nOffsetMs) return;
  m_nOffsetMs = value;
  emit changed(value);
}

std::uint32_t CReactionOffsetSetting::TaggingPosition(std::uint32_t positionMs) const {
  return CompensatedPosition(positionMs, m_nOffsetMs);
}

QString CReactionOffsetSetting::StatusText(std::int32_t offsetMs) {
  return offsetMs == 0 ? QString() : tr("补偿 %1 毫秒").arg(offsetMs);
}
