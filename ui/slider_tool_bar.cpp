#include "ui/slider_tool_bar.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>

namespace {

const char* const kPaintedUnderProperty = "versettaBarBackgroundUnder";

}  // namespace

CSliderToolBar::CSliderToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

CSliderToolBar::~CSliderToolBar() = default;

void CSliderToolBar::PaintBackgroundUnder(QWidget* child) {
  child->setProperty(kPaintedUnderProperty, true);
  child->setAttribute(Qt::WA_OpaquePaintEvent);
  child->installEventFilter(this);
}

bool CSliderToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched->property(kPaintedUnderProperty).toBool()) {
    // What QToolBar::paintEvent draws there; the child paints itself on top of it.
    auto* child = static_cast<QWidget*>(watched);
    QPainter painter(child);
    painter.translate(-child->mapTo(this, QPoint(0, 0)));
    QStyleOptionToolBar option;
    initStyleOption(&option);
    if (isWindow()) {
      painter.fillRect(option.rect, palette().window());
    } else {
      style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
    }
  }
  return QToolBar::eventFilter(watched, event);
}
