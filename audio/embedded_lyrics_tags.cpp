#include "audio/embedded_lyrics_tags.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/trueaudiofile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <optional>
#include <vector>

namespace {

using TagLib::ID3v2::SynchronizedLyricsFrame;
using TagLib::ID3v2::UnsynchronizedLyricsFrame;

// MP4's lyrics atom, "©lyr"; TagLib keys it by its Latin-1 bytes.
const char kMp4LyricsKey[] = "\251lyr";
const char kLyricsKey[] = "LYRICS";
const char kUnsyncedLyricsKey[] = "UNSYNCEDLYRICS";
// "Unknown language", as ID3v2 players write it.
const char kNoLanguage[] = "XXX";

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }
TagLib::String FromUtf8(const std::string& text) {
  return TagLib::String(text, TagLib::String::UTF8);
}

// Collects the lyrics while they stay inside the limits.
class CBoundedLyrics {
 public:
  void SetText(const TagLib::String& text) {
    if (!m_bTooLong && m_read.lyrics.text.empty()) Take(m_read.lyrics.text = Utf8(text));
  }
  void AddTimedLine(unsigned int ms, const TagLib::String& text) {
    if (m_bTooLong) return;
    if (m_read.lyrics.timedLines.size() >= CEmbeddedLyricsTags::kMostTimedLines) {
      m_bTooLong = true;
      return;
    }
    m_read.lyrics.timedLines.push_back({ms, Utf8(text)});
    Take(m_read.lyrics.timedLines.back().text);
  }
  bool HasText() const { return !m_read.lyrics.text.empty(); }
  bool HasTimedLines() const { return !m_read.lyrics.timedLines.empty(); }
  CEmbeddedLyricsTags::SRead Result() {
    if (m_bTooLong) return {EmbeddedLyrics{}, true};
    return m_read;
  }

 private:
  void Take(const std::string& text) {
    m_nBytes += text.size();
    if (m_nBytes > CEmbeddedLyricsTags::kMostBytes) m_bTooLong = true;
  }

  CEmbeddedLyricsTags::SRead m_read;
  std::size_t m_nBytes = 0;
  bool m_bTooLong = false;
};

void ReadId3v2(const TagLib::ID3v2::Tag* tag, CBoundedLyrics& out) {
  if (tag == nullptr) return;
  for (TagLib::ID3v2::Frame* frame : tag->frameList("USLT")) {
    auto* lyrics = dynamic_cast<UnsynchronizedLyricsFrame*>(frame);
    if (lyrics != nullptr && !lyrics->text().isEmpty()) {
      out.SetText(lyrics->text());
      break;
    }
  }
  // A frame timed in MPEG frames would need the stream's frame rate; only milliseconds count.
  const SynchronizedLyricsFrame* chosen = nullptr;
  for (TagLib::ID3v2::Frame* frame : tag->frameList("SYLT")) {
    auto* lyrics = dynamic_cast<SynchronizedLyricsFrame*>(frame);
    if (lyrics == nullptr ||
        lyrics->timestampFormat() != SynchronizedLyricsFrame::AbsoluteMilliseconds ||
        lyrics->synchedText().isEmpty()) {
      continue;
    }
    if (chosen == nullptr || (chosen->type() != SynchronizedLyricsFrame::Lyrics &&
                              lyrics->type() == SynchronizedLyricsFrame::Lyrics)) {
      chosen = lyrics;
    }
  }
  if (chosen == nullptr) return;
  for (const SynchronizedLyricsFrame::SynchedText& line : chosen->synchedText()) {
    out.AddTimedLine(line.time, line.text);
  }
}

void ReadXiph(const TagLib::Ogg::XiphComment* comment, CBoundedLyrics& out) {
  if (comment == nullptr) return;
  const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
  for (const char* key : {kLyricsKey, kUnsyncedLyricsKey}) {
    const auto found = fields.find(key);
    if (found != fields.end() && !found->second.isEmpty() && !found->second.front().isEmpty()) {
      out.SetText(found->second.front());
      return;
    }
  }
}

void ReadApe(const TagLib::APE::Tag* tag, CBoundedLyrics& out) {
  if (tag == nullptr) return;
  const TagLib::APE::ItemListMap& items = tag->itemListMap();
  // The map's keys are upper case, whatever case the file spells them in.
  const auto found = items.find(kLyricsKey);
  if (found != items.end() && !found->second.toString().isEmpty()) {
    out.SetText(found->second.toString());
  }
}

void ReadMp4(const TagLib::MP4::Tag* tag, CBoundedLyrics& out) {
  if (tag == nullptr || !tag->contains(kMp4LyricsKey)) return;
  const TagLib::StringList texts = tag->item(kMp4LyricsKey).toStringList();
  if (!texts.isEmpty() && !texts.front().isEmpty()) out.SetText(texts.front());
}

// The ID3v2 tag of the other kinds of files that have one; with `create`, one to write even
// where the file holds none yet.
TagLib::ID3v2::Tag* OtherId3v2Tag(TagLib::File* file, bool create) {
  if (auto* trueAudio = dynamic_cast<TagLib::TrueAudio::File*>(file)) {
    return create || trueAudio->hasID3v2Tag() ? trueAudio->ID3v2Tag(create) : nullptr;
  }
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
    return create || wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr;
  }
  if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
    return create || aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
  }
  return nullptr;
}

// Whether `file` is of a kind whose lyrics go into an ID3v2 tag, with its timed lines.
bool IsId3v2Kind(TagLib::File* file) {
  return dynamic_cast<TagLib::MPEG::File*>(file) != nullptr ||
         dynamic_cast<TagLib::TrueAudio::File*>(file) != nullptr ||
         dynamic_cast<TagLib::RIFF::WAV::File*>(file) != nullptr ||
         dynamic_cast<TagLib::RIFF::AIFF::File*>(file) != nullptr;
}

// The APE tag of the kinds of files whose lyrics live there.
TagLib::APE::Tag* ApeTagOf(TagLib::File* file, bool create) {
  if (auto* ape = dynamic_cast<TagLib::APE::File*>(file)) {
    return create || ape->hasAPETag() ? ape->APETag(create) : nullptr;
  }
  if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(file)) {
    return create || wavPack->hasAPETag() ? wavPack->APETag(create) : nullptr;
  }
  if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file)) {
    return create || mpc->hasAPETag() ? mpc->APETag(create) : nullptr;
  }
  return nullptr;
}

void WriteId3v2(TagLib::ID3v2::Tag* tag, const EmbeddedLyrics& lyrics,
                TagLib::String::Type encoding) {
  tag->removeFrames("USLT");
  tag->removeFrames("SYLT");
  auto* text = new UnsynchronizedLyricsFrame(encoding);
  text->setLanguage(kNoLanguage);
  text->setText(FromUtf8(lyrics.text));
  tag->addFrame(text);
  if (lyrics.timedLines.empty()) return;
  auto* timed = new SynchronizedLyricsFrame(encoding);
  timed->setLanguage(kNoLanguage);
  timed->setTimestampFormat(SynchronizedLyricsFrame::AbsoluteMilliseconds);
  timed->setType(SynchronizedLyricsFrame::Lyrics);
  SynchronizedLyricsFrame::SynchedTextList lines;
  for (const EmbeddedLyrics::TimedLine& line : lyrics.timedLines) {
    lines.append(SynchronizedLyricsFrame::SynchedText(line.ms, FromUtf8(line.text)));
  }
  timed->setSynchedText(lines);
  tag->addFrame(timed);
}

void WriteXiph(TagLib::Ogg::XiphComment* comment, const EmbeddedLyrics& lyrics) {
  // An older copy under the other name would show beside the new lyrics in some players.
  comment->removeFields(kUnsyncedLyricsKey);
  comment->addField(kLyricsKey, FromUtf8(lyrics.text), true);
}

// Writes into an open file; false when TagLib could not save it, nullopt for a kind of file
// without a lyrics tag.
std::optional<bool> WriteInto(TagLib::File* file, const EmbeddedLyrics& lyrics) {
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
    // An ID3v2.3 tag stays 2.3, which has no UTF-8, for the players that read no 2.4.
    const bool v3 = mpeg->hasID3v2Tag() && mpeg->ID3v2Tag()->header()->majorVersion() == 3;
    WriteId3v2(mpeg->ID3v2Tag(true), lyrics, v3 ? TagLib::String::UTF16 : TagLib::String::UTF8);
    int tags = TagLib::MPEG::File::ID3v2;
    if (mpeg->hasAPETag()) {
      // Lyrics in the APE tag as well would be the old ones.
      mpeg->APETag()->removeItem(kLyricsKey);
      tags |= TagLib::MPEG::File::APE;
    }
    // The ID3v1 tag, if any, stays as it is: nothing is copied into or out of it.
    return mpeg->save(tags, TagLib::File::StripNone, v3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                      TagLib::File::DoNotDuplicate);
  }
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    WriteXiph(flac->xiphComment(true), lyrics);
    return flac->save();
  }
  if (auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
    WriteXiph(comment, lyrics);
    return file->save();
  }
  if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
    mp4->tag()->setItem(kMp4LyricsKey,
                        TagLib::MP4::Item(TagLib::StringList(FromUtf8(lyrics.text))));
    return mp4->save();
  }
  if (TagLib::APE::Tag* ape = ApeTagOf(file, true)) {
    ape->addValue(kLyricsKey, FromUtf8(lyrics.text), true);
    return file->save();
  }
  if (TagLib::ID3v2::Tag* id3v2 = OtherId3v2Tag(file, true)) {
    WriteId3v2(id3v2, lyrics, TagLib::String::UTF8);
    return file->save();
  }
  return std::nullopt;
}

}  // namespace

CEmbeddedLyricsTags::SRead CEmbeddedLyricsTags::Read(TagLib::File* file) {
  CBoundedLyrics out;
  if (file == nullptr) return out.Result();
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
    ReadId3v2(mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr, out);
    if (!out.HasText() && !out.HasTimedLines() && mpeg->hasAPETag()) ReadApe(mpeg->APETag(), out);
  } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    ReadXiph(flac->hasXiphComment() ? flac->xiphComment() : nullptr, out);
    if (!out.HasText() && flac->hasID3v2Tag()) ReadId3v2(flac->ID3v2Tag(), out);
  } else if (auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
    ReadXiph(comment, out);
  } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
    ReadMp4(mp4->tag(), out);
  } else if (TagLib::APE::Tag* ape = ApeTagOf(file, false)) {
    ReadApe(ape, out);
  } else {
    ReadId3v2(OtherId3v2Tag(file, false), out);
  }
  return out.Result();
}

bool CEmbeddedLyricsTags::KeepsTimedLines(TagLib::File* file) { return IsId3v2Kind(file); }

CEmbeddedLyricsTags::EWriteFailure CEmbeddedLyricsTags::Write(const std::string& nativePath,
                                                              const EmbeddedLyrics& lyrics) {
  bool keepsTimedLines = false;
  {
    TagLib::FileRef ref(nativePath.c_str(), false);
    if (ref.isNull()) return EWriteFailure::UnknownFormat;
    TagLib::File* file = ref.file();
    if (file->readOnly()) return EWriteFailure::ReadOnly;
    const std::optional<bool> saved = WriteInto(file, lyrics);
    if (!saved.has_value()) return EWriteFailure::UnknownFormat;
    if (!*saved) return EWriteFailure::SaveFailed;
    keepsTimedLines = KeepsTimedLines(file);
  }
  // Read back from the disk, not from what TagLib holds in memory.
  TagLib::FileRef again(nativePath.c_str(), false);
  if (again.isNull()) return EWriteFailure::ReadBackDiffers;
  const SRead read = Read(again.file());
  EmbeddedLyrics expected = lyrics;
  if (!keepsTimedLines) expected.timedLines.clear();
  return !read.bTooLong && read.lyrics == expected ? EWriteFailure::None
                                                   : EWriteFailure::ReadBackDiffers;
}
