#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

// The play bar's clock. While playing its time changes a hundred times a second, more often
// than most screens show a new picture: a time set within the refresh that showed the one
// before it is painted with the next refresh instead, so that each refresh shows the newest
// time and no paint is wasted. text() is always the newest time.
class CClockLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CClockLabel(const QString& text, QWidget* parent = nullptr);
  ~CClockLabel() override;

  void ShowTime(const QString& text);

 private:
  // Which refresh of the screen this moment falls in, counted from this label's start.
  qint64 RefreshNow() const;
  void PaintHeldTime();

  QElapsedTimer m_since;
  qint64 m_nPaintedRefresh = -1;
  // Paints the last time held back once no newer one comes, as when playback pauses.
  QTimer m_heldTime;
};
