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
#include <utility>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "ui/screen_refresh.h"

// The pane above the lyrics that shows, while a song plays or is paused, the line being sung
// in a large font, the line after it smaller below, and in precise lines the sung part in the
// highlight colour. It reads the lyrics through `readText` only after they changed, finds the
// line with one binary search per poll, lays a line out once when it becomes current, and
// repaints only what changed, at most once per refresh of the screen.
class CSyncPreview : public QWidget {
  Q_OBJECT

 public:
  explicit CSyncPreview(QWidget* parent = nullptr);

  // Where the lyrics come from: their bytes and how those bytes form characters.
  void SetTextSource(std::function<std::string()> readText,
                     std::function<TextEncodingKind()> readEncoding);
  // The lyrics changed; they are read again before the next moment is shown.
  void MarkTextChanged();
  // Shows the moment `positionMs` of the song.
  void ShowAt(std::int64_t positionMs);
  // Nothing plays: the pane goes empty.
  void Clear();

  // What the pane shows now, as plain text.
  QString CurrentLineText() const { return m_strCurrent; }
  QString NextLineText() const { return m_strNext; }
  const CLyricsTimingIndex::Moment& CurrentMoment() const { return m_moment; }
  // The right edge of the sung part of the current line, in pixels from the text's start;
  // none when nothing of it is filled.
  std::optional<int> FillWidth() const { return m_nFillWidth; }
  // How often the lyrics were read into a new index, and how often a repaint was asked for.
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
  void changeEvent(QEvent* event) override;

 private:
  void RebuildIfStale();
  void ShowMoment(const CLyricsTimingIndex::Moment& moment);
  QString DisplayText(std::size_t line, std::size_t bytes) const;
  QString DisplayText(std::size_t line) const;
  // The current line in the large font, and the x of each of its timed points (and of its
  // end), from one layout of the line.
  void LayOutCurrentLine();
  // The UTF-16 length of the first `bytes` of a line's display text.
  qsizetype DisplayUnits(std::size_t line, std::size_t bytes) const;
  int CurrentTextWidth() const;
  std::optional<int> FillWidthOf(const CLyricsTimingIndex::Moment& moment) const;
  int CurrentBlock() const;
  void UpdateFonts();
  // Polls come more often than the screen shows a new picture: a change within the refresh
  // that was last painted waits for the next poll in a later refresh.
  void RequestRepaint(const QRegion& region);
  void PaintHeld();

  std::function<std::string()> m_readText;
  std::function<TextEncodingKind()> m_readEncoding;
  TextEncodingKind m_encoding = TextEncodingKind::Gbk;
  CLyricsTimingIndex m_index;
  bool m_bStale = true;
  bool m_bRefreshQueued = false;
  // False after a rebuild: the same line numbers may stand for other lines now.
  bool m_bTextsValid = false;
  std::optional<std::int64_t> m_nPositionMs;

  CLyricsTimingIndex::Moment m_moment;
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
  int m_nIndexBuilds = 0;
  int m_nRepaintRequests = 0;
};
