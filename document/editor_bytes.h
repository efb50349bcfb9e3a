#pragma once

#include <QMetaObject>
#include <QStringEncoder>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/text_encoding_kind.h"

class QString;
class QStringView;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The lyrics text seen as the tagging code sees it: bytes of the document's encoding (GBK, or UTF-8
// for UTF-8 and UTF-16 files) with CR LF line ends, every index a byte index. The widget holds
// Unicode paragraphs; this maps between the two, and treats the lines the window shows (a
// wrapped paragraph is several) as the editor's lines. It is the one mapping between the two:
// whatever the editor shows and saves goes through it.
//
// A line of the file longer than kLongestParagraph is shown as several paragraphs, each after the
// first behind a break that stands for no bytes (ContinuesLine): Qt lays a paragraph out whole on
// every change to it, which for a line of megabytes takes seconds. The mark is the character
// format of the break itself, so undo and redo bring it back with the break, and a break the user
// makes takes the format of the text before it, never the mark.
//
// The byte offset of every paragraph is kept, and brought up to date on each change of the
// widget's text, so a question about the end of a long text costs no walk through all of it.
class CEditorBytes {
 public:
  explicit CEditorBytes(QTextDocument& text, TextEncodingKind encoding = TextEncodingKind::Gbk);
  ~CEditorBytes();
  CEditorBytes(const CEditorBytes&) = delete;
  CEditorBytes& operator=(const CEditorBytes&) = delete;

  static constexpr qsizetype kLongestParagraph = 4096;

  TextEncodingKind Encoding() const { return m_encoding; }
  void SetEncoding(TextEncodingKind encoding);

  // The whole text of `document`, paragraphs joined by CR LF.
  static std::string DocumentBytes(const QTextDocument& document,
                                   TextEncodingKind encoding = TextEncodingKind::Gbk);
  // Text as the widget takes it: CR LF, a lone LF and a lone CR each one "\n". A character
  // that a paragraph cannot hold (the widget would break the paragraph there) comes in as its
  // bytes, so that it is saved as it was read. So does a byte that forms no character.
  static QString WidgetText(const std::string& bytes,
                            TextEncodingKind encoding = TextEncodingKind::Gbk);
  // Whether the break in front of `block` is none of the file's: the block goes on with the line
  // above it.
  static bool ContinuesLine(const QTextBlock& block);
  // The format of text typed where `format` was, without the mark of such a break.
  static QTextCharFormat TypedFormat(const QTextCharFormat& format);
  // Inserts `text` (a "\n" per line break) at `cursor`, a paragraph longer than
  // kLongestParagraph in several.
  static void InsertText(QTextCursor& cursor, QStringView text);
  // Splits each paragraph from widget position `from` to `to` that has grown to more than twice
  // kLongestParagraph, as one step with the last one for undo.
  void SplitLongParagraphs(int from, int to);
  // The widget's text from `from` to `to` as the file holds it: "\n" per line break, nothing
  // for a break that is none of the file's.
  QString PlainText(int from, int to) const;
  // The first block of text line `line` (counted in CR LF), or -1 past the last.
  int FirstBlockOfLine(int line) const;
  // The text line (counted in CR LF) that block `blockNumber` is part of.
  int LineOfBlock(int blockNumber) const;
  // The number of text lines, and the bytes of one without its line break.
  std::size_t LineCount() const;
  std::string LineBytes(std::size_t line) const;

  // Replaces the whole text by `bytes`, as setPlainText does: nothing is left to undo.
  void SetText(const std::string& bytes);

  // The text of one paragraph, or of part of one, as bytes.
  static std::string TextBytes(const QString& text, TextEncodingKind encoding);

  // The whole text, paragraphs joined by CR LF. Kept up to date with each change, so asking
  // costs nothing; valid until the next change of the widget's text.
  const std::string& WindowText() const;

  // The widget position of a byte index. An index inside a character stands for that character's
  // start; an index on the LF of a CR LF pair stands for the end of its line.
  int PositionFromIndex(std::size_t index) const;
  // The byte index of a widget position.
  std::size_t IndexFromPosition(int position) const;

  // The display line holding byte `index`.
  int LineFromChar(std::size_t index) const;
  // The first byte index of display line `line`; nullopt for a line past the last.
  std::optional<std::size_t> LineIndex(int line) const;
  // The text of the display line holding `index`, without line break.
  std::string LineText(std::size_t index) const;

  std::size_t SelectionStart(const QTextCursor& cursor) const;
  // Selects from `start` to `end` with `cursor` (a caret when equal).
  void SetSel(QTextCursor& cursor, std::size_t start, std::size_t end) const;
  // Replaces the selection of `cursor` by `bytes` and leaves it after them. Undo cannot take
  // this back: the undo history is emptied, so a tag is never removed by undo.
  void ReplaceSelNoUndo(QTextCursor& cursor, const std::string& bytes);

 private:
  // The block holding byte `index` (or its line break), and the byte where the block starts.
  QTextBlock BlockForIndex(std::size_t index, std::size_t* startByte) const;
  std::size_t BlockStartByte(int blockNumber) const;
  // The UTF-16 position within `block` of byte `offset` from its start.
  int UnitInBlock(const QTextBlock& block, std::size_t offset) const;
  std::size_t ByteOffsetOfUnit(const QString& text, int unitPos) const;
  std::string BlockBytes(const QString& text) const;
  // Lays out `block` at the window's width, if it is not yet, and gives its first display line.
  int LaidOutFirstLine(const QTextBlock& block) const;
  void OnContentsChange(int position, int charsRemoved, int charsAdded);
  void Rebuild() const;
  bool CacheFits() const;

  QTextDocument& m_document;
  TextEncodingKind m_encoding;
  QMetaObject::Connection m_connection;
  mutable QStringEncoder m_gbkEncoder;
  // The whole text as bytes, the byte index where each block starts, and the number of CR LF in
  // the text.
  mutable std::string m_text;
  mutable std::vector<std::size_t> m_blockStart;
  // Per block, whether it goes on with the line above (ContinuesLine).
  mutable std::vector<char> m_continues;
  mutable std::size_t m_lineBreaks = 0;
  mutable bool m_built = false;
};
