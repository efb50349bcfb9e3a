#include "document/versetta_doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enhanced_lrc.h"
#include "core/lyrics_file.h"
#include "core/subtitle_cues.h"
#include "core/subtitle_writers.h"
#include "core/tag_rewrite.h"
#include "document/lyrics_file_writer.h"
#include "document/prompt_file_name.h"
#include "document/read_lyrics_bytes.h"
#include "document/recovery_record.h"

#include "document/recent_file_list.h"
#include "document/user_prompts.h"
#include "text/file_name_codec.h"
#include "text/gbk_codec.h"
#include "text/text_encoding.h"

namespace {

// `bytes` of one encoding kind as the bytes of another.
std::string Recoded(const std::string& bytes, TextEncodingKind from, TextEncodingKind to) {
  if (from == to) return bytes;
  const QString text =
      from == TextEncodingKind::Gbk
          ? GbkToQString(bytes)
          : CTextEncoding::Decode(QByteArray::fromStdString(bytes), ETextEncoding::Utf8);
  return to == TextEncodingKind::Gbk
             ? QStringToGbk(text)
             : CTextEncoding::Encode(text, ETextEncoding::Utf8, ETextEncoding::Gbk).toStdString();
}

}  // namespace

CVersettaDoc::CVersettaDoc(IUserPrompts& prompts, CLyricsFileWriter& writer, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_writer(writer) {}

CVersettaDoc::~CVersettaDoc() = default;

QString CVersettaDoc::DefaultTitle() { return CVersettaDoc::tr("无标题"); }

void CVersettaDoc::SetModifiedFlag(bool bModified) {
  if (m_bModified == bModified) return;
  m_bModified = bModified;
  emit modifiedChanged(m_bModified);
}

void CVersettaDoc::SetPrecise(bool bPrecise) {
  if (m_bPrecise == bPrecise) return;
  m_bPrecise = bPrecise;
  emit preciseChanged(m_bPrecise);
}

void CVersettaDoc::SetEncoding(ETextEncoding encoding) {
  if (m_encoding == encoding) return;
  const TextEncodingKind before = GetEncodingKind();
  m_encoding = encoding;
  if (GetEncodingKind() != before) {
    // The body and the header fields change their bytes with the encoding.
    const std::string body = GetLyrics();
    RecodeHeaderFields(before);
    m_bytes.SetEncoding(GetEncodingKind());
    SetLyrics(Recoded(body, before, GetEncodingKind()));
  }
  // The file on disk no longer holds what Save would write.
  SetModifiedFlag(true);
  emit encodingChanged(m_encoding);
}

void CVersettaDoc::RecodeHeaderFields(TextEncodingKind before) {
  for (std::string* field : {&m_strArtist, &m_strTitle, &m_strAlbum, &m_strEditor}) {
    *field = Recoded(*field, before, GetEncodingKind());
  }
}

TextEncodingKind CVersettaDoc::GetEncodingKind() const {
  return m_encoding == ETextEncoding::Gbk || m_encoding == ETextEncoding::Gb18030
             ? TextEncodingKind::Gbk
             : TextEncodingKind::Utf8;
}

QString CVersettaDoc::TextOf(const std::string& bytes) const {
  if (GetEncodingKind() == TextEncodingKind::Gbk) return GbkToQString(bytes);
  return CTextEncoding::Decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                               ETextEncoding::Utf8);
}

std::string CVersettaDoc::BytesOf(const QString& text) const {
  if (GetEncodingKind() == TextEncodingKind::Gbk) return QStringToGbk(text);
  return CTextEncoding::Encode(text, ETextEncoding::Utf8).toStdString();
}

void CVersettaDoc::SetTitle(const QString& title) {
  m_strDocTitle = title;
  emit titleChanged(m_strDocTitle);
}

void CVersettaDoc::SetPathName(const QString& path, bool bAddToMRU) {
  const QFileInfo info(path);
  m_strPathName = info.absoluteFilePath();
  SetTitle(info.fileName());
  if (bAddToMRU && m_pRecentFileList != nullptr) m_pRecentFileList->Add(m_strPathName);
}

bool CVersettaDoc::OnNewDocument() {
  m_strPathName.clear();
  SetModifiedFlag(false);
  m_bodyLineEnds.clear();
  m_lineEnd = ELineEnd::CrLf;
  const TextEncodingKind before = GetEncodingKind();
  m_encoding = ETextEncoding::Gbk;
  m_bytes.SetEncoding(GetEncodingKind());
  // The header fields carry over into the new document, in its bytes.
  RecodeHeaderFields(before);
  emit encodingChanged(m_encoding);
  // Without a file path the next Save asks for a name.
  m_strFilePath.clear();
  SetLyrics(std::string());
  return true;
}

bool CVersettaDoc::SaveModified() {
  if (!IsModified()) return true;
  const QString name = m_strDocTitle.isEmpty() ? DefaultTitle() : m_strDocTitle;
  const auto answer =
      m_prompts.AskYesNoCancel(DialogParent(), QStringLiteral("Versetta"),
                               CVersettaDoc::tr("是否保存对“%1”的修改？").arg(name));
  switch (answer) {
    case IUserPrompts::Answer::Yes:
      OnFileSave();
      // A save that wrote nothing leaves the flag set; then the user's work must stay.
      return !IsModified();
    case IUserPrompts::Answer::No:
      return true;
    case IUserPrompts::Answer::Cancel:
      break;
  }
  return false;
}

void CVersettaDoc::TakeNewText(QString text) {
  // The editor holds no NUL; a replacement character shows where one was.
  text.replace(QChar(u'\0'), QChar::ReplacementCharacter);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  const TextEncodingKind before = GetEncodingKind();
  m_encoding = CTextEncoding::CharactersGbkCannotHold(text).isEmpty() ? ETextEncoding::Gbk
                                                                      : ETextEncoding::Utf8;
  m_bytes.SetEncoding(GetEncodingKind());
  RecodeHeaderFields(before);
  emit encodingChanged(m_encoding);
  const LyricsFileContent content = ParseLyricsFile(BytesOf(text), GetEncodingKind());
  const std::pair<const std::optional<std::string>*, HeaderField> fields[] = {
      {&content.artist, HeaderField::Artist},
      {&content.title, HeaderField::Title},
      {&content.album, HeaderField::Album},
      {&content.editor, HeaderField::Editor},
  };
  std::string* const values[] = {&m_strArtist, &m_strTitle, &m_strAlbum, &m_strEditor};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (!fields[i].first->has_value()) continue;
    *values[i] = **fields[i].first;
    PushHeaderField(fields[i].second, *values[i]);
  }
  SetLyrics(content.body);
  SetModifiedFlag(true);
}

void CVersettaDoc::SetLyrics(const std::string& lyrics) {
  m_bReplacingText = true;
  m_bytes.SetText(lyrics);
  m_bReplacingText = false;
  emit textReplaced();
}

QWidget* CVersettaDoc::DialogParent() const {
  return m_pHost != nullptr ? m_pHost->DialogParent() : nullptr;
}

namespace {

const QString kCaption = QStringLiteral("Versetta");
// Lyrics files are a few kilobytes; a text this long is no lyrics file, and the editor would
// take minutes to lay it out. The limit counts the text the editor would hold, in UTF-16 units
// as Qt does, so a UTF-16 file may take twice the bytes of an ASCII one.
constexpr qsizetype kMostLyricsCharacters = 8 * 1024 * 1024;
// No encoding takes more than four bytes for one of those units (GB18030 and UTF-8 take four
// for two), so a larger file is refused before it is read.
constexpr qint64 kLargestLyricsFile = 4 * qint64{kMostLyricsCharacters};

QString TooManyCharacters(qsizetype count) {
  return CVersettaDoc::tr("文件有 %1 个字符，超过了 %2 个字符的上限，不像是歌词文件。")
      .arg(QLocale(QLocale::English).toString(count),
           QLocale(QLocale::English).toString(kMostLyricsCharacters));
}

// Many lyrics start out as plain text files.
// Functions, not constants: a text is translated once the translator is in place.
QString OpenFilter() {
  return CVersettaDoc::tr("歌词文件 (*.lrc *.kok);;文本文件 (*.txt);;所有文件 (*)");
}
QString LrcFilter() { return CVersettaDoc::tr("普通歌词文件(*.lrc)"); }
QString KokFilter() { return CVersettaDoc::tr("精确歌词文件(*.kok)"); }
//: Enhanced LRC (*.lrc)
QString EnhancedLrcFilter() { return CVersettaDoc::tr("增强型 LRC (*.lrc)"); }
//: SRT subtitles (*.srt)
QString SrtFilter() { return CVersettaDoc::tr("SRT 字幕 (*.srt)"); }
//: ASS karaoke subtitles (*.ass)
QString AssFilter() { return CVersettaDoc::tr("ASS 卡拉OK字幕 (*.ass)"); }

// The extension tests look at the path's own bytes.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownPath(const QString& path) { return QDir::toNativeSeparators(path); }

// The folder a dialog starts in: the folder of `path` when it names one.
QString FolderOf(const QString& path) {
  if (path.isEmpty() || !path.contains(QLatin1Char('/'))) return QString();
  return QFileInfo(path).path();
}

// Where the line end at `i` ends, or `i` when none starts there. CR LF is one line end, as in
// the editor; CR and LF are never part of a character in GBK or UTF-8.
std::size_t LineEndAfter(std::string_view text, std::size_t i) {
  if (text[i] == '\n') return i + 1;
  if (text[i] != '\r') return i;
  return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
}

// The kind of line end that starts at `i`, which must be a CR or an LF.
ELineEnd LineEndKindAt(std::string_view text, std::size_t i) {
  if (text[i] == '\n') return ELineEnd::Lf;
  return LineEndAfter(text, i) == i + 2 ? ELineEnd::CrLf : ELineEnd::Cr;
}

std::vector<ELineEnd> LineEndsOf(std::string_view text) {
  std::vector<ELineEnd> ends;
  for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
       i = text.find_first_of("\r\n", LineEndAfter(text, i))) {
    ends.push_back(LineEndKindAt(text, i));
  }
  return ends;
}

// Appends `text` to `out`, each line end written as the one of `perLine` in its place when
// `perLine` holds one for every line end of `text`; else each CR LF as `style`, and a lone CR
// or LF as it is.
void AppendWithLineEnds(std::string& out, std::string_view text,
                        const std::vector<ELineEnd>& perLine, ELineEnd style) {
  std::size_t count = 0;
  for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
       i = text.find_first_of("\r\n", LineEndAfter(text, i))) {
    ++count;
  }
  const bool inPlace = count == perLine.size();
  std::size_t line = 0;
  std::size_t start = 0;
  for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
       i = text.find_first_of("\r\n", start)) {
    out.append(text.substr(start, i - start));
    start = LineEndAfter(text, i);
    const ELineEnd found = LineEndKindAt(text, i);
    const ELineEnd end = inPlace ? perLine[line] : found == ELineEnd::CrLf ? style : found;
    out.append(end == ELineEnd::CrLf ? "\r\n" : end == ELineEnd::Lf ? "\n" : "\r");
    ++line;
  }
  out.append(text.substr(start));
}

}  // namespace

bool CVersettaDoc::ReadLyricsFile(QString path) {
  QByteArray bytes;
  QString reason;
  // A file that cannot be read changes nothing, not even the path: the next Save must not
  // overwrite a file whose contents the user never saw.
  if (!ReadLyricsBytes(path, kLargestLyricsFile, &bytes, &reason)) {
    m_prompts.ShowError(
        DialogParent(), kCaption,
        CVersettaDoc::tr("无法读取歌词文件“%1”：\n%2").arg(ShownPath(path), reason));
    return false;
  }
  const ETextEncoding encoding = CTextEncoding::Detect(bytes);
  const bool gbkKind = encoding == ETextEncoding::Gbk || encoding == ETextEncoding::Gb18030;
  const TextEncodingKind kind = gbkKind ? TextEncodingKind::Gbk : TextEncodingKind::Utf8;
  bool invalidBytes = false;
  std::string working;
  qsizetype characters = 0;
  if (gbkKind) {
    characters = GbkUtf16Length(std::string_view(bytes.constData(), bytes.size()));
  } else if (encoding == ETextEncoding::Utf8 || encoding == ETextEncoding::Utf8Bom) {
    characters = CTextEncoding::Decode(bytes, encoding, &invalidBytes).size();
  } else {
    // UTF-16 text is edited as UTF-8 and written back as UTF-16.
    const QString text = CTextEncoding::Decode(bytes, encoding, &invalidBytes);
    characters = text.size();
    if (characters <= kMostLyricsCharacters) {
      working = CTextEncoding::Encode(text, ETextEncoding::Utf8, encoding).toStdString();
    }
  }
  if (characters > kMostLyricsCharacters) {
    m_prompts.ShowError(DialogParent(), kCaption,
                        CVersettaDoc::tr("无法读取歌词文件“%1”：\n%2")
                            .arg(ShownPath(path), TooManyCharacters(characters)));
    return false;
  }
  if (gbkKind || encoding == ETextEncoding::Utf8 || encoding == ETextEncoding::Utf8Bom) {
    // The bytes stay as they are: the editor reads them in the file's own encoding.
    const QByteArrayView bom = CTextEncoding::ByteOrderMark(encoding);
    working.assign(bytes.constData() + bom.size(),
                   static_cast<std::size_t>(bytes.size() - bom.size()));
  }
  const LyricsFileContent content = ParseLyricsFile(working, kind);
  // CR and LF are the same bytes in GBK and UTF-8.
  m_lineEnd =
      DetectLineEnd(QString::fromLatin1(working.data(), static_cast<qsizetype>(working.size())));
  m_encoding = encoding;
  m_bytes.SetEncoding(GetEncodingKind());
  emit encodingChanged(m_encoding);
  // The header fields keep the file's bytes, as the body does: a byte that forms no character
  // is written back as it was.
  const auto header = [](const std::optional<std::string>& value) {
    return value.value_or(std::string());
  };

  m_strFilePath = path;
  m_bodyLineEnds = LineEndsOf(content.body);
  // A field the file does not set is empty: another song's album must not end up in this file.
  m_strArtist = header(content.artist);
  m_strTitle = header(content.title);
  m_strAlbum = header(content.album);
  m_strEditor = header(content.editor);
  PushHeaderField(HeaderField::Artist, m_strArtist);
  PushHeaderField(HeaderField::Title, m_strTitle);
  PushHeaderField(HeaderField::Album, m_strAlbum);
  PushHeaderField(HeaderField::Editor, m_strEditor);
  // An .lrc file timed word by word is precise, in its own tags.
  const bool lrc = HasLrcExtension(PathBytes(m_strFilePath));
  m_bWordTags = lrc && HoldsWordTags(content.body, kind);
  SetPrecise(!lrc || m_bWordTags);
  SetTitle(m_strFilePath);
  // A name that Qt cannot reach would come back from the recent list as another file.
  const bool rawName = HoldsRawFileNameBytes(path);
  SetPathName(m_strFilePath, !rawName);
  emit lyricsLoaded();
  SetLyrics(content.body);
  if (rawName) {
    // Saving goes through Qt, which would write a file of another name: Save asks for one.
    m_strFilePath.clear();
    m_prompts.ShowWarning(
        DialogParent(), kCaption,
        CVersettaDoc::tr("歌词文件的名字“%1”不是 UTF-8 编码，不能按这个名字保存。\n"
                         "为了不写到别的文件里，保存时会询问新的文件名。")
            .arg(ShownPath(path)));
  }

  if (content.cutAtNul) {
    // The editor cannot hold what follows a NUL byte. Forgetting the path makes the next Save
    // ask for a name, so the file on disk keeps its full contents.
    m_strFilePath.clear();
    m_prompts.ShowWarning(
        DialogParent(), kCaption,
        CVersettaDoc::tr("歌词文件“%1”含有空字符（NUL），从第 %2 个字节起的内容没有读入。\n"
                         "为了不覆盖原文件，保存时会询问新的文件名。")
            .arg(ShownPath(path))
            .arg(content.body.size() + 1));
  } else if (invalidBytes &&
             (encoding == ETextEncoding::Utf16Le || encoding == ETextEncoding::Utf16Be)) {
    // UTF-16 text is edited as UTF-8, which has no place for a broken unit.
    m_strFilePath.clear();
    m_prompts.ShowWarning(
        DialogParent(), kCaption,
        CVersettaDoc::tr("歌词文件“%1”含有不是 %2 编码的字节，它们显示为替换符号。\n"
                         "为了不覆盖原文件，保存时会询问新的文件名。")
            .arg(ShownPath(path), CTextEncoding::DisplayName(encoding)));
  } else if (invalidBytes) {
    m_prompts.ShowWarning(DialogParent(), kCaption,
                          CVersettaDoc::tr("歌词文件“%1”含有不是 %2 编码的字节，它们显示为方框。\n"
                                           "这些字节保存时按原样写回。")
                              .arg(ShownPath(path), CTextEncoding::DisplayName(encoding)));
  } else if (gbkKind && HasInvalidGbk(content.body)) {
    m_prompts.ShowWarning(DialogParent(), kCaption,
                          CVersettaDoc::tr("歌词文件“%1”含有不是 %2 编码的字节，它们显示为方框。\n"
                                           "这些字节保存时按原样写回。")
                              .arg(ShownPath(path), CTextEncoding::DisplayName(encoding)));
  }
  return true;
}

void CVersettaDoc::PushHeaderField(HeaderField field, const std::string& value) {
  if (m_pHost != nullptr) m_pHost->SetHeaderFieldText(field, TextOf(value));
}

void CVersettaDoc::SetHeaderFieldFromBar(HeaderField field, const QString& text) {
  switch (field) {
    case HeaderField::Artist:
      m_strArtist = BytesOf(text);
      return;
    case HeaderField::Title:
      m_strTitle = BytesOf(text);
      return;
    case HeaderField::Album:
      m_strAlbum = BytesOf(text);
      return;
    case HeaderField::Editor:
      break;
  }
  m_strEditor = BytesOf(text);
}

void CVersettaDoc::SetHeaderArtist(const QString& artist) {
  m_strArtist = BytesOf(artist);
  PushHeaderField(HeaderField::Artist, m_strArtist);
}

void CVersettaDoc::SetHeaderTitle(const QString& title) {
  m_strTitle = BytesOf(title);
  PushHeaderField(HeaderField::Title, m_strTitle);
}

void CVersettaDoc::SetHeaderAlbum(const QString& album) {
  m_strAlbum = BytesOf(album);
  PushHeaderField(HeaderField::Album, m_strAlbum);
}

void CVersettaDoc::OnFileOpen() {
  const QString chosen = PromptFileName(m_prompts, DialogParent(), OpenFilter(), true, QString(),
                                        QString(), FolderOf(m_strFilePath));
  // A cancelled dialog leaves the document, its path included, as it was.
  if (chosen.isEmpty()) return;
  // Reading replaces the text, so unsaved work is settled first, as before New.
  if (!SaveModified()) return;
  // The text the user chose not to save is still there when the file cannot be read.
  if (ReadLyricsFile(chosen)) SetModifiedFlag(false);
}

void CVersettaDoc::OnFileMruFile(int index) {
  if (m_pRecentFileList == nullptr) return;
  const QString path = m_pRecentFileList->Entries().value(index);
  if (path.isEmpty()) return;
  // Told before the question about unsaved changes: there is nothing to open in their place.
  if (!QFileInfo::exists(path)) {
    m_pRecentFileList->Remove(index);
    m_prompts.ShowError(DialogParent(), kCaption,
                        CVersettaDoc::tr("找不到歌词文件“%1”，已将它从最近使用的文件列表中删除。")
                            .arg(ShownPath(path)));
    return;
  }
  if (!SaveModified()) return;
  if (ReadLyricsFile(path)) SetModifiedFlag(false);
}

bool CVersettaDoc::PathMatchesMode() const {
  const std::string path = PathBytes(m_strFilePath);
  if (IsWordTagged()) return HasLrcExtension(path);
  return m_bPrecise ? HasKokExtension(path) : HasLrcExtension(path);
}

bool CVersettaDoc::DoFileSave() {
  // A new document, or one whose extension no longer fits the mode, gets a name first.
  if (m_strFilePath.isEmpty() || !PathMatchesMode()) return DoFileSaveAs();
  const std::optional<std::string> bytes = FileBytes();
  if (!bytes.has_value()) return false;
  QString reason;
  QString backup;
  // A pipe or a device at the path is no file that was kept; nothing was written at all.
  const bool existed = QFileInfo(m_strFilePath).isFile();
  if (!m_writer.Write(m_strFilePath, *bytes, &reason, &backup)) {
    const QString kept =
        !backup.isEmpty()
            ? CVersettaDoc::tr("文件“%1”只写入了一部分；原来的内容完整地保存在备份“%2”中。")
                  .arg(ShownPath(m_strFilePath), ShownPath(backup))
        : existed
            ? CVersettaDoc::tr("原来的文件“%1”保持原样，没有改动。").arg(ShownPath(m_strFilePath))
            : CVersettaDoc::tr("没有写入任何文件。");
    m_prompts.ShowError(
        DialogParent(), kCaption,
        CVersettaDoc::tr("无法保存歌词文件“%1”：\n%2\n\n%3\n编辑器中的内容仍然保留。")
            .arg(ShownPath(m_strFilePath), reason, kept));
    return false;
  }
  SetModifiedFlag(false);
  // Save As names the document after this; the file is named here already.
  emit saved(QFileInfo(m_strFilePath).absoluteFilePath());
  return true;
}

std::optional<std::string> CVersettaDoc::FileBytes() {
  if (m_encoding == ETextEncoding::Gbk) {
    const QStringList lost = CTextEncoding::CharactersGbkCannotHold(
        GbkToQString(GetLyrics()) + GbkToQString(m_strArtist) + GbkToQString(m_strTitle) +
        GbkToQString(m_strAlbum) + GbkToQString(m_strEditor));
    if (!lost.isEmpty()) {
      const auto answer = m_prompts.AskYesNoCancel(
          DialogParent(), kCaption,
          CVersettaDoc::tr("GBK 编码容纳不了歌词中的这些字符：%1\n"
                           "按 GBK 保存会丢失它们。是否改用 UTF-8 编码保存？\n"
                           "选“否”或“取消”则不保存。")
              .arg(lost.join(QStringLiteral(" "))));
      if (answer != IUserPrompts::Answer::Yes) return std::nullopt;
      SetEncoding(ETextEncoding::Utf8);
    }
  }
  const std::string header = FormatHeaderBlock(m_strArtist, m_strTitle, m_strAlbum, m_strEditor);
  const std::string& body = GetLyrics();
  std::string text;
  text.reserve(header.size() + body.size() + body.size() / 16);
  AppendWithLineEnds(text, header, {}, m_lineEnd);
  // While the body has as many lines as the file had, each line keeps the line end it had
  // there; once lines were added or taken away, they all take the file's style.
  AppendWithLineEnds(text, body, m_bodyLineEnds, m_lineEnd);
  switch (m_encoding) {
    case ETextEncoding::Gbk:
    case ETextEncoding::Gb18030:
    case ETextEncoding::Utf8:
      return text;
    case ETextEncoding::Utf8Bom:
      return std::string(CTextEncoding::ByteOrderMark(m_encoding).toByteArray().toStdString()) +
             text;
    case ETextEncoding::Utf16Le:
    case ETextEncoding::Utf16Be:
      break;
  }
  const QString decoded =
      CTextEncoding::Decode(QByteArray::fromStdString(text), ETextEncoding::Utf8);
  return CTextEncoding::Encode(decoded, m_encoding, ETextEncoding::Utf8).toStdString();
}

bool CVersettaDoc::DoFileSaveAs() {
  QString folder;
  QString name;
  if (!m_strFilePath.isEmpty() && m_strFilePath.contains(QLatin1Char('/'))) {
    const QFileInfo info(m_strFilePath);
    folder = info.path();
    name = info.fileName();
    // Only a lyrics or plain-text extension gives way to the mode's: in "01. Title" the dot
    // is part of the name.
    for (const QLatin1String extension :
         {QLatin1String(".lrc"), QLatin1String(".kok"), QLatin1String(".txt")}) {
      if (name.endsWith(extension, Qt::CaseInsensitive)) {
        name.chop(extension.size());
        break;
      }
    }
  }
  const bool kok = m_bPrecise && !IsWordTagged();
  const QString extension = kok ? QStringLiteral("kok") : QStringLiteral("lrc");
  if (!name.isEmpty()) name += u'.' + extension;
  const QString filters =
      LrcFilter() + QStringLiteral(";;") + EnhancedLrcFilter() + QStringLiteral(";;") + KokFilter();
  QString filter = IsWordTagged() ? EnhancedLrcFilter() : kok ? KokFilter() : LrcFilter();
  const QString chosen =
      PromptFileName(m_prompts, DialogParent(), filters, false, extension, name, folder, &filter);
  // Cancel is no failure: nothing is written and nothing is reported.
  if (chosen.isEmpty()) return false;
  const QString previousPath = m_strFilePath;
  const bool wasPrecise = m_bPrecise;
  const bool wasWordTagged = m_bWordTags;
  const TextEncodingKind kindBefore = GetEncodingKind();
  // The chosen format is the one the text is written in: a precise text goes between its
  // .kok tags and Enhanced LRC word tags.
  std::optional<std::string> before;
  if (filter == EnhancedLrcFilter()) {
    if (!IsWordTagged()) {
      before = GetLyrics();
      SetLyrics(PreciseToEnhancedLrc(*before, GetEncodingKind()));
    }
    m_bWordTags = true;
    SetPrecise(true);
  } else if (filter == KokFilter()) {
    if (IsWordTagged()) {
      before = GetLyrics();
      SetLyrics(EnhancedLrcToPrecise(*before, GetEncodingKind()));
    }
    m_bWordTags = false;
    SetPrecise(true);
  } else if (filter == LrcFilter()) {
    m_bWordTags = false;
    SetPrecise(false);
  }
  m_strFilePath = chosen;
  if (!DoFileSave()) {
    // Nothing was written: the text stays as the user had it.
    m_strFilePath = previousPath;
    // Save may have moved the text to UTF-8 before it failed.
    if (before) SetLyrics(Recoded(*before, kindBefore, GetEncodingKind()));
    m_bWordTags = wasWordTagged;
    SetPrecise(wasPrecise);
    return false;
  }
  SetTitle(m_strFilePath);
  SetPathName(m_strFilePath, true);
  return true;
}

CRecoveryRecord CVersettaDoc::RecoveryRecord() const {
  CRecoveryRecord record;
  // The copy may be restored by a program started in another folder.
  if (!m_strFilePath.isEmpty()) record.filePath = QFileInfo(m_strFilePath).absoluteFilePath();
  record.pathName = m_strPathName;
  record.encoding = m_encoding;
  record.lineEnd = m_lineEnd;
  record.bodyLineEnds = m_bodyLineEnds;
  record.precise = m_bPrecise;
  record.wordTags = IsWordTagged();
  record.artist = m_strArtist;
  record.title = m_strTitle;
  record.album = m_strAlbum;
  record.editor = m_strEditor;
  record.body = GetLyrics();
  return record;
}

void CVersettaDoc::RestoreRecovery(const CRecoveryRecord& record) {
  m_encoding = record.encoding;
  m_bytes.SetEncoding(GetEncodingKind());
  emit encodingChanged(m_encoding);
  m_lineEnd = record.lineEnd;
  m_strArtist = record.artist;
  m_strTitle = record.title;
  m_strAlbum = record.album;
  m_strEditor = record.editor;
  PushHeaderField(HeaderField::Artist, m_strArtist);
  PushHeaderField(HeaderField::Title, m_strTitle);
  PushHeaderField(HeaderField::Album, m_strAlbum);
  PushHeaderField(HeaderField::Editor, m_strEditor);
  // The dialect first, so that whoever follows precise mode sees which one it is.
  m_bWordTags = record.precise && record.wordTags;
  SetPrecise(record.precise);
  m_strFilePath = record.filePath;
  if (record.pathName.isEmpty()) {
    m_strPathName.clear();
    SetTitle(DefaultTitle());
  } else {
    // Back at the top of the recent files would be a file whose text on disk is not this one.
    SetPathName(record.pathName, false);
  }
  SetLyrics(record.body);
  m_bodyLineEnds = record.bodyLineEnds;
  SetModifiedFlag(true);
}

void CVersettaDoc::OnFileSave() { DoFileSave(); }

void CVersettaDoc::OnFileSaveAs() { DoFileSaveAs(); }

void CVersettaDoc::RewriteAllTags(void (*rewrite)(std::string&, TextEncodingKind)) {
  std::string text = GetLyrics();
  rewrite(text, GetEncodingKind());
  SetModifiedFlag(true);
  SetLyrics(text);
}

void CVersettaDoc::OnTagShiftPlus() {
  RewriteAllTags([](std::string& text, TextEncodingKind encoding) {
    ShiftTimeTags(text, TAG_SHIFT_STEP, encoding);
  });
}

void CVersettaDoc::OnTagShiftMinus() {
  RewriteAllTags([](std::string& text, TextEncodingKind encoding) {
    ShiftTimeTags(text, -TAG_SHIFT_STEP, encoding);
  });
}

void CVersettaDoc::OnTagDeleteAll() {
  RewriteAllTags(
      [](std::string& text, TextEncodingKind encoding) { StripTimeTags(text, encoding); });
}

std::string CVersettaDoc::Utf8Of(const std::string& bytes) const {
  return TextOf(bytes).toUtf8().toStdString();
}

void CVersettaDoc::ExportSubtitles(ESubtitleFormat format) {
  const std::vector<SubtitleCue> cues = SubtitleCuesOf(Utf8Of(GetLyrics()));
  if (cues.empty()) {
    m_prompts.ShowWarning(DialogParent(), kCaption,
                          CVersettaDoc::tr("歌词中没有带时间标签的行，没有可以导出的字幕。"));
    return;
  }
  const bool srt = format == ESubtitleFormat::Srt;
  const QString extension = srt ? QStringLiteral("srt") : QStringLiteral("ass");
  QString folder;
  QString name;
  if (!m_strFilePath.isEmpty() && m_strFilePath.contains(QLatin1Char('/'))) {
    const QFileInfo info(m_strFilePath);
    folder = info.path();
    name = info.completeBaseName() + u'.' + extension;
  }
  const QString chosen = PromptFileName(m_prompts, DialogParent(), srt ? SrtFilter() : AssFilter(),
                                        false, extension, name, folder);
  if (chosen.isEmpty()) return;
  // The song's title from the header, else the lyrics file's name.
  const std::string title = !m_strTitle.empty() ? Utf8Of(m_strTitle)
                            : !m_strFilePath.isEmpty()
                                ? QFileInfo(m_strFilePath).completeBaseName().toStdString()
                                : DefaultTitle().toStdString();
  const std::string bytes = srt ? FormatSrtSubtitles(cues) : FormatAssSubtitles(cues, title);
  QString reason;
  QString backup;
  const bool existed = QFileInfo(chosen).isFile();
  // The same careful write as Save: the file there is never left half written, and a pipe or
  // a device at the path is refused.
  if (!m_writer.Write(chosen, bytes, &reason, &backup)) {
    const QString kept =
        !backup.isEmpty()
            ? CVersettaDoc::tr("文件“%1”只写入了一部分；原来的内容完整地保存在备份“%2”中。")
                  .arg(ShownPath(chosen), ShownPath(backup))
        : existed ? CVersettaDoc::tr("原来的文件“%1”保持原样，没有改动。").arg(ShownPath(chosen))
                  : CVersettaDoc::tr("没有写入任何文件。");
    m_prompts.ShowError(
        DialogParent(), kCaption,
        CVersettaDoc::tr("无法导出字幕文件“%1”：\n%2\n\n%3").arg(ShownPath(chosen), reason, kept));
  }
}

void CVersettaDoc::OnFileExportSrt() { ExportSubtitles(ESubtitleFormat::Srt); }

void CVersettaDoc::OnFileExportAss() { ExportSubtitles(ESubtitleFormat::Ass); }
