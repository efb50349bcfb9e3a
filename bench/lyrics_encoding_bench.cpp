// Opening and saving a 5 MB lyrics file in the running program (offscreen window, real file
// writer), UTF-8 against the same text in GBK. Goal: UTF-8 within 1.5 times the GBK time.
// Prints the median of each over the rounds and exits with 1 when the goal is missed.
//   lyrics_encoding_bench [ROUNDS]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "app/versetta_app.h"
#include "bench/private_folders.h"
#include "document/user_prompts.h"
#include "document/versetta_doc.h"
#include "text/text_encoding.h"

namespace {

// A lower bound, not an exact size: MakeLyrics adds whole blocks until the UTF-8 form reaches it,
// so the text ends up to one block over.
constexpr qsizetype kUtf8Bytes = 5 * 1024 * 1024;
constexpr double kGoal = 1.5;

// No dialog is expected; any that comes is noted and refused, and spoils the figures.
class RefusingPrompts : public IUserPrompts {
 public:
  Answer AskYesNoCancel(QWidget*, const QString&, const QString& text) override {
    Note(text);
    return Answer::Cancel;
  }
  void ShowError(QWidget*, const QString&, const QString& text) override { Note(text); }
  void ShowWarning(QWidget*, const QString&, const QString& text) override { Note(text); }
  QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
  QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&,
                          const QString&) override {
    return {};
  }
  // Set by Note and never cleared, so a dialog in any round, the warm-up included, still shows
  // when main looks at the end.
  bool asked = false;

 private:
  void Note(const QString& text) {
    asked = true;
    std::fprintf(stderr, "unexpected dialog: %s\n", text.toUtf8().constData());
  }
};

// Lines of two to six word-tagged pieces of Chinese, with some English, CR LF between lines.
QString MakeLyrics() {
  const QString chinese = QStringLiteral("你好世界我爱您的心天月亮，。故事小黄花从出生那年就飘着");
  const std::vector<QString> words = {QStringLiteral("love"), QStringLiteral("you"),
                                      QStringLiteral("night"), QStringLiteral("baby")};
  // The fixed seed gives the same text on every run with the same standard library, so figures
  // from different runs can be compared.
  std::mt19937 random(20240611);
  const auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  QString text = QStringLiteral("[offset:+250]\r\n[re:bench]\r\n\r\n");
  int ms = 0;
  // Measuring converts the whole text to UTF-8, so it is done once per 1000 lines rather than
  // after each line.
  while (text.toUtf8().size() < kUtf8Bytes) {
    QString block;
    for (int line = 0; line < 1000; ++line) {
      for (int piece = uniform(2, 6); piece > 0; --piece) {
        ms += uniform(150, 900);
        // Minutes, seconds and hundredths: 83456 ms gives 1, 83 % 60 = 23 and 8345 % 100 = 45, so
        // [01:23.45]. Two digits is only the least width; a text this long runs past 99 minutes.
        block += QStringLiteral("[%1:%2.%3]")
                     .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                     .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                     .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'));
        for (int ch = uniform(3, 7); ch > 0; --ch) {
          // Four picks in five are a Chinese character, the fifth an English word with a space
          // after it.
          block += uniform(0, 4) != 0 ? QString(chinese[uniform(0, chinese.size() - 1)])
                                      : words[uniform(0, 3)] + u' ';
        }
      }
      block += QStringLiteral("\r\n");
    }
    text += block;
  }
  return text;
}

struct Figures {
  double openMs;
  double saveMs;
};

// Sorts its own copy. `values` must not be empty; an even count gives the upper middle, so four
// values give the third smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Opens and saves `bytes` as a file `rounds` times; the median of each.
Figures Measure(CVersettaDoc& doc, const QString& path, const QByteArray& bytes, int rounds) {
  std::vector<double> open;
  std::vector<double> save;
  for (int round = 0; round < rounds; ++round) {
    // Written anew each round, so that a round never starts from what the save before it left.
    // Closing it before the timer starts flushes the bytes and keeps this write out of the
    // figures.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::exit(2);
    file.close();
    QElapsedTimer timer;
    timer.start();
    if (!doc.ReadLyricsFile(path)) std::exit(2);
    // Counted in the open time, so that work the load leaves in the event queue is paid for here
    // and not in the save.
    QApplication::processEvents();
    open.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    if (!doc.DoFileSave()) std::exit(2);
    save.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return {Median(open), Median(save)};
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform when it is constructed. A value
  // already in the environment wins.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (std::getenv("VERSETTA_AUDIO_SINK") == nullptr) setenv("VERSETTA_AUDIO_SINK", "fakesink", 1);
  const CPrivateFolders folders;
  QApplication application(argc, argv);
  // Text that is not a number reads as 0 and becomes 1, so Median always has a value.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  // Declared before the app, which is given its address, so that it is destroyed after it.
  RefusingPrompts prompts;
  CVersettaApp app(CAppServices{.prompts = &prompts});
  if (!app.InitInstance({})) return 2;
  CVersettaDoc& doc = *app.GetDocument();

  const QString text = MakeLyrics();
  // Both come from one text, but a Chinese character takes three bytes here and two in GBK, so the
  // UTF-8 file is larger and the ratio includes that cost.
  const QByteArray utf8 = CTextEncoding::Encode(text, ETextEncoding::Utf8);
  const QByteArray gbk = CTextEncoding::Encode(text, ETextEncoding::Gbk);
  QTemporaryDir dir;
  // Each file once before the figures count, so that neither is measured cold.
  Measure(doc, dir.filePath(QStringLiteral("gbk.lrc")), gbk, 1);
  Measure(doc, dir.filePath(QStringLiteral("utf8.lrc")), utf8, 1);
  const Figures gbkFigures = Measure(doc, dir.filePath(QStringLiteral("gbk.lrc")), gbk, rounds);
  const Figures utf8Figures = Measure(doc, dir.filePath(QStringLiteral("utf8.lrc")), utf8, rounds);
  if (prompts.asked) return 2;

  const double gbkTotal = gbkFigures.openMs + gbkFigures.saveMs;
  const double utf8Total = utf8Figures.openMs + utf8Figures.saveMs;
  // Only the totals are judged: against GBK at 40 + 20 ms, UTF-8 at 50 + 40 ms gives 90 / 60 = 1.5
  // and passes, though its save took twice as long.
  const double ratio = utf8Total / gbkTotal;
  std::printf("lyrics text: %lld bytes UTF-8, %lld bytes GBK; median of %d rounds\n",
              static_cast<long long>(utf8.size()), static_cast<long long>(gbk.size()), rounds);
  std::printf("GBK    open %8.1f ms  save %8.1f ms  total %8.1f ms\n", gbkFigures.openMs,
              gbkFigures.saveMs, gbkTotal);
  std::printf("UTF-8  open %8.1f ms  save %8.1f ms  total %8.1f ms\n", utf8Figures.openMs,
              utf8Figures.saveMs, utf8Total);
  std::printf("UTF-8 / GBK: open %.2f, save %.2f, total %.2f (goal: at most %.1f) %s\n",
              utf8Figures.openMs / gbkFigures.openMs, utf8Figures.saveMs / gbkFigures.saveMs, ratio,
              kGoal, ratio <= kGoal ? "met" : "MISSED");
  // Status 2 is kept for runs that gave no usable figures, apart from a missed goal.
  return ratio <= kGoal ? 0 : 1;
}
