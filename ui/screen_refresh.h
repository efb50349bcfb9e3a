#pragma once

#include <QtGlobal>

class QWidget;

// The refreshes of the screen a widget is on, counted on the steady clock, so that the clock
// and the preview count the same refreshes. A widget told of changes more often than its screen
// shows a new picture paints at most once per refresh: more paints would never be seen.
class CScreenRefresh {
 public:
  explicit CScreenRefresh(const QWidget& widget);

  // Reads the rate of the widget's screen again: the window may have gone to another screen.
  void LookUpInterval();
  // The refresh that this moment falls in.
  qint64 Now() const;
  // Milliseconds from now to just after the next refresh begins: a poll of the position then
  // gives each refresh one new time, painted at once. A screen that shows more pictures than
  // there are hundredths is given one poll per hundredth.
  int MsToNextPoll() const;

 private:
  const QWidget& m_widget;
  qint64 m_nIntervalNs = 0;
};
