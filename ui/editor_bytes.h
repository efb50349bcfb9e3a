#pragma once

#include <cstddef>
#include <optional>
#include <string>

class QPlainTextEdit;
class QString;
class QTextBlock;
class QTextDocument;

// The editor seen as the tagging code sees it: GBK bytes with CR LF line ends, every index a
// byte index. The widget holds Unicode paragraphs; this maps between the two, and treats the
// lines the window shows (a wrapped paragraph is several) as the editor's lines. It is the one
// mapping between the two: whatever the editor shows and saves goes through it.
class CEditorBytes {
 public:
  explicit CEditorBytes(QPlainTextEdit& editor);

  // The whole text of `document`, GBK, paragraphs joined by CR LF.
  static std::string DocumentBytes(const QTextDocument& document);
  // GBK text as the widget takes it: CR LF, a lone LF and a lone CR each one "\n". A character
  // that a paragraph cannot hold (the widget would break the paragraph there) comes in as its
  // bytes, so that it is saved as it was read.
  static QString WidgetText(const std::string& gbk);

  // The whole text, GBK, paragraphs joined by CR LF.
  std::string WindowText() const;
  std::size_t TextLength() const;

  // The widget position of a byte index. An index inside a character stands for that character's
  // start; an index on the LF of a CR LF pair stands for the end of its line.
  int PositionFromIndex(std::size_t index) const;
  // The byte index of a widget position.
  std::size_t IndexFromPosition(int position) const;

  // The display line holding byte `index`.
  int LineFromChar(std::size_t index) const;
  // The first byte index of display line `line`; nullopt for a line past the last.
  std::optional<std::size_t> LineIndex(int line) const;
  // The byte length, without line break, of the display line holding `index`.
  std::size_t LineLength(std::size_t index) const;
  // The text of the display line holding `index`, without line break.
  std::string LineText(std::size_t index) const;

  std::size_t SelectionStart() const;
  // Selects from `start` to `end` (a caret when equal) and scrolls it into view.
  void SetSel(std::size_t start, std::size_t end);
  // Replaces the selection by `gbk` and leaves the caret after it. Undo cannot take this back:
  // the undo history is emptied, so a tag is never removed by undo.
  void ReplaceSelNoUndo(const std::string& gbk);

 private:
  struct BlockSpan {
    int firstLine;          // display line number of the block's first line
    std::size_t startByte;  // byte index of the block's first character
  };
  // The block holding byte `index`, with its first display line and first byte.
  QTextBlock BlockForIndex(std::size_t index, BlockSpan* span) const;
  QTextBlock BlockForLine(int line, BlockSpan* span) const;
  // The UTF-16 position within `block` of byte `index`, which lies in it or its line break.
  static int UnitInBlock(const QTextBlock& block, const BlockSpan& span, std::size_t index);
  int LineCountOf(const QTextBlock& block) const;

  QPlainTextEdit& m_editor;
};
