#pragma once

#include <QFont>
#include <QRect>

// Converts the dialog-unit coordinates of a dialog layout to pixels for the dialog's font:
// a horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height.
class CDialogUnits {
 public:
  explicit CDialogUnits(const QFont& font);
  CDialogUnits(int baseX, int baseY) : m_nBaseX(baseX), m_nBaseY(baseY) {}

  int X(int units) const { return (units * m_nBaseX + 2) / 4; }
  int Y(int units) const { return (units * m_nBaseY + 4) / 8; }
  QRect Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
  }

 private:
  int m_nBaseX;
  int m_nBaseY;
};
