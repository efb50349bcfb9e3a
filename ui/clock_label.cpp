#include "ui/clock_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>

CClockLabel::CClockLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_refresh(*this) {
  m_heldTime.setSingleShot(true);
  connect(&m_heldTime, &QTimer::timeout, this, &CClockLabel::PaintHeldTime);
}

CClockLabel::~CClockLabel() = default;

void CClockLabel::SetBackdrop(std::function<QPixmap()> backdrop) {
  m_backdrop = std::move(backdrop);
  setAttribute(Qt::WA_OpaquePaintEvent, static_cast<bool>(m_backdrop));
  update();
}

int CClockLabel::MsToNextRefresh() {
  // Once per poll: the window may have gone to another screen.
  m_refresh.LookUpInterval();
  return m_refresh.MsToNextPoll();
}

void CClockLabel::ShowTime(const QString& text) {
  const qint64 refresh = m_refresh.Now();
  if (refresh == m_nPaintedRefresh) {
    // Kept from painting until the next refresh; the text itself is set at once.
    setUpdatesEnabled(false);
    setText(text);
    // Longer than the poll that brings the next time, so that it only fires once they stop.
    m_heldTime.start(40);
    return;
  }
  m_heldTime.stop();
  setText(text);
  // Painting again also paints whatever was held back.
  if (!updatesEnabled()) setUpdatesEnabled(true);
  m_nPaintedRefresh = refresh;
}

void CClockLabel::PaintHeldTime() {
  m_refresh.LookUpInterval();
  setUpdatesEnabled(true);
  m_nPaintedRefresh = m_refresh.Now();
}

void CClockLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    m_bFontLoaded = false;
  }
  QLabel::changeEvent(event);
}

void CClockLabel::LoadFont() {
  m_bFontLoaded = true;
  m_rawFont = QRawFont::fromFont(font());
  m_glyphs.fill(std::nullopt);
  const QFontMetricsF metrics(font());
  m_dAscent = metrics.ascent();
  m_dLineHeight = metrics.ascent() + metrics.descent();
}

const CClockLabel::Glyph* CClockLabel::GlyphOf(QChar ch) {
  // Only characters that never run right to left, so that one line of them is drawn in order.
  const char16_t code = ch.unicode();
  if (code >= m_glyphs.size()) return nullptr;
  std::optional<Glyph>& glyph = m_glyphs[code];
  if (!glyph) {
    const QList<quint32> indexes = m_rawFont.glyphIndexesForString(QString(ch));
    if (indexes.size() != 1 || indexes.front() == 0) return nullptr;
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(indexes);
    if (advances.size() != 1) return nullptr;
    glyph = Glyph{indexes.front(), advances.front().x()};
  }
  return &*glyph;
}

bool CClockLabel::DrawGlyphs(QPainter& painter, const QString& text) {
  if (!m_bFontLoaded) LoadFont();
  // What QLabel draws here: one line centred in the contents by QPainter::drawText, which
  // puts the glyphs one advance after the other. Only the plain label is drawn so.
  if (!m_rawFont.isValid() || textFormat() != Qt::PlainText || margin() != 0 || indent() > 0 ||
      frameWidth() != 0 || alignment() != Qt::AlignCenter || wordWrap()) {
    return false;
  }
  m_vecIndexes.resize(text.size());
  m_vecPositions.resize(text.size());
  qreal x = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const Glyph* glyph = GlyphOf(text[i]);
    if (glyph == nullptr) return false;
    m_vecIndexes[i] = glyph->index;
    m_vecPositions[i] = QPointF(x, 0);
    x += glyph->advance;
  }
  const QRectF area = contentsRect();
  const QPointF origin(area.x() + (area.width() - x) / 2,
                       area.y() + (area.height() - m_dLineHeight) / 2 + m_dAscent);
  for (QPointF& position : m_vecPositions) {
    position += origin;
  }
  QGlyphRun run;
  run.setRawFont(m_rawFont);
  run.setGlyphIndexes(m_vecIndexes);
  run.setPositions(m_vecPositions);
  // palette() stands in the colour group QLabel paints with.
  painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
  painter.drawGlyphRun(QPointF(), run);
  ++m_nGlyphPaints;
  return true;
}

void CClockLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  QPainter painter(this);
  if (m_backdrop) painter.drawPixmap(0, 0, m_backdrop());
  if (shown.isEmpty() || DrawGlyphs(painter, shown)) return;
  painter.end();
  QLabel::paintEvent(event);
}
