/*
 * Exercises CLyricsAudioPairs against a real QSettings store, checking both what it writes and
 * what it reads back. Remember fills the list, Stored() reads the raw array past the class, and a
 * second object loaded with ReadList shows that the pairs outlive the first object's memory. The
 * settings section is state shared by the tests, so it has to be emptied before new pairs go in.
 */
#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/lyrics_audio_pairs.h"

namespace {

// Has to be the array name the class itself uses; under another name Stored() would find nothing
// and the clearing would miss the pairs.
const QString kSection = QStringLiteral("Lyrics Audio Files");

// Each test starts with no pairs in the settings.
class LyricsAudioPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A default-constructed QSettings takes its location from these two names, so they are set
    // before the first one is made.
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
    QSettings().remove(kSection);
  }

  // The pairs as the settings hold them, "lyrics=audio", in order.
  static QStringList Stored() {
    QSettings settings;
    QStringList pairs;
    // The count is 0 when the section is missing, which makes the result an empty list.
    const int count = settings.beginReadArray(kSection);
    for (int i = 0; i < count; ++i) {
      settings.setArrayIndex(i);
      pairs << settings.value(QStringLiteral("Lyrics")).toString() + u'=' +
                   settings.value(QStringLiteral("Audio")).toString();
    }
    settings.endArray();
    return pairs;
  }
};

TEST_F(LyricsAudioPairsTest, TheNewestPairOfEachLyricsFileIsKeptNewestFirst) {
  using Pairs = std::vector<std::pair<const char*, const char*>>;
  struct Row {
    const char* name;
    Pairs remembered;
    QStringList expected;
  };
  const std::vector<Row> rows = {
      {"one pair", {{"/a.lrc", "/a.mp3"}}, {"/a.lrc=/a.mp3"}},
      {"newest first",
       {{"/a.lrc", "/a.mp3"}, {"/b.kok", "/b.wav"}},
       {"/b.kok=/b.wav", "/a.lrc=/a.mp3"}},
      {"another song for the same lyrics replaces the first",
       {{"/a.lrc", "/a.mp3"}, {"/b.kok", "/b.wav"}, {"/a.lrc", "/live.mp3"}},
       {"/a.lrc=/live.mp3", "/b.kok=/b.wav"}},
      {"one song for two lyrics files",
       {{"/a.lrc", "/s.mp3"}, {"/a.kok", "/s.mp3"}},
       {"/a.kok=/s.mp3", "/a.lrc=/s.mp3"}},
      {"empty paths are no pair", {{"", "/a.mp3"}, {"/a.lrc", ""}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // SetUp runs once for the whole table, so each row clears the section itself; otherwise pairs
    // from the row before would trail behind its own.
    QSettings().remove(kSection);
    CLyricsAudioPairs pairs;
    for (const auto& [lyrics, audio] : row.remembered) {
      pairs.Remember(QString::fromLatin1(lyrics), QString::fromLatin1(audio));
    }
    EXPECT_EQ(Stored(), row.expected);
    CLyricsAudioPairs reread;
    reread.ReadList();
    QStringList shown;
    for (const QString& lyrics : reread.LyricsFiles())
      shown << lyrics + u'=' + reread.AudioFor(lyrics);
    EXPECT_EQ(shown, row.expected);
  }
}

TEST_F(LyricsAudioPairsTest, FiftyPairsAreKeptAndTheOldestGoes) {
  CLyricsAudioPairs pairs;
  ASSERT_EQ(pairs.GetSize(), 50);
  // Runs from 0 to 50, which makes 51 pairs, one more than fit: /0.lrc drops out and /1.lrc
  // becomes the oldest one left.
  for (int i = 0; i <= 50; ++i) {
    pairs.Remember(QStringLiteral("/%1.lrc").arg(i), QStringLiteral("/%1.mp3").arg(i));
  }
  CLyricsAudioPairs reread;
  reread.ReadList();
  EXPECT_EQ(reread.LyricsFiles().size(), 50);
  EXPECT_EQ(Stored().size(), 50);
  EXPECT_EQ(reread.AudioFor(QStringLiteral("/0.lrc")), QString());
  EXPECT_EQ(reread.AudioFor(QStringLiteral("/1.lrc")), QStringLiteral("/1.mp3"));
  EXPECT_EQ(reread.AudioFor(QStringLiteral("/50.lrc")), QStringLiteral("/50.mp3"));

  // Using an old pair again saves it from falling off next.
  reread.Remember(QStringLiteral("/1.lrc"), QStringLiteral("/1.mp3"));
  // With /1.lrc just moved to the front, /2.lrc is the oldest of the 50, so this new pair pushes
  // it out.
  reread.Remember(QStringLiteral("/51.lrc"), QStringLiteral("/51.mp3"));
  EXPECT_EQ(reread.AudioFor(QStringLiteral("/1.lrc")), QStringLiteral("/1.mp3"));
  EXPECT_EQ(reread.AudioFor(QStringLiteral("/2.lrc")), QString());
}

TEST_F(LyricsAudioPairsTest, ReadingSkipsBrokenAndRepeatedEntries) {
  {
    QSettings settings;
    settings.beginWriteArray(kSection);
    // Of these five, the second has no lyrics path, the third no audio path, and the fourth
    // repeats /a.lrc. The list is newest first, so the earlier /a.mp3 wins over /old.mp3, and two
    // pairs remain.
    const std::vector<std::pair<const char*, const char*>> entries = {{"/a.lrc", "/a.mp3"},
                                                                      {"", "/x.mp3"},
                                                                      {"/b.lrc", ""},
                                                                      {"/a.lrc", "/old.mp3"},
                                                                      {"/c.kok", "/c.wav"}};
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      settings.setArrayIndex(i);
      settings.setValue(QStringLiteral("Lyrics"), QString::fromLatin1(entries[i].first));
      settings.setValue(QStringLiteral("Audio"), QString::fromLatin1(entries[i].second));
    }
    // No size was given to beginWriteArray, so endArray records it from the highest index used:
    // index 4 gives 5.
    settings.endArray();
  }
  CLyricsAudioPairs pairs;
  pairs.ReadList();
  EXPECT_EQ(pairs.LyricsFiles(), (QStringList{"/a.lrc", "/c.kok"}));
  EXPECT_EQ(pairs.AudioFor(QStringLiteral("/a.lrc")), QStringLiteral("/a.mp3"));
  // A shorter list written over a longer one leaves none of the old entries.
  pairs.Remember(QStringLiteral("/c.kok"), QStringLiteral("/c.wav"));
  EXPECT_EQ(Stored(), (QStringList{"/c.kok=/c.wav", "/a.lrc=/a.mp3"}));
}

}  // namespace
