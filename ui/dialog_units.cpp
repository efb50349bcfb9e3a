/*
 * Measures a font to get the two base sizes that the unit conversions scale by.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QString>

CDialogUnits::CDialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Averages 52 letters, rounding halves up: a width of 390 gives 15, then (15 + 1) / 2 = 8.
  m_nBaseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  m_nBaseY = metrics.height();
}
