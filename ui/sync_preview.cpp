#include "ui/sync_preview.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStaticText>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/gbk_codec.h"

namespace {

constexpr int kMargin = 6;
constexpr double kCurrentScale = 1.6;
constexpr double kNextScale = 1.1;
// Longer than the poll that brings the next position, so that it fires only once they stop.
constexpr int kHeldRepaintMs = 40;

}  // namespace

CSyncPreview::CSyncPreview(QWidget* parent) : QWidget(parent), m_refresh(*this) {
  setObjectName(QStringLiteral("m_wndSyncPreview"));
  setAccessibleName(QStringLiteral("同步预览"));
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_staticNext.setTextFormat(Qt::PlainText);
  // The layout is drawn at every paint; without its glyphs kept it would shape the line again.
  m_layoutCurrent.setCacheEnabled(true);
  m_heldRepaint.setSingleShot(true);
  connect(&m_heldRepaint, &QTimer::timeout, this, &CSyncPreview::PaintHeld);
  UpdateFonts();
}

void CSyncPreview::SetTextSource(std::function<std::string()> readText,
                                 std::function<TextEncodingKind()> readEncoding) {
  m_readText = std::move(readText);
  m_readEncoding = std::move(readEncoding);
  MarkTextChanged();
}

void CSyncPreview::MarkTextChanged() {
  m_bStale = true;
  // While paused no poll comes, and a tag the user writes or nudges should still show at once.
  if (m_nPositionMs && !m_bRefreshQueued && !isHidden()) {
    m_bRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_bRefreshQueued = false;
      if (m_nPositionMs) ShowAt(*m_nPositionMs);
    });
  }
}

void CSyncPreview::RebuildIfStale() {
  if (!m_bStale) return;
  m_bStale = false;
  m_encoding = m_readEncoding ? m_readEncoding() : TextEncodingKind::Gbk;
  m_index = CLyricsTimingIndex(m_readText ? m_readText() : std::string(), m_encoding);
  ++m_nIndexBuilds;
  // The lines may have moved under the same numbers.
  m_bTextsValid = false;
}

void CSyncPreview::ShowAt(std::int64_t positionMs) {
  m_nPositionMs = positionMs;
  // A hidden pane costs nothing: it catches up when it is shown again.
  if (isHidden()) return;
  RebuildIfStale();
  ShowMoment(m_index.At(positionMs));
}

void CSyncPreview::Clear() {
  m_nPositionMs.reset();
  ShowMoment(CLyricsTimingIndex::Moment{});
}

QString CSyncPreview::DisplayText(std::size_t line, std::size_t bytes) const {
  const std::string& text = m_index.Lines()[line].displayText;
  const std::string piece = text.substr(0, std::min(bytes, text.size()));
  return m_encoding == TextEncodingKind::Utf8
             ? QString::fromUtf8(piece.data(), qsizetype(piece.size()))
             : GbkToQString(piece);
}

QString CSyncPreview::DisplayText(std::size_t line) const {
  return DisplayText(line, m_index.Lines()[line].displayText.size());
}

qsizetype CSyncPreview::DisplayUnits(std::size_t line, std::size_t bytes) const {
  const std::string_view text = m_index.Lines()[line].displayText;
  const std::string_view piece = text.substr(0, std::min(bytes, text.size()));
  return m_encoding == TextEncodingKind::Utf8
             ? QString::fromUtf8(piece.data(), qsizetype(piece.size())).size()
             : GbkUtf16Length(piece);
}

void CSyncPreview::ShowMoment(const CLyricsTimingIndex::Moment& moment) {
  const bool lineChanged = !m_bTextsValid || moment.currentLine != m_moment.currentLine ||
                           moment.currentEntry != m_moment.currentEntry;
  const bool nextChanged = !m_bTextsValid || moment.nextLine != m_moment.nextLine;
  const bool textsWereValid = m_bTextsValid;
  m_bTextsValid = true;
  if (lineChanged) {
    // The line that comes next is most often the one that was shown below.
    if (textsWereValid && moment.currentLine && moment.currentLine == m_moment.nextLine) {
      m_strCurrent = m_strNext;
    } else {
      m_strCurrent = moment.currentLine ? DisplayText(*moment.currentLine) : QString();
    }
    m_moment.currentLine = moment.currentLine;
    LayOutCurrentLine();
  }
  if (nextChanged) {
    m_strNext = moment.nextLine ? DisplayText(*moment.nextLine) : QString();
    m_staticNext.setText(m_strNext);
  }
  const std::optional<int> fill = FillWidthOf(moment);
  const bool fillChanged = fill != m_nFillWidth;
  const int oldFill = m_nFillWidth.value_or(0);
  m_moment = moment;
  m_nFillWidth = fill;
  const QFontMetrics current(m_fontCurrent);
  QRegion dirty;
  if (lineChanged) {
    // Only as far as the text was and is now: most of the pane's width is empty. A glyph may
    // reach past its advance, never by a whole line height.
    const int textWidth = CurrentTextWidth();
    const int reach = std::max(textWidth, m_nCurrentTextWidth) + current.height();
    m_nCurrentTextWidth = textWidth;
    dirty += QRect(0, 0, 2 * kMargin + reach, kMargin + current.height());
  } else if (fillChanged) {
    // Only the strip the fill moved over changes.
    const int newFill = fill.value_or(0);
    dirty += QRect(kMargin + std::min(oldFill, newFill) - 1, kMargin,
                   std::abs(newFill - oldFill) + 2, current.height());
  }
  if (nextChanged) dirty += QRect(0, kMargin + current.height(), width(), height());
  if (!dirty.isEmpty()) RequestRepaint(dirty);
  if (lineChanged) setAccessibleDescription(m_strCurrent);
  const int block = CurrentBlock();
  if (block != m_nShownBlock) {
    m_nShownBlock = block;
    emit currentLineChanged(block);
  }
}

void CSyncPreview::RequestRepaint(const QRegion& region) {
  ++m_nRepaintRequests;
  m_regionHeld += region;
  m_refresh.LookUpInterval();
  if (m_refresh.Now() == m_nPaintedRefresh) {
    if (!m_heldRepaint.isActive()) m_heldRepaint.start(kHeldRepaintMs);
    return;
  }
  PaintHeld();
}

void CSyncPreview::PaintHeld() {
  m_heldRepaint.stop();
  if (m_regionHeld.isEmpty()) return;
  update(m_regionHeld);
  m_regionHeld = QRegion();
  m_nPaintedRefresh = m_refresh.Now();
}

int CSyncPreview::CurrentBlock() const {
  return m_moment.currentLine && !isHidden() ? static_cast<int>(*m_moment.currentLine) : -1;
}

void CSyncPreview::LayOutCurrentLine() {
  m_vecPointX.clear();
  // One layout serves both the picture and the fill: measuring each prefix of the line on its
  // own would shape the text once per timed point.
  m_layoutCurrent.clearLayout();
  m_layoutCurrent.setText(m_strCurrent);
  m_layoutCurrent.setFont(m_fontCurrent);
  if (!m_moment.currentLine) return;
  m_layoutCurrent.beginLayout();
  QTextLine textLine = m_layoutCurrent.createLine();
  if (textLine.isValid()) textLine.setLeadingIncluded(true);
  m_layoutCurrent.endLayout();
  const CLyricsTimingIndex::Line& line = m_index.Lines()[*m_moment.currentLine];
  if (!line.precise || !textLine.isValid()) return;
  for (const CLyricsTimingIndex::TimedPoint& point : line.points) {
    const auto units = static_cast<int>(DisplayUnits(*m_moment.currentLine, point.offset));
    m_vecPointX.emplace_back(point.offset, qRound(textLine.cursorToX(units)));
  }
  m_vecPointX.emplace_back(line.displayText.size(),
                           qRound(textLine.cursorToX(static_cast<int>(m_strCurrent.size()))));
}

int CSyncPreview::CurrentTextWidth() const {
  return m_layoutCurrent.lineCount() > 0 ? qCeil(m_layoutCurrent.lineAt(0).naturalTextWidth()) : 0;
}

std::optional<int> CSyncPreview::FillWidthOf(const CLyricsTimingIndex::Moment& moment) const {
  if (!moment.fill || m_vecPointX.empty()) return std::nullopt;
  const auto xAt = [this](std::size_t offset) {
    const auto it = std::lower_bound(m_vecPointX.begin(), m_vecPointX.end(), offset,
                                     [](const std::pair<std::size_t, int>& point, std::size_t key) {
                                       return point.first < key;
                                     });
    return it != m_vecPointX.end() ? it->second : m_vecPointX.back().second;
  };
  const int sung = xAt(moment.fill->sungBytes);
  const int end = xAt(moment.fill->segmentEnd);
  // Whole pixels: a fill that moves less than one would repaint the same picture.
  return sung + static_cast<int>(std::floor((end - sung) * moment.fill->segmentFraction));
}

void CSyncPreview::UpdateFonts() {
  m_fontCurrent = font();
  m_fontCurrent.setPointSizeF(font().pointSizeF() * kCurrentScale);
  m_fontCurrent.setBold(true);
  m_fontNext = font();
  m_fontNext.setPointSizeF(font().pointSizeF() * kNextScale);
  updateGeometry();
}

void CSyncPreview::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    UpdateFonts();
    LayOutCurrentLine();
    m_nCurrentTextWidth = CurrentTextWidth();
    update();
    m_nFillWidth = FillWidthOf(m_moment);
  }
  QWidget::changeEvent(event);
}

void CSyncPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_nPositionMs) ShowAt(*m_nPositionMs);
}

void CSyncPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Shown again, the whole pane is painted anyway.
  m_heldRepaint.stop();
  m_regionHeld = QRegion();
  // The editor's mark belongs to the preview: hidden, it goes too.
  if (m_nShownBlock != -1) {
    m_nShownBlock = -1;
    emit currentLineChanged(-1);
  }
}

QSize CSyncPreview::sizeHint() const {
  const int height =
      QFontMetrics(m_fontCurrent).height() + QFontMetrics(m_fontNext).height() + 3 * kMargin;
  return {400, height};
}

QSize CSyncPreview::minimumSizeHint() const { return {0, sizeHint().height()}; }

void CSyncPreview::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QFontMetrics current(m_fontCurrent);
  const QFontMetrics next(m_fontNext);
  const int left = kMargin;
  const int currentTop = kMargin;
  const QRect currentRect(left, currentTop, width() - 2 * kMargin, current.height());
  // The lines keep their layout between paints (QTextLayout with its glyphs kept, QStaticText):
  // the fill moves every poll, and laying the text out again each time would cost more than
  // the rest of playback.
  if (event->rect().intersects(currentRect)) {
    painter.save();
    painter.setClipRect(currentRect);
    painter.setPen(palette().color(QPalette::WindowText));
    m_layoutCurrent.draw(&painter, currentRect.topLeft());
    if (m_nFillWidth && *m_nFillWidth > 0) {
      // The sung part is the same text drawn again over itself, cut off at the fill.
      painter.setClipRect(QRect(left, currentTop, *m_nFillWidth, current.height()));
      painter.setPen(palette().color(QPalette::Highlight));
      m_layoutCurrent.draw(&painter, currentRect.topLeft());
    }
    painter.restore();
  }
  const QRect nextRect(left, currentTop + current.height() + kMargin, width() - 2 * kMargin,
                       next.height());
  // A moving fill repaints a strip of the current line only.
  if (!event->rect().intersects(nextRect)) return;
  painter.setClipRect(nextRect);
  painter.setFont(m_fontNext);
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawStaticText(nextRect.topLeft(), m_staticNext);
}
