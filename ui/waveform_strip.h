#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/text_encoding_kind.h"
#include "core/time_tag_marks.h"

class COnsetList;
class CWaveformPeaks;
class QPainter;

// The strip above the lyrics that shows the song: its waveform over a window of time, the play
// head, a mark for every time tag of the text (a line's start as a full-height line with the
// line's text beside it, a tag within a line as a short tick; the caret's line's marks
// stand out) and the onsets as faint ticks along the bottom. Ctrl+wheel zooms, the wheel
// scrolls, a click sends the play position there, and a mark dragged and let go retimes its
// tag. While playing the window turns a page when the head reaches its right edge, so that the
// picture stays still between pages and each poll repaints only the head's old and new column.
class CWaveformStrip : public QWidget {
  Q_OBJECT

 public:
  explicit CWaveformStrip(QWidget* parent = nullptr);
  ~CWaveformStrip() override;

  static constexpr std::int64_t kDefaultSpanMs = 10000;
  static constexpr std::int64_t kShortestSpanMs = 1000;
  // How near to a mark, in pixels, the mouse takes hold of it.
  static constexpr int kGrabPixels = 4;
  // How far the mouse moves, in pixels, before a press on a mark becomes a drag.
  static constexpr int kDragStartPixels = 3;

  // Where the tags come from, as the preview reads them: the whole text, the bytes of one line
  // without its line break, and how those bytes form characters.
  void SetTextSource(std::function<std::string_view()> readText,
                     std::function<std::string(std::size_t)> readLine,
                     std::function<TextEncodingKind()> readEncoding);
  // Any of the text may have changed; it is read again when next needed.
  void MarkTextChanged();
  // `count` lines from `first` on replace the lines that stood there; the text now has
  // `lineCount` lines. Only those are read again.
  void LinesChanged(std::size_t first, std::size_t count, std::size_t lineCount);
  // The marks of this line (of the text, counted in CR LF) stand out.
  void SetCaretLine(std::size_t line);
  // The song's length, how far the strip zooms out and scrolls.
  void SetDurationMs(std::int64_t ms);
  // The play head; while playing, the window follows it page by page.
  void ShowPosition(std::int64_t ms);
  void SetPlaying(bool playing);

  // The window of time shown: from `startMs`, `spanMs` wide, held within the song.
  void SetWindow(std::int64_t startMs, std::int64_t spanMs);
  std::int64_t WindowStartMs() const { return m_nStartMs; }
  std::int64_t WindowSpanMs() const { return m_nSpanMs; }
  // The time under column `x`, and the column of a time.
  std::int64_t TimeAtX(int x) const;
  int XOfTime(std::int64_t ms) const;
  // "m:ss.xx–m:ss.xx", minutes counting on past the hour.
  static QString WindowDescription(std::int64_t startMs, std::int64_t endMs);

  // The marks as they stand now (read first if the text changed).
  const CTimeTagMarks& Marks();
  bool IsDragging() const { return m_drag.has_value() && m_drag->moved; }
  std::optional<std::int64_t> HeadMs() const { return m_nHeadMs; }
  QString Message() const;
  bool HasPeaks() const;
  // How often the whole text was read for its marks, how often the whole picture was drawn
  // again, and how often a repaint was asked for.
  int MarksBuilds() const { return m_nMarksBuilds; }
  int PictureRenders() const { return m_nPictureRenders; }
  int RepaintRequests() const { return m_nRepaintRequests; }

  // Draws everything but the play head and a dragged mark, at the strip's size: what each
  // repaint of the head copies from.
  void DrawPicture(QPainter& painter);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public slots:
  // Decoding is under way, `fraction` (0 to 1) of it done; below 0 while how much is not known.
  void SetProgress(double fraction);
  void SetPeaks(std::shared_ptr<const CWaveformPeaks> peaks);
  void SetOnsets(std::shared_ptr<const COnsetList> onsets);
  // Decoding failed: the strip says why.
  void SetFailure(const QString& message);
  // No audio: the waveform, onsets, progress and message go.
  void Clear();
  // An audio file was chosen (or the choice cleared): without its peaks yet the strip says
  // nothing rather than that there is no audio.
  void SetMediaChosen(bool chosen);

 signals:
  // A click at this time of the song.
  void seekRequested(std::int64_t ms);
  // The mark of the tag `offset` bytes into text line `line` was let go at this time.
  void markDragged(std::size_t line, std::size_t offset, std::int64_t ms);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A press of the left button: on a mark it may become a drag, else it is a click.
  struct Drag {
    std::optional<CTimeTagMarks::Mark> mark;
    int pressX = 0;
    int x = 0;
    bool moved = false;
  };

  void RebuildIfStale();
  // The latest time the window may reach: the song's end, or the last tag past it.
  std::int64_t EndLimitMs();
  void Invalidate();
  void UpdateDescription();
  void RepaintHeadColumns(std::optional<int> oldX, std::optional<int> newX);
  std::optional<int> HeadX() const;
  std::optional<CTimeTagMarks::Mark> MarkNear(int x);
  void EndDrag();
  void DrawMarks(QPainter& painter);
  void DrawLineLabel(QPainter& painter, const CTimeTagMarks::Mark& mark, int x, int room);
  void DrawWaveform(QPainter& painter);
  // What the line shows, at most `mostCharacters` of it.
  QString LineText(std::size_t line, std::size_t mostCharacters) const;

  std::function<std::string_view()> m_readText;
  std::function<std::string(std::size_t)> m_readLine;
  std::function<TextEncodingKind()> m_readEncoding;
  CTimeTagMarks m_marks;
  bool m_bStale = true;

  std::shared_ptr<const CWaveformPeaks> m_peaks;
  std::shared_ptr<const COnsetList> m_onsets;
  std::optional<double> m_progress;
  QString m_strFailure;
  bool m_bMediaChosen = false;

  std::int64_t m_nStartMs = 0;
  std::int64_t m_nSpanMs = kDefaultSpanMs;
  std::int64_t m_nDurationMs = 0;
  std::optional<std::int64_t> m_nHeadMs;
  bool m_bPlaying = false;
  // The window follows the head: cleared while the user has scrolled away from it.
  bool m_bFollow = true;
  std::optional<std::size_t> m_nCaretLine;

  std::optional<Drag> m_drag;

  QPixmap m_picture;
  bool m_bPictureStale = true;
  int m_nMarksBuilds = 0;
  int m_nPictureRenders = 0;
  int m_nRepaintRequests = 0;
};
