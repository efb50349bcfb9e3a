#pragma once

#include <QFont>
#include <QRegion>
#include <QStaticText>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "ui/screen_refresh.h"

// The pane above the lyrics that shows, while a song plays or is paused, the line being sung
// in a large font, the line after it smaller below, and in precise lines the sung part in the
// highlight colour. A current line too wide for the pane is drawn smaller, down to
// kSmallestFit of the size, and then cut off with an ellipsis. It keeps its index up to date
// line by line as the lyrics change, finds the line with one binary search per poll, lays a
// line out once when it becomes current, and repaints only what changed, at most once per
// refresh of the screen.
class CSyncPreview : public QWidget {
  Q_OBJECT

 public:
  explicit CSyncPreview(QWidget* parent = nullptr);

  static constexpr double kSmallestFit = 0.6;
  // The blank space around the lines, in pixels.
  static constexpr int kMargin = 6;

  // Where the lyrics come from: the whole text, the bytes of one line (the editor's paragraph)
  // without its line break, and how those bytes form characters. The whole text is read only
  // when many lines changed at once.
  void SetTextSource(std::function<std::string_view()> readText,
                     std::function<std::string(std::size_t)> readLine,
                     std::function<TextEncodingKind()> readEncoding);
  // Any of the lyrics may have changed; a shown pane reads them again at once, so that the
  // first press after opening a file finds the index ready.
  void MarkTextChanged();
  // `count` lines from `first` on, in the text as it is now, replace the lines that stood
  // there; the text now has `lineCount` lines. Only those lines are read again.
  void LinesChanged(std::size_t first, std::size_t count, std::size_t lineCount);
  // Shows the moment `positionMs` of the song.
  void ShowAt(std::int64_t positionMs);
  // Nothing plays: the pane goes empty.
  void Clear();
  // The lines' size against the pane's font: 1 is the size they have by default.
  void SetTextScale(double scale);
  double TextScale() const { return m_dTextScale; }

  // What the pane shows now, as plain text.
  QString CurrentLineText() const { return m_strCurrent; }
  QString NextLineText() const { return m_strNext; }
  const CLyricsTimingIndex::Moment& CurrentMoment() const { return m_moment; }
  const std::optional<CLyricsTimingIndex::Fill>& CurrentFill() const { return m_fill; }
  // The right edge of the sung part of the current line, in pixels from the text's start;
  // none when nothing of it is filled.
  std::optional<int> FillWidth() const { return m_nFillWidth; }
  // The current line as it is drawn: made smaller and elided to fit the pane.
  QString ShownCurrentText() const { return m_layoutCurrent.text(); }
  QFont ShownCurrentFont() const { return m_layoutCurrent.font(); }
  // The current line's font at full size.
  QFont CurrentLineFont() const { return m_fontCurrent; }
  // The width of the current line as drawn, in pixels.
  int CurrentTextWidth() const;
  const CLyricsTimingIndex& Index() const { return m_index; }
  // How often the whole lyrics were read into a new index, and how often a repaint was asked
  // for.
  int IndexBuilds() const { return m_nIndexBuilds; }
  int RepaintRequests() const { return m_nRepaintRequests; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The editor block of the line being sung, or -1 when none is.
  void currentLineChanged(int line);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void RebuildIfStale();
  void Rebuild();
  // While paused no poll comes, and a tag the user writes or nudges should still show at once.
  void QueueRefresh();
  void ShowMoment(const CLyricsTimingIndex::Moment& moment, std::optional<std::int64_t> positionMs);
  std::optional<CLyricsTimingIndex::Line> ReadShownLine(std::optional<std::size_t> line) const;
  QString DisplayText(const std::string& display) const;
  QString DisplayText(const std::optional<CLyricsTimingIndex::Line>& line) const;
  // The current line in the large font, made to fit the pane, and the x of each of its timed
  // points (and of its end), from one layout of the line.
  void LayOutCurrentLine();
  void LayOut(const QString& text, const QFont& font);
  // The UTF-16 length of the first `bytes` of a display text.
  qsizetype DisplayUnits(const std::string& display, std::size_t bytes) const;
  std::optional<int> FillWidthOf(const std::optional<CLyricsTimingIndex::Fill>& fill) const;
  int CurrentBlock() const;
  void UpdateFonts();
  // The fonts changed: the lines are laid out again in the new ones.
  void FontsChanged();
  // Polls come more often than the screen shows a new picture: a change within the refresh
  // that was last painted waits for the next poll in a later refresh.
  void RequestRepaint(const QRegion& region);
  void PaintHeld();

  std::function<std::string_view()> m_readText;
  std::function<std::string(std::size_t)> m_readLine;
  std::function<TextEncodingKind()> m_readEncoding;
  CLyricsTimingIndex m_index;
  bool m_bStale = true;
  bool m_bRefreshQueued = false;
  // False after an edit: the lines shown may read differently now, under the same numbers.
  bool m_bTextsValid = false;
  std::optional<std::int64_t> m_nPositionMs;

  CLyricsTimingIndex::Moment m_moment;
  std::optional<CLyricsTimingIndex::Line> m_lineCurrent;
  std::optional<CLyricsTimingIndex::Line> m_lineNext;
  std::optional<CLyricsTimingIndex::Fill> m_fill;
  QString m_strCurrent;
  QString m_strNext;
  QTextLayout m_layoutCurrent;
  QStaticText m_staticNext;
  std::optional<int> m_nFillWidth;
  int m_nCurrentTextWidth = 0;
  std::vector<std::pair<std::size_t, int>> m_vecPointX;  // display byte offset, x
  int m_nShownBlock = -1;

  CScreenRefresh m_refresh;
  qint64 m_nPaintedRefresh = -1;
  QRegion m_regionHeld;
  // Paints what is held back once no newer poll comes, as when playback pauses.
  QTimer m_heldRepaint;

  QFont m_fontCurrent;
  QFont m_fontNext;
  double m_dTextScale = 1.0;
  int m_nIndexBuilds = 0;
  int m_nRepaintRequests = 0;
};
