#include "ui/waveform_strip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLine>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "core/onset_list.h"
#include "core/waveform_peaks.h"
#include "text/gbk_codec.h"

namespace {

constexpr int kHeight = 96;
// The band along the bottom edge where the onsets are ticked, and the ticks of tags within a
// line just above it.
constexpr int kOnsetBand = 6;
constexpr int kTickLength = 14;
// A line's text is shown beside its mark only where this much room is left before the next.
constexpr int kLeastLabelRoom = 40;
// One notch of the wheel zooms by this factor, or scrolls by this share of the window.
constexpr double kZoomPerNotch = 0.8;
constexpr double kScrollPerNotch = 0.2;
// A jump of the head out of the window (a seek, a skip) puts it this share of a window in.
constexpr std::int64_t kLeadShare = 10;

const QColor kHeadColour(220, 40, 40);
const QColor kWaveColour(70, 130, 180);

QString Clock(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  const std::int64_t hundredths = ms / 10;
  return QStringLiteral("%1:%2.%3")
      .arg(hundredths / 6000)
      .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

CWaveformStrip::CWaveformStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("m_wndWaveform"));
  //: Waveform
  setAccessibleName(tr("波形"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  UpdateDescription();
}

CWaveformStrip::~CWaveformStrip() = default;

void CWaveformStrip::SetTextSource(std::function<std::string_view()> readText,
                                   std::function<std::string(std::size_t)> readLine,
                                   std::function<TextEncodingKind()> readEncoding) {
  m_readText = std::move(readText);
  m_readLine = std::move(readLine);
  m_readEncoding = std::move(readEncoding);
  MarkTextChanged();
}

void CWaveformStrip::MarkTextChanged() {
  // The mark held may stand elsewhere now, or be gone.
  EndDrag();
  m_bStale = true;
  Invalidate();
}

void CWaveformStrip::LinesChanged(std::size_t first, std::size_t count, std::size_t lineCount) {
  // Past this many lines one pass over the whole text is cheaper than reading them one by one.
  constexpr std::size_t kMostLinesReadOneByOne = 256;
  const std::size_t before = m_marks.LineCount();
  const bool fits = first + count <= lineCount && before + count >= lineCount &&
                    first + (before + count - lineCount) <= before;
  const TextEncodingKind encoding = m_readEncoding ? m_readEncoding() : TextEncodingKind::Gbk;
  // A hidden strip reads the text when it is shown again.
  if (m_bStale || isHidden() || !fits || count > kMostLinesReadOneByOne || !m_readLine ||
      encoding != m_marks.Encoding()) {
    MarkTextChanged();
    return;
  }
  EndDrag();
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) lines.push_back(m_readLine(first + i));
  m_marks.ReplaceLines(first, before + count - lineCount,
                       std::vector<std::string_view>(lines.begin(), lines.end()));
  Invalidate();
}

void CWaveformStrip::RebuildIfStale() {
  const TextEncodingKind encoding = m_readEncoding ? m_readEncoding() : TextEncodingKind::Gbk;
  if (!m_bStale && encoding == m_marks.Encoding()) return;
  m_bStale = false;
  m_marks = CTimeTagMarks(m_readText ? m_readText() : std::string_view(), encoding);
  ++m_nMarksBuilds;
}

const CTimeTagMarks& CWaveformStrip::Marks() {
  RebuildIfStale();
  return m_marks;
}

void CWaveformStrip::SetCaretLine(std::size_t line) {
  if (m_nCaretLine == line) return;
  m_nCaretLine = line;
  Invalidate();
}

void CWaveformStrip::SetDurationMs(std::int64_t ms) {
  if (ms == m_nDurationMs) return;
  m_nDurationMs = std::max<std::int64_t>(ms, 0);
  SetWindow(m_nStartMs, m_nSpanMs);
}

std::int64_t CWaveformStrip::EndLimitMs() {
  std::int64_t limit = std::max(m_nDurationMs, kDefaultSpanMs);
  if (m_peaks) limit = std::max(limit, m_peaks->DurationMs());
  // Without a song's length the tags say how far there is to go; with one, a stray tag far
  // past its end does not make "the whole song" days long.
  if (m_nDurationMs == 0 && !m_peaks) {
    const CTimeTagMarks& marks = Marks();
    if (!marks.Marks().empty()) limit = std::max<std::int64_t>(limit, marks.Marks().back().timeMs);
  }
  if (m_nHeadMs) limit = std::max(limit, *m_nHeadMs);
  return limit;
}

void CWaveformStrip::SetWindow(std::int64_t startMs, std::int64_t spanMs) {
  const std::int64_t limit = EndLimitMs();
  spanMs = std::clamp(spanMs, kShortestSpanMs, std::max(kShortestSpanMs, limit));
  startMs = std::clamp<std::int64_t>(startMs, 0, std::max<std::int64_t>(0, limit - spanMs));
  if (startMs == m_nStartMs && spanMs == m_nSpanMs) return;
  m_nStartMs = startMs;
  m_nSpanMs = spanMs;
  UpdateDescription();
  Invalidate();
}

QString CWaveformStrip::WindowDescription(std::int64_t startMs, std::int64_t endMs) {
  return Clock(startMs) + u'\u2013' + Clock(endMs);
}

void CWaveformStrip::UpdateDescription() {
  setAccessibleDescription(WindowDescription(m_nStartMs, m_nStartMs + m_nSpanMs));
}

std::int64_t CWaveformStrip::TimeAtX(int x) const {
  const int w = std::max(1, width());
  return m_nStartMs + std::llround(static_cast<double>(x) * static_cast<double>(m_nSpanMs) / w);
}

int CWaveformStrip::XOfTime(std::int64_t ms) const {
  const double x = static_cast<double>(ms - m_nStartMs) * std::max(1, width()) /
                   static_cast<double>(std::max<std::int64_t>(m_nSpanMs, 1));
  return static_cast<int>(std::floor(std::clamp(x, -1e6, 1e6)));
}

std::optional<int> CWaveformStrip::HeadX() const {
  if (!m_nHeadMs) return std::nullopt;
  const int x = XOfTime(*m_nHeadMs);
  if (x < 0 || x >= width()) return std::nullopt;
  return x;
}

void CWaveformStrip::SetPlaying(bool playing) {
  m_bPlaying = playing;
  // Playing starts with the head in sight, wherever the strip was scrolled to.
  if (playing) m_bFollow = true;
}

void CWaveformStrip::ShowPosition(std::int64_t ms) {
  const std::optional<int> oldX = HeadX();
  m_nHeadMs = std::max<std::int64_t>(ms, 0);
  // Hidden, the strip only keeps the head; it catches up with it when shown.
  if (isHidden()) return;
  if (HeadX()) m_bFollow = true;
  const std::int64_t end = m_nStartMs + m_nSpanMs;
  if (m_bFollow && !IsDragging() && (ms < m_nStartMs || ms >= end)) {
    // Reaching the right edge turns one page; a jump elsewhere puts the head near the left.
    const std::int64_t start =
        ms >= end && ms < end + m_nSpanMs ? end : ms - m_nSpanMs / kLeadShare;
    SetWindow(start, m_nSpanMs);
    if (HeadX()) return;
  }
  RepaintHeadColumns(oldX, HeadX());
}

void CWaveformStrip::RepaintHeadColumns(std::optional<int> oldX, std::optional<int> newX) {
  if (oldX == newX) return;
  // The head is two pixels wide; a column either side covers rounding of a scaled screen.
  for (const std::optional<int>& x : {oldX, newX}) {
    if (!x) continue;
    ++m_nRepaintRequests;
    update(QRect(*x - 1, 0, 4, height()));
  }
}

void CWaveformStrip::Invalidate() {
  m_bPictureStale = true;
  ++m_nRepaintRequests;
  update();
}

void CWaveformStrip::SetProgress(double fraction) {
  m_progress = fraction < 0 ? -1.0 : std::min(fraction, 1.0);
  m_strFailure.clear();
  Invalidate();
}

void CWaveformStrip::SetPeaks(std::shared_ptr<const CWaveformPeaks> peaks) {
  m_peaks = std::move(peaks);
  m_progress.reset();
  m_strFailure.clear();
  if (m_peaks && m_peaks->DurationMs() > m_nDurationMs) m_nDurationMs = m_peaks->DurationMs();
  SetWindow(m_nStartMs, m_nSpanMs);
  Invalidate();
}

bool CWaveformStrip::HasPeaks() const { return m_peaks != nullptr && !m_peaks->IsEmpty(); }

void CWaveformStrip::SetOnsets(std::shared_ptr<const COnsetList> onsets) {
  m_onsets = std::move(onsets);
  Invalidate();
}

void CWaveformStrip::SetFailure(const QString& message) {
  m_peaks.reset();
  m_onsets.reset();
  m_progress.reset();
  m_strFailure = message;
  Invalidate();
}

void CWaveformStrip::Clear() {
  m_peaks.reset();
  m_onsets.reset();
  m_progress.reset();
  m_strFailure.clear();
  Invalidate();
}

void CWaveformStrip::SetMediaChosen(bool chosen) {
  if (chosen == m_bMediaChosen) return;
  m_bMediaChosen = chosen;
  Invalidate();
}

QString CWaveformStrip::Message() const {
  if (!m_strFailure.isEmpty()) {
    //: The waveform could not be read: %1
    return tr("无法读出波形：%1").arg(m_strFailure);
  }
  if (m_progress && *m_progress < 0) {
    //: Reading the waveform…
    return tr("正在读取波形…");
  }
  if (m_progress) {
    //: Reading the waveform… %1%
    return tr("正在读取波形… %1%").arg(qRound(*m_progress * 100));
  }
  //: No audio
  if (!m_peaks && !m_bMediaChosen) return tr("没有音频");
  return {};
}

QSize CWaveformStrip::sizeHint() const { return {400, kHeight}; }

QSize CWaveformStrip::minimumSizeHint() const { return {0, kHeight}; }

void CWaveformStrip::DrawWaveform(QPainter& painter) {
  const int w = width();
  const std::vector<CWaveformPeaks::Peak> columns = m_peaks->Columns(
      static_cast<double>(m_nStartMs), static_cast<double>(m_nStartMs + m_nSpanMs), w);
  const int middle = (height() - kOnsetBand) / 2;
  const double amplitude = middle - 2;
  std::vector<QLine> lines;
  lines.reserve(columns.size());
  for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
    const CWaveformPeaks::Peak& peak = columns[static_cast<std::size_t>(x)];
    const int top =
        middle - static_cast<int>(std::lround(std::clamp(peak.high, -1.0F, 1.0F) * amplitude));
    const int bottom =
        middle - static_cast<int>(std::lround(std::clamp(peak.low, -1.0F, 1.0F) * amplitude));
    lines.emplace_back(x, std::min(top, bottom), x, std::max(top, bottom));
  }
  painter.setPen(kWaveColour);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

QString CWaveformStrip::LineText(std::size_t line, std::size_t mostCharacters) const {
  if (!m_readLine) return {};
  const std::string display =
      CLyricsTimingIndex::ReadLine(m_readLine(line), m_marks.Encoding(), mostCharacters)
          .displayText;
  return m_marks.Encoding() == TextEncodingKind::Utf8
             ? QString::fromUtf8(display.data(), static_cast<qsizetype>(display.size()))
             : GbkToQString(display);
}

void CWaveformStrip::DrawLineLabel(QPainter& painter, const CTimeTagMarks::Mark& mark, int x,
                                   int room) {
  // No character is narrower than a pixel: more than `room` of them never show, and shaping
  // the whole of a long line would take seconds.
  const QString text = LineText(mark.line, static_cast<std::size_t>(std::max(room, 0))).trimmed();
  if (text.isEmpty()) return;
  const QFontMetrics metrics(painter.font());
  const QString shown = metrics.elidedText(text, Qt::ElideRight, room - 6);
  if (shown.isEmpty() || shown == QStringLiteral("\u2026")) return;
  // A veil of the background under the text keeps it readable over a loud passage.
  QColor veil = palette().color(QPalette::AlternateBase);
  veil.setAlpha(170);
  painter.fillRect(QRect(x + 2, 2, metrics.horizontalAdvance(shown) + 2, metrics.height()), veil);
  painter.drawText(x + 3, 2 + metrics.ascent(), shown);
}

void CWaveformStrip::DrawMarks(QPainter& painter) {
  const std::span<const CTimeTagMarks::Mark> marks =
      Marks().Between(m_nStartMs, m_nStartMs + m_nSpanMs);
  const int h = height();
  const int tickBottom = h - kOnsetBand;
  // Zoomed out, many marks fall on one column: each column is drawn once per kind.
  std::vector<QLine> lineStarts;
  std::vector<QLine> ticks;
  std::vector<std::pair<int, const CTimeTagMarks::Mark*>> labelled;
  std::vector<const CTimeTagMarks::Mark*> caretMarks;
  int lastStartX = -1;
  int lastTickX = -1;
  for (const CTimeTagMarks::Mark& mark : marks) {
    const int x = XOfTime(mark.timeMs);
    if (m_nCaretLine && mark.line == *m_nCaretLine) {
      caretMarks.push_back(&mark);
      continue;
    }
    if (mark.lineStart) {
      if (x == lastStartX) continue;
      lastStartX = x;
      lineStarts.emplace_back(x, 0, x, h);
      labelled.emplace_back(x, &mark);
    } else {
      if (x == lastTickX) continue;
      lastTickX = x;
      ticks.emplace_back(x, tickBottom - kTickLength, x, tickBottom);
    }
  }
  const QColor text = palette().color(QPalette::Text);
  QColor startColour = text;
  startColour.setAlpha(150);
  QColor tickColour = text;
  tickColour.setAlpha(110);
  // One row holding every line's column, stretched to the full height in one draw: a blended
  // full-height line drawn on its own costs the raster engine a hand-off to its fill threads,
  // which for a whole song's lines took tens of milliseconds a frame.
  QImage row(std::max(1, width()), 1, QImage::Format_ARGB32_Premultiplied);
  row.fill(Qt::transparent);
  const QRgb premultiplied = qPremultiply(startColour.rgba());
  for (const QLine& line : lineStarts) {
    if (line.x1() >= 0 && line.x1() < row.width()) row.setPixel(line.x1(), 0, premultiplied);
  }
  if (!lineStarts.empty()) painter.drawImage(QRect(0, 0, row.width(), h), row);
  painter.setPen(tickColour);
  painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.9);
  painter.setFont(small);
  painter.setPen(text);
  // The line that began before the window and is still being sung at its left edge, so that a
  // page turned in the middle of a line says which line it is. Only a few marks back are
  // looked at: a line longer than that has its own marks in sight anyway.
  constexpr std::size_t kMarksLookedBack = 64;
  const std::vector<CTimeTagMarks::Mark>& all = m_marks.Marks();
  const auto firstShown = static_cast<std::size_t>(marks.data() - all.data());
  for (std::size_t i = firstShown; i > 0 && firstShown - i < kMarksLookedBack; --i) {
    const CTimeTagMarks::Mark& before = all[i - 1];
    if (!before.lineStart) continue;
    const int room = labelled.empty() ? width() : labelled.front().first;
    if (room >= kLeastLabelRoom) DrawLineLabel(painter, before, -2, room + 2);
    break;
  }
  // A label is cut off before the next line's mark, and left out where no room is left.
  for (std::size_t i = 0; i < labelled.size(); ++i) {
    const int x = labelled[i].first;
    const int next = i + 1 < labelled.size() ? labelled[i + 1].first : width();
    if (next - x >= kLeastLabelRoom) DrawLineLabel(painter, *labelled[i].second, x, next - x);
  }
  // The caret's line on top, in the highlight colour.
  const QColor highlight = palette().color(QPalette::Highlight);
  for (const CTimeTagMarks::Mark* mark : caretMarks) {
    const int x = XOfTime(mark->timeMs);
    if (mark->lineStart) {
      painter.fillRect(QRect(x, 0, 2, h), highlight);
      painter.setPen(highlight);
      // Its text too stops before the next line's mark.
      const auto next =
          std::upper_bound(labelled.begin(), labelled.end(), x,
                           [](int at, const std::pair<int, const CTimeTagMarks::Mark*>& other) {
                             return at < other.first;
                           });
      const int room = (next != labelled.end() ? next->first : width()) - x;
      if (room >= kLeastLabelRoom) DrawLineLabel(painter, *mark, x + 1, room);
    } else {
      painter.fillRect(QRect(x, tickBottom - kTickLength - 4, 2, kTickLength + 4), highlight);
    }
  }
}

void CWaveformStrip::DrawPicture(QPainter& painter) {
  const int w = width();
  const int h = height();
  // Set off from the editor's white below it.
  painter.fillRect(QRect(0, 0, w, h), palette().color(QPalette::AlternateBase));
  if (m_peaks && !m_peaks->IsEmpty()) DrawWaveform(painter);
  if (m_onsets && !m_onsets->IsEmpty()) {
    std::vector<QLine> ticks;
    int lastX = -1;
    for (const std::int64_t onset : m_onsets->Between(m_nStartMs, m_nStartMs + m_nSpanMs)) {
      const int x = XOfTime(onset);
      if (x == lastX) continue;
      lastX = x;
      ticks.emplace_back(x, h - kOnsetBand, x, h);
    }
    QColor faint = palette().color(QPalette::PlaceholderText);
    faint.setAlpha(140);
    painter.setPen(faint);
    painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
  }
  DrawMarks(painter);
  if (m_progress && *m_progress > 0) {
    const QRect bar(0, h - kOnsetBand, static_cast<int>(std::lround(w * *m_progress)), kOnsetBand);
    painter.fillRect(bar, palette().color(QPalette::Highlight));
  }
  const QString message = Message();
  if (!message.isEmpty()) {
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(0, 0, w, h - kOnsetBand), Qt::AlignCenter, message);
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, h - 1, w, h - 1);
}

void CWaveformStrip::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (m_bPictureStale || m_picture.size() != pixels) {
    if (m_picture.size() != pixels) m_picture = QPixmap(pixels);
    m_picture.setDevicePixelRatio(ratio);
    QPainter picture(&m_picture);
    DrawPicture(picture);
    m_bPictureStale = false;
    ++m_nPictureRenders;
  }
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.drawPixmap(dirty, m_picture,
                     QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
  if (const std::optional<int> head = HeadX()) {
    painter.fillRect(QRect(*head, 0, 2, height()), kHeadColour);
  }
  if (IsDragging()) {
    // The dragged mark where it would go, with the time it would get.
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.fillRect(QRect(m_drag->x, 0, 2, height()), highlight);
    const QString time = Clock(TimeAtX(m_drag->x));
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(time) + 6;
    const int left =
        m_drag->x + textWidth + 4 < width() ? m_drag->x + 4 : m_drag->x - textWidth - 2;
    const QRect box(left, height() / 2 - metrics.height() / 2, textWidth, metrics.height());
    painter.fillRect(box, highlight);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(box, Qt::AlignCenter, time);
  }
}

void CWaveformStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Invalidate();
}

void CWaveformStrip::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_nHeadMs) ShowPosition(*m_nHeadMs);
  Invalidate();
}

void CWaveformStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) Invalidate();
  QWidget::changeEvent(event);
}

std::optional<CTimeTagMarks::Mark> CWaveformStrip::MarkNear(int x) {
  std::optional<CTimeTagMarks::Mark> nearest;
  int best = kGrabPixels + 1;
  for (const CTimeTagMarks::Mark& mark :
       Marks().Between(TimeAtX(x - kGrabPixels - 1), TimeAtX(x + kGrabPixels + 1) + 1)) {
    const int distance = std::abs(XOfTime(mark.timeMs) - x);
    // Of marks on the same column the caret's line wins, then a line's start.
    const bool caret = m_nCaretLine && mark.line == *m_nCaretLine;
    const bool better = distance < best ||
                        (distance == best && nearest && (caret && nearest->line != *m_nCaretLine));
    if (distance <= kGrabPixels && better) {
      best = distance;
      nearest = mark;
    }
  }
  return nearest;
}

void CWaveformStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const int x = qRound(event->position().x());
  m_drag = Drag{MarkNear(x), x, x, false};
  event->accept();
}

void CWaveformStrip::mouseMoveEvent(QMouseEvent* event) {
  if (!m_drag || !m_drag->mark) return;
  const int x = std::clamp(qRound(event->position().x()), 0, std::max(0, width() - 1));
  if (!m_drag->moved && std::abs(x - m_drag->pressX) < kDragStartPixels) return;
  if (!m_drag->moved) {
    m_drag->moved = true;
    // Esc takes the drag back, wherever the keyboard's focus is.
    grabKeyboard();
  }
  m_drag->x = x;
  update();
}

void CWaveformStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_drag) return;
  const Drag drag = *m_drag;
  EndDrag();
  if (drag.moved && drag.mark) {
    emit markDragged(drag.mark->line, drag.mark->offset, TimeAtX(drag.x));
    return;
  }
  const std::int64_t ms = TimeAtX(drag.pressX);
  // The head shows at once where playback goes, also while stopped, where the next start
  // begins there.
  m_bFollow = true;
  ShowPosition(ms);
  emit seekRequested(ms);
}

void CWaveformStrip::EndDrag() {
  if (m_drag && m_drag->moved) releaseKeyboard();
  const bool shown = IsDragging();
  m_drag.reset();
  if (shown) update();
}

void CWaveformStrip::keyPressEvent(QKeyEvent* event) {
  if (m_drag && event->key() == Qt::Key_Escape) {
    EndDrag();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool CWaveformStrip::event(QEvent* event) {
  // Esc during a drag is the strip's, not a shortcut's.
  if (event->type() == QEvent::ShortcutOverride && m_drag &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void CWaveformStrip::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
  if (notches == 0) return;
  const int w = std::max(1, width());
  if (event->modifiers() & Qt::ControlModifier) {
    // The time under the mouse stays under it.
    const double x = std::clamp(event->position().x(), 0.0, static_cast<double>(w));
    const std::int64_t anchor = TimeAtX(qRound(x));
    const auto span = static_cast<std::int64_t>(
        std::llround(static_cast<double>(m_nSpanMs) * std::pow(kZoomPerNotch, notches)));
    const std::int64_t clamped =
        std::clamp(span, kShortestSpanMs, std::max(kShortestSpanMs, EndLimitMs()));
    SetWindow(anchor - std::llround(x / w * static_cast<double>(clamped)), clamped);
  } else {
    SetWindow(m_nStartMs - std::llround(notches * kScrollPerNotch * static_cast<double>(m_nSpanMs)),
              m_nSpanMs);
  }
  // Scrolled away from the head, the strip stays where the user put it until playing starts
  // again or the head comes back into sight.
  m_bFollow = !m_nHeadMs || HeadX().has_value();
  event->accept();
}
