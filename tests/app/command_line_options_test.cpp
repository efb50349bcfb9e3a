/*
 * Feeds argument lists to CCommandLineOptions::Parse and compares the object it returns with
 * expected values. One table drives the parameterized test, a row per test, and covers the media
 * path, the lyrics path and the version flag. A second table, looped over inside a single test,
 * covers the arguments reported as unknown and the message built from them. Parse gets its list
 * directly from the row, so no process is started and the rows can run in any order.
 */
#include "app/command_line_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct CommandLineCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  QStringList arguments;
  // Expected paths. An empty string means that the arguments gave no such path.
  QString media;
  QString lyrics;
  bool version;
};

// Names the row instead of dumping its bytes.
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

// The parameterized tests run under the suite name "Rows/CommandLineOptionsTest". That prefix
// keeps them apart from the plain TEST below, which uses the same name without this fixture.
class CommandLineOptionsTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineOptionsTest, ReadsOptionsFromTheArgumentList) {
  const CommandLineCase& row = GetParam();
  const CCommandLineOptions options = CCommandLineOptions::Parse(row.arguments);
  // Compared as UTF-8 std::string, so that a failure prints the path as readable text.
  EXPECT_EQ(options.m_strMediaPath.toStdString(), row.media.toStdString());
  EXPECT_EQ(options.m_strLyricsPath.toStdString(), row.lyrics.toStdString());
  EXPECT_EQ(options.m_bShowVersion, row.version);
}

// The blanks and the Chinese characters show that an argument reaches the result whole. The same
// constant is both the argument and the expected value.
const QString kSpacedMedia = QStringLiteral("/home/me/My Music/歌 曲.mp3");
const QString kSpacedLyrics = QStringLiteral("/home/me/My Lyrics/歌 词.lrc");

// Some rows prove more than their name says. In "every_audio_format", a format not recognised as
// audio would become the lyrics path, because it stands before "words.kok"; the expected
// "words.kok" therefore checks them all. In "missing_value_is_the_first_occurrence", the second
// "-l" still takes "x.lrc" as its value, so the lyrics stay empty instead of getting it as a bare
// path. With "-l", "--", "-a.lrc" the path belongs to no option and does fill the lyrics.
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
        // One of the options in the place of a value: the value is missing, and the option
        // counts as given.
        CommandLineCase{"lyrics_value_missing", {"-l", "-m", "song.wav"}, "song.wav", "", false},
        CommandLineCase{"media_value_missing", {"-m", "-l", "x.lrc"}, "", "x.lrc", false},
        CommandLineCase{"version_is_no_value", {"-m", "--version"}, "", "", true},
        CommandLineCase{
            "missing_value_is_the_first_occurrence", {"-l", "-l", "x.lrc"}, "", "", false},
        // Any other text is a value, even with a hyphen in front: a file may be named so.
        CommandLineCase{"value_with_a_hyphen", {"-m", "-x.mp3"}, "-x.mp3", "", false},
        CommandLineCase{"capital_option_is_not_recognised", {"-M", "a.lrc"}, "", "a.lrc", false},
        CommandLineCase{"bare_path_is_read_as_lyrics", {"song.lrc"}, "", "song.lrc", false},
        // A bare path to a file of one of the audio formats is the media file.
        CommandLineCase{"bare_audio_path_is_the_media", {"song.wav"}, "song.wav", "", false},
        CommandLineCase{"audio_extension_in_any_case", {"SONG.Mp3"}, "SONG.Mp3", "", false},
        CommandLineCase{"every_audio_format",
                        {"a.mp3", "a.wav", "a.wma", "a.mid", "a.midi", "a.avi", "a.asf", "a.wmv",
                         "a.mpg", "a.dat", "a.mpeg", "words.kok"},
                        "a.mp3",
                        "words.kok",
                        false},
        CommandLineCase{"bare_audio_and_lyrics_in_any_order",
                        {"words.lrc", "/music/song.wma"},
                        "/music/song.wma",
                        "words.lrc",
                        false},
        CommandLineCase{"media_option_wins_over_bare_audio",
                        {"bare.mp3", "-m", "named.mp3"},
                        "named.mp3",
                        "",
                        false},
        CommandLineCase{"only_the_extension_counts", {"mp3", "x.mp3.txt"}, "", "mp3", false},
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
            "unknown_switches_are_no_paths", {"--foo", "-x", "a.kok"}, "", "a.kok", false},
        // "--" ends the options: what follows is a path, whatever it starts with.
        CommandLineCase{
            "dash_name_after_the_end_of_options", {"--", "-dash.lrc"}, "", "-dash.lrc", false},
        CommandLineCase{"options_after_the_end_are_paths",
                        {"--", "-x.mp3", "--version", "-l"},
                        "-x.mp3",
                        "--version",
                        false},
        CommandLineCase{
            "end_of_options_in_the_place_of_a_value", {"-l", "--", "-a.lrc"}, "", "-a.lrc", false},
        CommandLineCase{"a_second_end_of_options_is_a_path", {"--", "--"}, "", "--", false},
        CommandLineCase{"version", {"--version"}, "", "", true}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(CommandLineOptionsTest, ArgumentsWithADashThatAreNoOptionAreReported) {
  struct Row {
    const char* name;
    QStringList arguments;
    // Expected in the order of the arguments; empty when nothing is to be reported.
    QStringList unknown;
  };
  // With "-y", "--", "-b.lrc" only "-y" is reported: "--" itself is no unknown option, and
  // "-b.lrc" after it is a path.
  const std::vector<Row> rows = {
      {"a file name with a dash", {"-dash.lrc"}, {"-dash.lrc"}},
      {"several, in their order", {"--foo", "a.kok", "-x"}, {"--foo", "-x"}},
      {"a lone dash", {"-"}, {"-"}},
      {"a capital option", {"-M", "a.mp3"}, {"-M"}},
      {"after the end of options there are none", {"--", "-dash.lrc", "-x"}, {}},
      {"before the end of options they count", {"-y", "--", "-b.lrc"}, {"-y"}},
      {"an option's value is no option", {"-m", "-x.mp3", "-l", "-y.lrc"}, {}},
      {"known options only", {"-m", "a.mp3", "--version", "b.lrc"}, {}},
  };
  for (const Row& row : rows) {
    // All rows share one test, so the trace is what tells which row failed.
    SCOPED_TRACE(row.name);
    const CCommandLineOptions options = CCommandLineOptions::Parse(row.arguments);
    // Joining checks content and order at once, "--foo -x" for the second row. It is unambiguous
    // as long as no argument in the table holds a blank.
    EXPECT_EQ(options.m_unknownOptions.join(u' ').toStdString(),
              row.unknown.join(u' ').toStdString());
    const QString text = options.UnknownOptionsText();
    // The text must be empty exactly when nothing is unknown, so it can also serve to tell whether
    // there is something to report.
    EXPECT_EQ(text.isEmpty(), row.unknown.isEmpty());
    // Only the quoted option is looked for, which leaves the rest of the wording free. The
    // quotation marks matter for the lone dash: without them, any hyphen in the message would
    // satisfy the check.
    for (const QString& option : row.unknown) {
      EXPECT_TRUE(text.contains(QStringLiteral("“%1”").arg(option))) << text.toStdString();
    }
  }
  // The way to open such a file is told with the file's own name.
  EXPECT_TRUE(CCommandLineOptions::Parse({"-dash.lrc"})
                  .UnknownOptionsText()
                  .contains(QStringLiteral("versetta -- -dash.lrc")));
}

}  // namespace
