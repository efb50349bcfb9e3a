#include "ui/slider_tool_bar.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>

CSliderToolBar::CSliderToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

CSliderToolBar::~CSliderToolBar() = default;

void CSliderToolBar::DrawBackground(QPainter& painter, const QWidget* child) {
  painter.translate(-child->mapTo(this, QPoint(0, 0)));
  QStyleOptionToolBar option;
  initStyleOption(&option);
  // As QToolBar::paintEvent: a floating bar is filled first and gets a frame.
  if (isWindow()) painter.fillRect(option.rect, palette().window());
  style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
  if (isWindow()) style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, this);
}

QPixmap CSliderToolBar::BackgroundUnder(const QWidget* child) {
  Background& kept = m_background;
  const QRect area(child->mapTo(this, QPoint(0, 0)), child->size());
  const qreal dpr = child->devicePixelRatioF();
  const qint64 paletteKey = palette().cacheKey();
  const bool active = isActiveWindow();
  // The style draws the bar from its size, its place among the bars (which moves it when it
  // changes), its colours and whether it floats.
  if (kept.picture.isNull() || area != kept.area || size() != kept.barSize ||
      pos() != kept.barPos || dpr != kept.dpr || paletteKey != kept.paletteKey ||
      active != kept.active || isWindow() != kept.floating) {
    kept.area = area;
    kept.barSize = size();
    kept.barPos = pos();
    kept.dpr = dpr;
    kept.paletteKey = paletteKey;
    kept.active = active;
    kept.floating = isWindow();
    kept.picture = QPixmap(child->size() * dpr);
    kept.picture.setDevicePixelRatio(dpr);
    // A style may draw no bar at all; the child then stands on the window's colour.
    kept.picture.fill(palette().window().color());
    QPainter painter(&kept.picture);
    DrawBackground(painter, child);
  }
  return kept.picture;
}

void CSliderToolBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange) {
    m_background.picture = QPixmap();
  }
  QToolBar::changeEvent(event);
}
