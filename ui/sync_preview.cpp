#include "ui/sync_preview.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QStaticText>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/gbk_codec.h"

namespace {

constexpr double kCurrentScale = 1.6;
constexpr double kNextScale = 1.1;
// Longer than the poll that brings the next position, so that it fires only once they stop.
constexpr int kHeldRepaintMs = 40;

}  // namespace

CSyncPreview::CSyncPreview(QWidget* parent) : QWidget(parent), m_refresh(*this) {
  setObjectName(QStringLiteral("m_wndSyncPreview"));
  setAccessibleName(tr("同步预览"));
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_staticNext.setTextFormat(Qt::PlainText);
  // The layout is drawn at every paint; without its glyphs kept it would shape the line again.
  m_layoutCurrent.setCacheEnabled(true);
  m_heldRepaint.setSingleShot(true);
  connect(&m_heldRepaint, &QTimer::timeout, this, &CSyncPreview::PaintHeld);
  UpdateFonts();
}

void CSyncPreview::SetTextSource(std::function<std::string_view()> readText,
                                 std::function<std::string(std::size_t)> readLine,
                                 std::function<TextEncodingKind()> readEncoding) {
  m_readText = std::move(readText);
  m_readLine = std::move(readLine);
  m_readEncoding = std::move(readEncoding);
  MarkTextChanged();
}

void CSyncPreview::MarkTextChanged() {
  m_bStale = true;
  // A hidden pane costs nothing: it reads the text when it is shown again.
  if (!isHidden()) RebuildIfStale();
  QueueRefresh();
}

void CSyncPreview::LinesChanged(std::size_t first, std::size_t count, std::size_t lineCount) {
  // Past this many lines one pass over the whole text is cheaper than reading them one by one.
  constexpr std::size_t kMostLinesReadOneByOne = 256;
  const std::size_t before = m_index.LineCount();
  const bool fits = first + count <= lineCount && before + count >= lineCount &&
                    first + (before + count - lineCount) <= before;
  const TextEncodingKind encoding = m_readEncoding ? m_readEncoding() : TextEncodingKind::Gbk;
  if (m_bStale || !fits || count > kMostLinesReadOneByOne || !m_readLine ||
      encoding != m_index.Encoding()) {
    MarkTextChanged();
    return;
  }
  if (isHidden()) {
    m_bStale = true;
    return;
  }
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) lines.push_back(m_readLine(first + i));
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  const std::size_t removed = before + count - lineCount;
  m_index.ReplaceLines(first, removed, views);
  // The lines shown are read again only when the edit reached them; behind it they keep their
  // text under new numbers.
  const auto reached = [&](std::optional<std::size_t> line) {
    return line && *line >= first && *line < first + removed;
  };
  if (reached(m_moment.currentLine) || reached(m_moment.nextLine)) m_bTextsValid = false;
  for (std::optional<std::size_t>* line : {&m_moment.currentLine, &m_moment.nextLine}) {
    if (*line && **line >= first + removed) **line = **line - removed + count;
  }
  QueueRefresh();
}

void CSyncPreview::QueueRefresh() {
  if (m_nPositionMs && !m_bRefreshQueued && !isHidden()) {
    m_bRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_bRefreshQueued = false;
      if (m_nPositionMs) ShowAt(*m_nPositionMs);
    });
  }
}

void CSyncPreview::RebuildIfStale() {
  if (m_bStale || (m_readEncoding && m_readEncoding() != m_index.Encoding())) {
    Rebuild();
  }
}

void CSyncPreview::Rebuild() {
  m_bStale = false;
  const TextEncodingKind encoding = m_readEncoding ? m_readEncoding() : TextEncodingKind::Gbk;
  m_index = CLyricsTimingIndex(m_readText ? m_readText() : std::string_view(), encoding);
  ++m_nIndexBuilds;
  // The lines may have moved under the same numbers.
  m_bTextsValid = false;
}

void CSyncPreview::ShowAt(std::int64_t positionMs) {
  m_nPositionMs = positionMs;
  // A hidden pane costs nothing: it catches up when it is shown again.
  if (isHidden()) return;
  RebuildIfStale();
  ShowMoment(m_index.At(positionMs), positionMs);
}

void CSyncPreview::Clear() {
  m_nPositionMs.reset();
  ShowMoment(CLyricsTimingIndex::Moment{}, std::nullopt);
}

std::optional<CLyricsTimingIndex::Line> CSyncPreview::ReadShownLine(
    std::optional<std::size_t> line) const {
  if (!line || !m_readLine) return std::nullopt;
  return CLyricsTimingIndex::ReadLine(m_readLine(*line), m_index.Encoding());
}

QString CSyncPreview::DisplayText(const std::string& display) const {
  return m_index.Encoding() == TextEncodingKind::Utf8
             ? QString::fromUtf8(display.data(), qsizetype(display.size()))
             : GbkToQString(display);
}

QString CSyncPreview::DisplayText(const std::optional<CLyricsTimingIndex::Line>& line) const {
  return line ? DisplayText(line->displayText) : QString();
}

qsizetype CSyncPreview::DisplayUnits(const std::string& display, std::size_t bytes) const {
  const std::string_view piece = std::string_view(display).substr(0, bytes);
  return m_index.Encoding() == TextEncodingKind::Utf8
             ? QString::fromUtf8(piece.data(), qsizetype(piece.size())).size()
             : GbkUtf16Length(piece);
}

void CSyncPreview::ShowMoment(const CLyricsTimingIndex::Moment& moment,
                              std::optional<std::int64_t> positionMs) {
  bool lineChanged =
      moment.currentLine != m_moment.currentLine || moment.currentEntry != m_moment.currentEntry;
  bool nextChanged = moment.nextLine != m_moment.nextLine;
  if (!m_bTextsValid) {
    // After an edit the lines are read again, and repainted only if they read differently.
    m_bTextsValid = true;
    std::optional<CLyricsTimingIndex::Line> current = ReadShownLine(moment.currentLine);
    std::optional<CLyricsTimingIndex::Line> next = ReadShownLine(moment.nextLine);
    lineChanged = lineChanged || current != m_lineCurrent;
    nextChanged = nextChanged || next != m_lineNext;
    if (lineChanged) {
      m_lineCurrent = std::move(current);
      m_strCurrent = DisplayText(m_lineCurrent);
    }
    if (nextChanged) {
      m_lineNext = std::move(next);
      m_strNext = DisplayText(m_lineNext);
    }
  } else {
    if (lineChanged) {
      // The line that comes next is most often the one that was shown below.
      if (moment.currentLine && moment.currentLine == m_moment.nextLine) {
        m_lineCurrent = m_lineNext;
        m_strCurrent = m_strNext;
      } else {
        m_lineCurrent = ReadShownLine(moment.currentLine);
        m_strCurrent = DisplayText(m_lineCurrent);
      }
    }
    if (nextChanged) {
      m_lineNext = ReadShownLine(moment.nextLine);
      m_strNext = DisplayText(m_lineNext);
    }
  }
  if (lineChanged) {
    m_moment.currentLine = moment.currentLine;
    LayOutCurrentLine();
  }
  if (nextChanged) m_staticNext.setText(m_strNext);
  m_fill = positionMs && moment.currentEntry && m_lineCurrent
               ? m_index.FillOf(*m_lineCurrent, *moment.currentEntry, *positionMs)
               : std::nullopt;
  const std::optional<int> fill = FillWidthOf(m_fill);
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

void CSyncPreview::LayOut(const QString& text, const QFont& font) {
  m_layoutCurrent.clearLayout();
  m_layoutCurrent.setText(text);
  m_layoutCurrent.setFont(font);
  m_layoutCurrent.beginLayout();
  QTextLine textLine = m_layoutCurrent.createLine();
  if (textLine.isValid()) textLine.setLeadingIncluded(true);
  m_layoutCurrent.endLayout();
}

void CSyncPreview::LayOutCurrentLine() {
  m_vecPointX.clear();
  // One layout serves both the picture and the fill: measuring each prefix of the line on its
  // own would shape the text once per timed point.
  LayOut(m_strCurrent, m_fontCurrent);
  if (!m_moment.currentLine) return;
  // A line wider than the pane is drawn smaller, and what still does not fit is cut off at the
  // end, so that its start, where the singing is, stays in sight.
  const qreal room = std::max(1, width() - 2 * kMargin);
  const qreal natural =
      m_layoutCurrent.lineCount() > 0 ? m_layoutCurrent.lineAt(0).naturalTextWidth() : qreal(0);
  qsizetype keptUnits = m_strCurrent.size();
  if (natural > room) {
    QFont smaller = m_fontCurrent;
    smaller.setPointSizeF(m_fontCurrent.pointSizeF() * std::max(kSmallestFit, room / natural));
    LayOut(m_strCurrent, smaller);
    if (CurrentTextWidth() > room) {
      const QString elided =
          QFontMetrics(smaller).elidedText(m_strCurrent, Qt::ElideRight, qFloor(room));
      // The ellipsis stands for the rest of the line.
      keptUnits = std::max<qsizetype>(elided.size() - 1, 0);
      LayOut(elided, smaller);
    }
  }
  const QTextLine textLine =
      m_layoutCurrent.lineCount() > 0 ? m_layoutCurrent.lineAt(0) : QTextLine();
  if (!m_lineCurrent || !m_lineCurrent->precise || !textLine.isValid()) return;
  const int shownUnits = static_cast<int>(m_layoutCurrent.text().size());
  // A point in the part cut off fills up to the ellipsis and over it.
  const auto xOf = [&](qsizetype units) {
    return qRound(textLine.cursorToX(units <= keptUnits ? static_cast<int>(units) : shownUnits));
  };
  for (const CLyricsTimingIndex::TimedPoint& point : m_lineCurrent->points) {
    m_vecPointX.emplace_back(point.offset,
                             xOf(DisplayUnits(m_lineCurrent->displayText, point.offset)));
  }
  m_vecPointX.emplace_back(m_lineCurrent->displayText.size(), xOf(m_strCurrent.size()));
}

int CSyncPreview::CurrentTextWidth() const {
  return m_layoutCurrent.lineCount() > 0 ? qCeil(m_layoutCurrent.lineAt(0).naturalTextWidth()) : 0;
}

std::optional<int> CSyncPreview::FillWidthOf(
    const std::optional<CLyricsTimingIndex::Fill>& fill) const {
  if (!fill || m_vecPointX.empty()) return std::nullopt;
  const auto xAt = [this](std::size_t offset) {
    const auto it = std::lower_bound(m_vecPointX.begin(), m_vecPointX.end(), offset,
                                     [](const std::pair<std::size_t, int>& point, std::size_t key) {
                                       return point.first < key;
                                     });
    return it != m_vecPointX.end() ? it->second : m_vecPointX.back().second;
  };
  const int sung = xAt(fill->sungBytes);
  const int end = xAt(fill->segmentEnd);
  // Whole pixels: a fill that moves less than one would repaint the same picture.
  return sung + static_cast<int>(std::floor((end - sung) * fill->segmentFraction));
}

void CSyncPreview::UpdateFonts() {
  m_fontCurrent = font();
  m_fontCurrent.setPointSizeF(font().pointSizeF() * kCurrentScale * m_dTextScale);
  m_fontCurrent.setBold(true);
  m_fontNext = font();
  m_fontNext.setPointSizeF(font().pointSizeF() * kNextScale * m_dTextScale);
  updateGeometry();
}

void CSyncPreview::SetTextScale(double scale) {
  if (scale == m_dTextScale) return;
  m_dTextScale = scale;
  FontsChanged();
}

void CSyncPreview::FontsChanged() {
  UpdateFonts();
  LayOutCurrentLine();
  m_nCurrentTextWidth = CurrentTextWidth();
  update();
  m_nFillWidth = FillWidthOf(m_fill);
}

void CSyncPreview::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) FontsChanged();
  QWidget::changeEvent(event);
}

void CSyncPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Ready before the next press, not at it.
  RebuildIfStale();
  if (m_nPositionMs) ShowAt(*m_nPositionMs);
}

void CSyncPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().width() == event->oldSize().width()) return;
  // The current line fits the pane's width anew.
  LayOutCurrentLine();
  m_nCurrentTextWidth = CurrentTextWidth();
  m_nFillWidth = FillWidthOf(m_fill);
  update();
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
