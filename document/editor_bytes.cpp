#include "document/editor_bytes.h"

#include "document/paragraph_cuts.h"
#include "text/gbk_codec.h"
#include "text/text_encoding.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// Set on the character format of a paragraph break that is none of the file's.
constexpr int kContinuesLine = QTextFormat::UserProperty + 0x4C4C;

std::size_t CountLineBreaks(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t i = bytes.find(kLineBreak); i != std::string_view::npos;
       i = bytes.find(kLineBreak, i + kLineBreak.size())) {
    ++count;
  }
  return count;
}
// The paragraph separator and the document's frame marks: inserted into the widget, each of them
// becomes a paragraph break.
bool BreaksParagraph(QChar ch) {
  return ch == QChar::ParagraphSeparator || ch.unicode() == 0xFDD0 || ch.unicode() == 0xFDD1;
}

std::string ToStdString(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// QStringToGbk with one encoder for the whole text: opening a converter costs more than
// converting a line.
std::string EncodeGbk(QStringView text, QStringEncoder& encoder) {
  std::string result;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].unicode() < 0x80 || !IsRawByteAt(text, i)) continue;
    result += ToStdString(QByteArray(encoder.encode(text.sliced(runStart, i - runStart))));
    result += static_cast<char>(text[i].unicode() - 0xDC00);
    runStart = i + 1;
  }
  result += ToStdString(QByteArray(encoder.encode(text.sliced(runStart))));
  return result;
}

// The bytes the character at `i` takes, and in `units` the UTF-16 units it takes in `text`.
std::size_t CharBytes(QStringView text, qsizetype i, int* units, TextEncodingKind encoding,
                      QStringEncoder& gbk) {
  const QChar ch = text[i];
  *units = 1;
  if (ch.unicode() < 0x80 || IsRawByteAt(text, i)) return 1;
  if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    *units = 2;
    return 4;
  }
  if (encoding == TextEncodingKind::Utf8) return ch.unicode() < 0x800 ? 2 : 3;
  const QByteArray bytes = gbk.encode(text.sliced(i, 1));
  return static_cast<std::size_t>(bytes.size());
}

}  // namespace

CEditorBytes::CEditorBytes(QTextDocument& text, TextEncodingKind encoding)
    : m_document(text),
      m_encoding(encoding),
      m_gbkEncoder("GB18030", QStringConverter::Flag::Stateless) {
  m_connection = QObject::connect(
      &text, &QTextDocument::contentsChange,
      [this](int position, int removed, int added) { OnContentsChange(position, removed, added); });
}

CEditorBytes::~CEditorBytes() { QObject::disconnect(m_connection); }

void CEditorBytes::SetEncoding(TextEncodingKind encoding) {
  m_encoding = encoding;
  m_built = false;
}

std::string CEditorBytes::TextBytes(const QString& text, TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Utf8) {
    return ToStdString(CTextEncoding::Encode(text, ETextEncoding::Utf8));
  }
  return QStringToGbk(text);
}

bool CEditorBytes::ContinuesLine(const QTextBlock& block) {
  return block.charFormat().boolProperty(kContinuesLine);
}

QTextCharFormat CEditorBytes::TypedFormat(const QTextCharFormat& format) {
  QTextCharFormat typed = format;
  typed.clearProperty(kContinuesLine);
  return typed;
}

void CEditorBytes::InsertText(QTextCursor& cursor, QStringView text) {
  const std::vector<qsizetype> cuts = ParagraphCuts(text, kLongestParagraph);
  const QTextCharFormat typed = TypedFormat(cursor.charFormat());
  QTextCharFormat mark = typed;
  mark.setProperty(kContinuesLine, true);
  // One step for undo, and one layout of the changed paragraphs at its end.
  cursor.beginEditBlock();
  qsizetype from = 0;
  for (const qsizetype cut : cuts) {
    cursor.insertText(text.sliced(from, cut - from).toString(), typed);
    cursor.insertBlock(cursor.blockFormat(), mark);
    from = cut;
  }
  cursor.insertText(text.sliced(from).toString(), typed);
  cursor.endEditBlock();
}

void CEditorBytes::SplitLongParagraphs(int from, int to) {
  QTextDocument& document = m_document;
  QTextBlock last = document.findBlock(to);
  if (!last.isValid()) last = document.lastBlock();
  struct LongBlock {
    int position;
    std::vector<qsizetype> cuts;
  };
  std::vector<LongBlock> longBlocks;
  for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
    if (block.length() - 1 > 2 * kLongestParagraph) {
      longBlocks.push_back({block.position(), ParagraphCuts(block.text(), kLongestParagraph)});
    }
    if (block == last) break;
  }
  if (longBlocks.empty()) return;
  QTextCursor cursor(&document);
  cursor.joinPreviousEditBlock();
  // From the last cut back, so that the positions of those still to make stay where they were.
  for (auto block = longBlocks.rbegin(); block != longBlocks.rend(); ++block) {
    for (auto cut = block->cuts.rbegin(); cut != block->cuts.rend(); ++cut) {
      cursor.setPosition(block->position + static_cast<int>(*cut));
      QTextCharFormat mark = TypedFormat(cursor.charFormat());
      mark.setProperty(kContinuesLine, true);
      cursor.insertBlock(cursor.blockFormat(), mark);
    }
  }
  cursor.endEditBlock();
}

QString CEditorBytes::PlainText(int from, int to) const {
  QString text;
  for (QTextBlock block = m_document.findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    // The break in front of the block lies in the range.
    if (block.position() > from && !ContinuesLine(block)) text += u'\n';
    const int begin = std::max(from, block.position()) - block.position();
    const int end = std::min(to, block.position() + block.length() - 1) - block.position();
    if (end > begin) text += block.text().mid(begin, end - begin);
  }
  return text;
}

int CEditorBytes::FirstBlockOfLine(int line) const {
  if (!CacheFits()) Rebuild();
  if (line < 0) return -1;
  // Without breaks of its own every block is a line.
  if (m_lineBreaks + 1 == m_continues.size()) {
    return static_cast<std::size_t>(line) < m_continues.size() ? line : -1;
  }
  int count = -1;
  for (std::size_t block = 0; block < m_continues.size(); ++block) {
    if (m_continues[block] == 0 && ++count == line) return static_cast<int>(block);
  }
  return -1;
}

int CEditorBytes::LineOfBlock(int blockNumber) const {
  if (!CacheFits()) Rebuild();
  if (m_lineBreaks + 1 == m_continues.size()) return blockNumber;
  const auto end = m_continues.begin() +
                   std::min<long long>(blockNumber + 1, static_cast<long long>(m_continues.size()));
  return static_cast<int>(std::count(m_continues.begin(), end, 0)) - 1;
}

std::size_t CEditorBytes::LineCount() const {
  if (!CacheFits()) Rebuild();
  return m_lineBreaks + 1;
}

std::string CEditorBytes::LineBytes(std::size_t line) const {
  const int first = FirstBlockOfLine(static_cast<int>(line));
  if (first < 0) return std::string();
  const std::size_t begin = m_blockStart[static_cast<std::size_t>(first)];
  const std::size_t end = m_text.find(kLineBreak, begin);
  return m_text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void CEditorBytes::SetText(const std::string& bytes) {
  m_built = false;
  const QString text = WidgetText(bytes, m_encoding);
  if (ParagraphCuts(text, kLongestParagraph).empty()) {
    m_document.setPlainText(text);
    return;
  }
  m_document.setPlainText(QString());
  QTextDocument* document = &m_document;
  // The loaded text is the starting point, as with setPlainText: nothing to undo.
  document->setUndoRedoEnabled(false);
  QTextCursor cursor(document);
  InsertText(cursor, text);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
}

std::string CEditorBytes::DocumentBytes(const QTextDocument& document, TextEncodingKind encoding) {
  std::string text;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    if (block != document.firstBlock() && !ContinuesLine(block)) text += kLineBreak;
    // The block's own text keeps every character as typed; toPlainText() would turn no-break
    // spaces into plain ones.
    text += TextBytes(block.text(), encoding);
  }
  return text;
}

QString CEditorBytes::WidgetText(const std::string& bytes, TextEncodingKind encoding) {
  std::string lf;
  lf.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      lf.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      lf.push_back(bytes[i]);
    }
  }
  // CR and LF never occur inside a GBK, GB18030 or UTF-8 character, so the bytes can be looked
  // at one by one before decoding.
  const QString text =
      encoding == TextEncodingKind::Utf8
          ? CTextEncoding::Decode(QByteArrayView(lf.data(), static_cast<qsizetype>(lf.size())),
                                  ETextEncoding::Utf8)
          : GbkToQString(lf);
  if (std::none_of(text.begin(), text.end(), BreaksParagraph)) return text;
  QString kept;
  kept.reserve(text.size() + 16);
  for (const QChar ch : text) {
    if (BreaksParagraph(ch)) {
      kept += BytesAsRawText(TextBytes(QString(ch), encoding));
    } else {
      kept += ch;
    }
  }
  return kept;
}

std::string CEditorBytes::BlockBytes(const QString& text) const {
  if (m_encoding == TextEncodingKind::Gbk) return EncodeGbk(text, m_gbkEncoder);
  return TextBytes(text, m_encoding);
}

void CEditorBytes::Rebuild() const {
  const QTextDocument& document = m_document;
  m_blockStart.clear();
  m_blockStart.reserve(static_cast<std::size_t>(document.blockCount()));
  m_continues.clear();
  m_continues.reserve(static_cast<std::size_t>(document.blockCount()));
  m_text.clear();
  m_lineBreaks = 0;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    const bool continues = block != document.firstBlock() && ContinuesLine(block);
    if (block != document.firstBlock() && !continues) {
      m_text += kLineBreak;
      ++m_lineBreaks;
    }
    m_blockStart.push_back(m_text.size());
    m_continues.push_back(continues);
    m_text += BlockBytes(block.text());
  }
  m_built = true;
}

bool CEditorBytes::CacheFits() const {
  return m_built && m_blockStart.size() == static_cast<std::size_t>(m_document.blockCount());
}

void CEditorBytes::OnContentsChange(int position, int /*charsRemoved*/, int charsAdded) {
  if (!m_built) return;
  const QTextDocument& document = m_document;
  QTextBlock first = document.findBlock(position);
  QTextBlock last = document.findBlock(position + charsAdded);
  if (!last.isValid()) last = document.lastBlock();
  if (!first.isValid()) {
    m_built = false;
    return;
  }
  // The kind of the break in front of the first changed block may have changed with it, so the
  // block before it is encoded again too.
  if (first.previous().isValid()) first = first.previous();
  const auto oldCount = static_cast<long long>(m_blockStart.size());
  const auto newCount = static_cast<long long>(document.blockCount());
  const long long firstNumber = first.blockNumber();
  const long long newBlocks = last.blockNumber() - firstNumber + 1;
  const long long oldBlocks = newBlocks - (newCount - oldCount);
  if (oldBlocks < 1 || firstNumber + oldBlocks > oldCount) {
    m_built = false;
    return;
  }
  // The bytes the changed blocks took before, and take now, each with the break after it.
  const std::size_t begin = m_blockStart[static_cast<std::size_t>(firstNumber)];
  const auto afterOld = static_cast<std::size_t>(firstNumber + oldBlocks);
  const std::size_t oldEnd =
      afterOld < m_blockStart.size() ? m_blockStart[afterOld] : m_text.size();
  std::vector<std::size_t> starts;
  starts.reserve(static_cast<std::size_t>(newBlocks));
  std::vector<char> continues;
  continues.reserve(static_cast<std::size_t>(newBlocks));
  std::string bytes;
  for (QTextBlock block = first;; block = block.next()) {
    starts.push_back(begin + bytes.size());
    continues.push_back(block != document.firstBlock() && ContinuesLine(block));
    bytes += BlockBytes(block.text());
    const QTextBlock next = block.next();
    if (next.isValid() && !ContinuesLine(next)) bytes += kLineBreak;
    if (block == last) break;
  }
  // Only the changed blocks are encoded again; the rest of the text keeps its bytes.
  const std::size_t newEnd = begin + bytes.size();
  m_lineBreaks = m_lineBreaks -
                 CountLineBreaks(std::string_view(m_text).substr(begin, oldEnd - begin)) +
                 CountLineBreaks(bytes);
  m_text.replace(begin, oldEnd - begin, bytes);
  auto it = m_blockStart.erase(m_blockStart.begin() + firstNumber,
                               m_blockStart.begin() + static_cast<long long>(afterOld));
  it = m_blockStart.insert(it, starts.begin(), starts.end());
  for (it += static_cast<long long>(starts.size()); it != m_blockStart.end(); ++it) {
    *it = *it - oldEnd + newEnd;
  }
  const auto kept = m_continues.erase(m_continues.begin() + firstNumber,
                                      m_continues.begin() + static_cast<long long>(afterOld));
  m_continues.insert(kept, continues.begin(), continues.end());
}

std::size_t CEditorBytes::BlockStartByte(int blockNumber) const {
  if (!CacheFits()) Rebuild();
  return m_blockStart[static_cast<std::size_t>(blockNumber)];
}

const std::string& CEditorBytes::WindowText() const {
  if (!CacheFits()) Rebuild();
  return m_text;
}

int CEditorBytes::LaidOutFirstLine(const QTextBlock& block) const {
  // Blocks out of sight may not be laid out yet; asking for the block's rectangle lays it out
  // at the window's width. The lines of the blocks above it are counted as the window last laid
  // them out, which is what the window scrolls by.
  m_document.documentLayout()->blockBoundingRect(block);
  return block.firstLineNumber();
}

QTextBlock CEditorBytes::BlockForIndex(std::size_t index, std::size_t* startByte) const {
  if (!CacheFits()) Rebuild();
  // The last block that starts at or before `index`; an index on a line break is its block's.
  const auto after = std::upper_bound(m_blockStart.begin(), m_blockStart.end(), index);
  const auto number = static_cast<int>(std::max<long long>(after - m_blockStart.begin() - 1, 0));
  *startByte = m_blockStart[static_cast<std::size_t>(number)];
  return m_document.findBlockByNumber(number);
}

std::size_t CEditorBytes::ByteOffsetOfUnit(const QString& text, int unitPos) const {
  std::size_t byte = 0;
  for (qsizetype i = 0; i < text.size();) {
    int units = 1;
    const std::size_t bytes = CharBytes(text, i, &units, m_encoding, m_gbkEncoder);
    if (i + units > unitPos) break;
    i += units;
    byte += bytes;
  }
  return byte;
}

int CEditorBytes::UnitInBlock(const QTextBlock& block, std::size_t offset) const {
  const QString text = block.text();
  // A byte offset inside a character stands for that character's start; the CR and LF after
  // the block's text both stand for its end.
  std::size_t byte = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    int units = 1;
    const std::size_t bytes = CharBytes(text, i, &units, m_encoding, m_gbkEncoder);
    if (byte + bytes > offset) break;
    i += units;
    byte += bytes;
  }
  return static_cast<int>(i);
}

int CEditorBytes::PositionFromIndex(std::size_t index) const {
  std::size_t start = 0;
  const QTextBlock block = BlockForIndex(index, &start);
  return block.position() + UnitInBlock(block, index - start);
}

std::size_t CEditorBytes::IndexFromPosition(int position) const {
  QTextBlock block = m_document.findBlock(position);
  if (!block.isValid()) block = m_document.lastBlock();
  return BlockStartByte(block.blockNumber()) +
         ByteOffsetOfUnit(block.text(), position - block.position());
}

int CEditorBytes::LineFromChar(std::size_t index) const {
  std::size_t start = 0;
  const QTextBlock block = BlockForIndex(index, &start);
  const int firstLine = LaidOutFirstLine(block);
  const int unit = UnitInBlock(block, index - start);
  const QTextLine line = block.layout()->lineForTextPosition(unit);
  return firstLine + (line.isValid() ? line.lineNumber() : 0);
}

std::optional<std::size_t> CEditorBytes::LineIndex(int line) const {
  if (line < 0) return std::nullopt;
  const QTextBlock block = m_document.findBlockByLineNumber(line);
  if (!block.isValid()) return std::nullopt;
  const int firstLine = LaidOutFirstLine(block);
  const QTextLine textLine = block.layout()->lineAt(line - firstLine);
  const int unit = textLine.isValid() ? textLine.textStart() : 0;
  return BlockStartByte(block.blockNumber()) + ByteOffsetOfUnit(block.text(), unit);
}

std::string CEditorBytes::LineText(std::size_t index) const {
  std::size_t start = 0;
  const QTextBlock block = BlockForIndex(index, &start);
  LaidOutFirstLine(block);
  const int unit = UnitInBlock(block, index - start);
  const QTextLine line = block.layout()->lineForTextPosition(unit);
  if (!line.isValid()) return TextBytes(block.text(), m_encoding);
  return TextBytes(block.text().mid(line.textStart(), line.textLength()), m_encoding);
}

std::size_t CEditorBytes::SelectionStart(const QTextCursor& cursor) const {
  return IndexFromPosition(cursor.selectionStart());
}

void CEditorBytes::SetSel(QTextCursor& cursor, std::size_t start, std::size_t end) const {
  cursor.setPosition(PositionFromIndex(start));
  cursor.setPosition(PositionFromIndex(end), QTextCursor::KeepAnchor);
}

void CEditorBytes::ReplaceSelNoUndo(QTextCursor& cursor, const std::string& bytes) {
  const QString text = WidgetText(bytes, m_encoding);
  QTextDocument* document = &m_document;
  // A tag must not be undone by Ctrl+Z: switching the undo stack off for the edit empties it,
  // so the user cannot take the tag back with the typing around it.
  document->setUndoRedoEnabled(false);
  // Written where a long line's paragraph was emptied, a tag must not take the mark of the
  // paragraph's break with it.
  cursor.insertText(text, TypedFormat(cursor.charFormat()));
  document->setUndoRedoEnabled(true);
}
