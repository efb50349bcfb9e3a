#include "document/lyrics_audio_pairs.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

const QString kLyricsKey = QStringLiteral("Lyrics");
const QString kAudioKey = QStringLiteral("Audio");

}  // namespace

CLyricsAudioPairs::CLyricsAudioPairs(int nSize, QString strSection)
    : m_nSize(nSize), m_strSection(std::move(strSection)) {}

void CLyricsAudioPairs::Remember(const QString& lyricsPath, const QString& audioPath) {
  if (lyricsPath.isEmpty() || audioPath.isEmpty() || m_nSize <= 0) return;
  if (!m_pairs.isEmpty() && m_pairs.front().lyrics == lyricsPath &&
      m_pairs.front().audio == audioPath) {
    return;
  }
  m_pairs.removeIf([&lyricsPath](const Pair& pair) { return pair.lyrics == lyricsPath; });
  m_pairs.prepend({lyricsPath, audioPath});
  if (m_pairs.size() > m_nSize) m_pairs.resize(m_nSize);
  // Written at once, so that a crash later in the session does not lose the pair.
  WriteList();
}

QString CLyricsAudioPairs::AudioFor(const QString& lyricsPath) const {
  const auto it = std::find_if(m_pairs.begin(), m_pairs.end(), [&lyricsPath](const Pair& pair) {
    return pair.lyrics == lyricsPath;
  });
  return it != m_pairs.end() ? it->audio : QString();
}

QStringList CLyricsAudioPairs::LyricsFiles() const {
  QStringList files;
  for (const Pair& pair : m_pairs) files << pair.lyrics;
  return files;
}

void CLyricsAudioPairs::ReadList() {
  m_pairs.clear();
  QSettings settings;
  const int count = settings.beginReadArray(m_strSection);
  for (int i = 0; i < count && m_pairs.size() < m_nSize; ++i) {
    settings.setArrayIndex(i);
    Pair pair{settings.value(kLyricsKey).toString(), settings.value(kAudioKey).toString()};
    // A hand-edited list may hold gaps or the same file twice; the first one counts.
    if (pair.lyrics.isEmpty() || pair.audio.isEmpty() || !AudioFor(pair.lyrics).isEmpty()) {
      continue;
    }
    m_pairs.append(std::move(pair));
  }
  settings.endArray();
}

void CLyricsAudioPairs::WriteList() const {
  QSettings settings;
  // The old array goes first, so that no entry of a longer one is left behind.
  settings.remove(m_strSection);
  settings.beginWriteArray(m_strSection, static_cast<int>(m_pairs.size()));
  for (int i = 0; i < m_pairs.size(); ++i) {
    settings.setArrayIndex(i);
    settings.setValue(kLyricsKey, m_pairs.at(i).lyrics);
    settings.setValue(kAudioKey, m_pairs.at(i).audio);
  }
  settings.endArray();
}
