#include "ui/editor_bytes.h"

#include "text/gbk_codec.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr std::size_t kLineBreakBytes = 2;  // CR LF
// The paragraph separator and the document's frame marks: inserted into the widget, each of them
// becomes a paragraph break.
bool BreaksParagraph(QChar ch) {
  return ch == QChar::ParagraphSeparator || ch.unicode() == 0xFDD0 || ch.unicode() == 0xFDD1;
}

// Walks the characters of `text` from the start until `stop` says so; gives back the UTF-16
// position and the GBK byte offset reached.
template <typename Stop>
void Walk(const QString& text, Stop stop, int* unit, std::size_t* byte) {
  int i = 0;
  std::size_t j = 0;
  while (i < text.size()) {
    int units = 1;
    const std::size_t bytes = GbkCharLength(text, i, &units);
    if (stop(i, j, units, bytes)) break;
    i += units;
    j += bytes;
  }
  *unit = i;
  *byte = j;
}

std::size_t ByteOffsetOfUnit(const QString& text, int unitPos) {
  int unit = 0;
  std::size_t byte = 0;
  Walk(
      text, [unitPos](int i, std::size_t, int units, std::size_t) { return i + units > unitPos; },
      &unit, &byte);
  return byte;
}

// A byte offset inside a character stands for that character's start.
int UnitOfByteOffset(const QString& text, std::size_t offset) {
  int unit = 0;
  std::size_t byte = 0;
  Walk(
      text, [offset](int, std::size_t j, int, std::size_t bytes) { return j + bytes > offset; },
      &unit, &byte);
  return unit;
}

}  // namespace

CEditorBytes::CEditorBytes(QPlainTextEdit& editor) : m_editor(editor) {}

std::string CEditorBytes::DocumentBytes(const QTextDocument& document) {
  std::string text;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    if (block != document.firstBlock()) text += "\r\n";
    // The block's own text keeps every character as typed; toPlainText() would turn no-break
    // spaces into plain ones.
    text += QStringToGbk(block.text());
  }
  return text;
}

QString CEditorBytes::WidgetText(const std::string& gbk) {
  std::string lf;
  lf.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    if (gbk[i] == '\r') {
      lf.push_back('\n');
      if (i + 1 < gbk.size() && gbk[i + 1] == '\n') ++i;
    } else {
      lf.push_back(gbk[i]);
    }
  }
  // CR and LF never occur inside a GBK or GB18030 character, so the bytes can be looked at one
  // by one before decoding.
  const QString text = GbkToQString(lf);
  if (std::none_of(text.begin(), text.end(), BreaksParagraph)) return text;
  QString kept;
  kept.reserve(text.size() + 16);
  for (const QChar ch : text) {
    if (BreaksParagraph(ch)) {
      kept += BytesAsRawText(QStringToGbk(QString(ch)));
    } else {
      kept += ch;
    }
  }
  return kept;
}

std::string CEditorBytes::WindowText() const { return DocumentBytes(*m_editor.document()); }

std::size_t CEditorBytes::TextLength() const { return WindowText().size(); }

int CEditorBytes::LineCountOf(const QTextBlock& block) const {
  // Blocks out of sight may not be laid out yet; asking for the block's rectangle lays it out
  // at the window's width.
  m_editor.document()->documentLayout()->blockBoundingRect(block);
  const int count = block.layout() != nullptr ? block.layout()->lineCount() : 0;
  return count > 0 ? count : 1;
}

QTextBlock CEditorBytes::BlockForIndex(std::size_t index, BlockSpan* span) const {
  int line = 0;
  std::size_t start = 0;
  QTextBlock block = m_editor.document()->firstBlock();
  while (block.isValid()) {
    const std::size_t length = QStringToGbk(block.text()).size();
    const QTextBlock next = block.next();
    if (!next.isValid() || index < start + length + kLineBreakBytes) break;
    line += LineCountOf(block);
    start += length + kLineBreakBytes;
    block = next;
  }
  span->firstLine = line;
  span->startByte = start;
  return block;
}

QTextBlock CEditorBytes::BlockForLine(int line, BlockSpan* span) const {
  int first = 0;
  std::size_t start = 0;
  for (QTextBlock block = m_editor.document()->firstBlock(); block.isValid();
       block = block.next()) {
    const int count = LineCountOf(block);
    if (line < first + count) {
      span->firstLine = first;
      span->startByte = start;
      return block;
    }
    first += count;
    start += QStringToGbk(block.text()).size() + kLineBreakBytes;
  }
  return QTextBlock();
}

int CEditorBytes::UnitInBlock(const QTextBlock& block, const BlockSpan& span, std::size_t index) {
  const QString text = block.text();
  const std::size_t offset = index - span.startByte;
  // The CR and LF after the block's text both stand for its end.
  if (offset >= QStringToGbk(text).size()) return static_cast<int>(text.size());
  return UnitOfByteOffset(text, offset);
}

int CEditorBytes::PositionFromIndex(std::size_t index) const {
  BlockSpan span{};
  const QTextBlock block = BlockForIndex(index, &span);
  return block.position() + UnitInBlock(block, span, index);
}

std::size_t CEditorBytes::IndexFromPosition(int position) const {
  const QTextBlock target = m_editor.document()->findBlock(position);
  std::size_t start = 0;
  for (QTextBlock block = m_editor.document()->firstBlock(); block.isValid() && block != target;
       block = block.next()) {
    start += QStringToGbk(block.text()).size() + kLineBreakBytes;
  }
  const QString text = target.text();
  return start + ByteOffsetOfUnit(text, position - target.position());
}

int CEditorBytes::LineFromChar(std::size_t index) const {
  BlockSpan span{};
  const QTextBlock block = BlockForIndex(index, &span);
  LineCountOf(block);
  const int unit = UnitInBlock(block, span, index);
  const QTextLine line = block.layout()->lineForTextPosition(unit);
  return span.firstLine + (line.isValid() ? line.lineNumber() : 0);
}

std::optional<std::size_t> CEditorBytes::LineIndex(int line) const {
  if (line < 0) return std::nullopt;
  BlockSpan span{};
  const QTextBlock block = BlockForLine(line, &span);
  if (!block.isValid()) return std::nullopt;
  const QTextLine textLine = block.layout()->lineAt(line - span.firstLine);
  const int unit = textLine.isValid() ? textLine.textStart() : 0;
  const QString text = block.text();
  return span.startByte + ByteOffsetOfUnit(text, unit);
}

std::size_t CEditorBytes::LineLength(std::size_t index) const { return LineText(index).size(); }

std::string CEditorBytes::LineText(std::size_t index) const {
  BlockSpan span{};
  const QTextBlock block = BlockForIndex(index, &span);
  LineCountOf(block);
  const int unit = UnitInBlock(block, span, index);
  const QTextLine line = block.layout()->lineForTextPosition(unit);
  if (!line.isValid()) return QStringToGbk(block.text());
  return QStringToGbk(block.text().mid(line.textStart(), line.textLength()));
}

std::size_t CEditorBytes::SelectionStart() const {
  return IndexFromPosition(m_editor.textCursor().selectionStart());
}

void CEditorBytes::SetSel(std::size_t start, std::size_t end) {
  QTextCursor cursor = m_editor.textCursor();
  cursor.setPosition(PositionFromIndex(start));
  cursor.setPosition(PositionFromIndex(end), QTextCursor::KeepAnchor);
  m_editor.setTextCursor(cursor);
  m_editor.ensureCursorVisible();
}

void CEditorBytes::ReplaceSelNoUndo(const std::string& gbk) {
  const QString text = WidgetText(gbk);
  QTextDocument* document = m_editor.document();
  QTextCursor cursor = m_editor.textCursor();
  // A tag must not be undone by Ctrl+Z: switching the undo stack off for the edit empties it,
  // so the user cannot take the tag back with the typing around it.
  document->setUndoRedoEnabled(false);
  cursor.insertText(text);
  document->setUndoRedoEnabled(true);
  m_editor.setTextCursor(cursor);
}
