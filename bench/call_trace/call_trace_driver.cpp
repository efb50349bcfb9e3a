// The whole program, offscreen, through one tagging step: F4 on a short song, F1 on the
// first line, then Ctrl+S of the lyrics file. Each command's calls are recorded apart
// (call_trace_runtime.cpp) for scripts/call_trace.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

extern "C" void call_trace_begin(const char* name);
extern "C" void call_trace_end();
extern "C" bool call_trace_write(const char* path);

namespace {

// Three seconds of silent 8 kHz mono 8-bit PCM.
QByteArray SilentWav() {
  const auto le32 = [](quint32 v) { return QByteArray{reinterpret_cast<const char*>(&v), 4}; };
  const quint32 samples = 3 * 8000;
  // One byte per sample makes 24000 data bytes; the RIFF size counts all that follows its own
  // field, 36 + 24000 = 24036.
  QByteArray wav = "RIFF" + le32(36 + samples) + "WAVEfmt " + le32(16);
  // The explicit length of 4 keeps the zero bytes, at the first of which a plain C string would
  // end.
  wav += QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
         QByteArray("\x01\x00\x08\x00", 4) + "data" + le32(samples);
  // 8-bit PCM is unsigned, so silence is the middle value 0x80, not 0.
  wav += QByteArray(static_cast<int>(samples), '\x80');
  return wav;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Asked once more, so a condition met during the last round of events counts even when the time
  // has run out.
  return done();
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROBE TRACE\n", argv[0]);
    return 2;
  }
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first; a
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VERSETTA_AUDIO_SINK", "fakesink sync=true");
  QApplication app(argc, argv);
  // Declared before the program object and so destroyed after it: the song and the lyrics stay on
  // disk as long as the program lives.
  QTemporaryDir dir;
  const QString song = dir.filePath(QStringLiteral("song.wav"));
  const QString lyrics = dir.filePath(QStringLiteral("song.lrc"));
  if (!dir.isValid() || !Write(song, SilentWav()) ||
      !Write(lyrics, "[ti:trace]\r\nline one\r\nline two\r\n")) {
    return 1;
  }
  CVersettaApp versetta(CAppServices{.probeProgram = QString::fromLocal8Bit(argv[1])});
  if (!versetta.InitInstance({QStringLiteral("-m"), song, QStringLiteral("-l"), lyrics})) return 1;
  CMainFrame* frame = versetta.GetMainWnd();
  CVersettaView* view = frame->GetActiveView();
  // The song may be taken only after InitInstance has returned, so events are run until the view
  // names it as its medium.
  if (!RunUntil([view, &song] { return view->MediaPath() == song; }, 30000)) {
    std::fprintf(stderr, "the song was not taken\n");
    return 1;
  }
  view->moveCursor(QTextCursor::Start);

  call_trace_begin("F4");
  frame->Action(ID_PLAY_PLAY)->trigger();
  // The wait lies inside the recording, because the open may finish in the background and the
  // calls that then start playback belong to F4 too.
  const bool playing = RunUntil(
      [view] { return view->Playback().GetPlayState() == CPlaybackController::Playing; }, 15000);
  call_trace_end();
  if (!playing) {
    std::fprintf(stderr, "F4 did not play\n");
    return 1;
  }
  // The condition is never true, so this just runs events for 300 ms, unrecorded, and the song is
  // under way when F1 comes.
  RunUntil([] { return false; }, 300);
  call_trace_begin("F1");
  // No event loop is run here before the recording ends, so work that the command posts for later
  // stays out of its trace.
  frame->Action(ID_TAG_ADD)->trigger();
  call_trace_end();
  call_trace_begin("Ctrl+S");
  frame->Action(ID_FILE_SAVE)->trigger();
  call_trace_end();
  frame->Action(ID_PLAY_STOP)->trigger();
  QFile saved(lyrics);
  // In the file as written above, "line one" follows a line break; a "]" right before it shows
  // that a tag was put there and saved, with "line two" still untagged.
  if (!saved.open(QIODevice::ReadOnly) || !saved.readAll().contains("]line one\r\nline two")) {
    std::fprintf(stderr, "the tag was not saved\n");
    return 1;
  }
  // Written last, so a run that failed earlier leaves no trace file from this call.
  return call_trace_write(argv[2]) ? 0 : 1;
}
