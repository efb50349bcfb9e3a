/*
 * Reads artist, title, album and lyrics from an audio file, taking each field from the first
 * source that has it. Read first sorts out paths that are missing, not regular files or
 * unreadable, then goes through the tags in the order RichTags gives, and turns to ID3v1 for what
 * is still empty. FillEmpty never overwrites, so the order of the calls is the order of
 * preference.
 */
#include "audio/audio_tag_reader.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/trueaudiofile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <QStringDecoder>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/mp3_info.h"
#include "text/file_name_codec.h"

namespace {

// The rich tags of the file, best first. Where TagLib would merge in an ID3v1 tag, only the
// other tags are taken, so that ID3v1 is never read as Latin-1.
std::vector<TagLib::Tag*> RichTags(TagLib::File* file) {
  // The pointers belong to `file` and are good only while it is open. Their order decides which
  // tag wins: an MP3 with a title in ID3v2 and both title and artist in APE gets the ID3v2 title
  // and the APE artist.
  std::vector<TagLib::Tag*> tags;
  const auto add = [&tags](bool present, TagLib::Tag* tag) {
    if (present && tag != nullptr) tags.push_back(tag);
  };
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
    add(mpeg->hasID3v2Tag(), mpeg->ID3v2Tag());
    add(mpeg->hasAPETag(), mpeg->APETag());
  } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    add(flac->hasXiphComment(), flac->xiphComment());
    add(flac->hasID3v2Tag(), flac->ID3v2Tag());
  } else if (auto* ape = dynamic_cast<TagLib::APE::File*>(file)) {
    add(ape->hasAPETag(), ape->APETag());
  } else if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(file)) {
    add(wavPack->hasAPETag(), wavPack->APETag());
  } else if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file)) {
    add(mpc->hasAPETag(), mpc->APETag());
  } else if (auto* trueAudio = dynamic_cast<TagLib::TrueAudio::File*>(file)) {
    add(trueAudio->hasID3v2Tag(), trueAudio->ID3v2Tag());
  } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
    // The INFO chunk says nothing of its encoding, so only the ID3v2 chunk is taken.
    add(wav->hasID3v2Tag(), wav->ID3v2Tag());
  } else {
    // Kinds not named above give their general tag, with no test for its presence; a null one is
    // still dropped by `add`.
    add(true, file->tag());
  }
  return tags;
}

QString FromTagLib(const TagLib::String& text) { return QString::fromStdWString(text.toWString()); }

QString FromGbk(const std::string& gbk) {
  // GB18030 extends GBK, so GBK text decodes correctly with it.
  QStringDecoder decoder("GB18030");
  return decoder.decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
}

void FillEmpty(QString& field, const QString& text) {
  if (field.isEmpty()) field = text;
}

}  // namespace

CAudioTagReader::SResult CAudioTagReader::Read(const QString& path) {
  SResult result;
  // By the name's own bytes: Qt's file classes cannot reach a name that is no UTF-8.
  const QByteArray nativePath = EncodeFileName(path);
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(nativePath.toStdString(), error);
  // Tested before `error`, which a missing file can set as well; the other order would report it
  // as Unreadable.
  if (status.type() == std::filesystem::file_type::not_found) {
    result.failure = EFailure::Missing;
    return result;
  }
  if (error) {
    result.failure = EFailure::Unreadable;
    return result;
  }
  // status() follows symbolic links, so a link to a regular file passes.
  if (status.type() != std::filesystem::file_type::regular) {
    result.failure = EFailure::NotRegularFile;
    return result;
  }
  // TagLib gives a null file both for one it cannot open and for a kind it does not know; this
  // trial open tells the two apart.
  if (!std::ifstream(nativePath.toStdString(), std::ios::binary).is_open()) {
    result.failure = EFailure::Unreadable;
    return result;
  }

  STags& tags = result.tags;
  // The false skips the audio properties such as length and bitrate, which are not needed here.
  const TagLib::FileRef file(nativePath.constData(), false);
  if (!file.isNull()) {
    for (TagLib::Tag* tag : RichTags(file.file())) {
      FillEmpty(tags.artist, FromTagLib(tag->artist()));
      FillEmpty(tags.title, FromTagLib(tag->title()));
      FillEmpty(tags.album, FromTagLib(tag->album()));
    }
    result.lyrics = CEmbeddedLyricsTags::Read(file.file());
  }
  // ID3v1 is loaded only when a field is still empty, and fills just the empty ones. If the load
  // fails they stay empty, and the result still counts as a success.
  if (tags.artist.isEmpty() || tags.title.isEmpty() || tags.album.isEmpty()) {
    CMp3Info id3v1;
    if (id3v1.Load(nativePath.toStdString())) {
      FillEmpty(tags.artist, FromGbk(id3v1.GetArtist()));
      FillEmpty(tags.title, FromGbk(id3v1.GetTitle()));
      FillEmpty(tags.album, FromGbk(id3v1.GetAlbum()));
    }
  }
  return result;
}
