#include "app/command_line_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CommandLineCase {
  const char* name;
  QStringList arguments;
  QString media;
  QString lyrics;
  bool version;
};

// Names the row instead of dumping its bytes.
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class CommandLineOptionsTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineOptionsTest, ReadsOptionsFromTheArgumentList) {
  const CommandLineCase& row = GetParam();
  const CCommandLineOptions options = CCommandLineOptions::Parse(row.arguments);
  EXPECT_EQ(options.m_strMediaPath.toStdString(), row.media.toStdString());
  EXPECT_EQ(options.m_strLyricsPath.toStdString(), row.lyrics.toStdString());
  EXPECT_EQ(options.m_bShowVersion, row.version);
}

const QString kSpacedMedia = QStringLiteral("/home/me/My Music/歌 曲.mp3");
const QString kSpacedLyrics = QStringLiteral("/home/me/My Lyrics/歌 词.lrc");

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineOptionsTest,
    ::testing::Values(
        CommandLineCase{"none", {}, "", "", false},
        CommandLineCase{"media_then_lyrics_with_blanks",
                        {"-m", kSpacedMedia, "-l", kSpacedLyrics},
                        kSpacedMedia,
                        kSpacedLyrics,
                        false},
        CommandLineCase{
            "lyrics_then_media", {"-l", "a.lrc", "-m", "b.wav"}, "b.wav", "a.lrc", false},
        CommandLineCase{"only_lyrics", {"-l", "a.kok"}, "", "a.kok", false},
        CommandLineCase{
            "first_occurrence_counts", {"-m", "one.mp3", "-m", "two.mp3"}, "one.mp3", "", false},
        CommandLineCase{
            "empty_first_value_is_still_the_first", {"-m", "", "-m", "two.mp3"}, "", "", false},
        CommandLineCase{
            "option_at_the_end_has_no_value", {"-l", "a.lrc", "-m"}, "", "a.lrc", false},
        // A value that looks like another option is still this option's value.
        CommandLineCase{
            "value_looks_like_an_option", {"-m", "-l", "-l", "x.lrc"}, "-l", "x.lrc", false},
        CommandLineCase{"capital_option_is_not_recognised", {"-M", "a.mp3"}, "", "a.mp3", false},
        CommandLineCase{"bare_path_is_read_as_lyrics", {"song.lrc"}, "", "song.lrc", false},
        // An option's value is never taken for the bare path.
        CommandLineCase{"option_value_is_not_the_bare_path",
                        {"-m", "song.mp3", "words.lrc"},
                        "song.mp3",
                        "words.lrc",
                        false},
        CommandLineCase{"lyrics_option_wins_over_bare_path",
                        {"bare.lrc", "-l", "named.lrc"},
                        "",
                        "named.lrc",
                        false},
        CommandLineCase{
            "unknown_switches_are_ignored", {"--foo", "-x", "a.kok"}, "", "a.kok", false},
        CommandLineCase{"version", {"--version"}, "", "", true}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
