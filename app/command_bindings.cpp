/*
 * Ties the window's menu actions to the objects that carry them out, and keeps their enabled
 * state, marks and texts in step with the program. Plain commands come from one table that a
 * single loop enables and connects; the groups after it add what a table row cannot express. Those
 * groups mostly share one pattern: a small closure copies the present state into the actions, is
 * connected to the owner's change signal, and is then called once, since a signal tells only of
 * later changes. The table has to be connected first, because later steps narrow what it enabled
 * and rely on its slots running before theirs.
 */
#include "app/command_bindings.h"

#include <QAction>
#include <QDir>
#include <QObject>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "document/recent_file_list.h"
#include "document/versetta_doc.h"
#include "text/text_encoding.h"
#include "ui/audio_lyrics_commands.h"
#include "ui/command_ids.h"
#include "ui/interface_language.h"
#include "ui/main_frame.h"
#include "ui/tag_commands.h"
#include "ui/versetta_view.h"

namespace {

// One row of the command table. Owners of different classes fit in the same list because the typed
// call is hidden in `slot`, and `owner` is kept only as a plain QObject.
struct CommandBinding {
  int id;
  // Serves as the context of the connection: Qt drops the connection when this object is
  // destroyed, so the raw pointer inside `slot` is not called afterwards.
  QObject* owner;
  std::function<void()> slot;
};

// Owner is deduced from both the pointer and the slot, and the two must agree. A slot that takes
// arguments or returns a value does not fit and fails to compile.
template <class Owner>
CommandBinding Bind(int id, Owner* owner, void (Owner::*slot)()) {
  // Pointer and slot are captured by value, since the closure outlives this call.
  return {id, owner, [owner, slot] { (owner->*slot)(); }};
}

// Read twice below, to connect the items and to set their marks, so a new encoding needs only a
// row here and a higher count. A count raised without its row leaves a zero-filled pair, and the
// loops would then ask the frame for action 0.
constexpr std::array<std::pair<int, ETextEncoding>, 6> kEncodingCommands = {{
    {ID_FILE_ENCODING_GBK, ETextEncoding::Gbk},
    {ID_FILE_ENCODING_GB18030, ETextEncoding::Gb18030},
    {ID_FILE_ENCODING_UTF8, ETextEncoding::Utf8},
    {ID_FILE_ENCODING_UTF8_BOM, ETextEncoding::Utf8Bom},
    {ID_FILE_ENCODING_UTF16LE, ETextEncoding::Utf16Le},
    {ID_FILE_ENCODING_UTF16BE, ETextEncoding::Utf16Be},
}};

constexpr std::array<std::pair<int, CInterfaceLanguage::Choice>, 3> kLanguageCommands = {{
    {ID_VIEW_LANGUAGE_CHINESE, CInterfaceLanguage::Choice::Chinese},
    {ID_VIEW_LANGUAGE_ENGLISH, CInterfaceLanguage::Choice::English},
    {ID_VIEW_LANGUAGE_SYSTEM, CInterfaceLanguage::Choice::System},
}};

}  // namespace

// Meant to run once per frame: a second call would connect everything again, and one key press
// would then carry out its command twice. The frame must already have its view, its document and
// its actions, as they are used here without a check.
void BindCommands(CVersettaApp& app, CMainFrame& frame) {
  // The view and document are looked up once, and the connections stay with these two objects.
  CVersettaView* view = frame.GetActiveView();
  CVersettaDoc* doc = frame.GetActiveDocument();
  CMainFrame* window = &frame;
  CTagCommands* tags = &frame.TagCommands();

  // The lyric/time command is not bound: it shows, but stays disabled.
  const std::initializer_list<CommandBinding> bindings = {
      Bind(ID_TAG_ADD, tags, &CTagCommands::OnTagAdd),              // F1
      Bind(ID_TAG_DELETE, tags, &CTagCommands::OnTagDelete),        // F2
      Bind(ID_TAG_DELETE_ALL, doc, &CVersettaDoc::OnTagDeleteAll),  // F3
      Bind(ID_PLAY_PLAY, view, &CVersettaView::OnPlayPlay),         // F4
      Bind(ID_PLAY_PAUSE, view, &CVersettaView::OnPlayPause),       // F5
      Bind(ID_PLAY_STOP, view, &CVersettaView::OnPlayStop),         // F6
      Bind(ID_PLAY_FORWARD, view, &CVersettaView::OnPlayForward),   // F7
      Bind(ID_PLAY_BACK, view, &CVersettaView::OnPlayBack),         // F8
      Bind(ID_TAG_PRECISE, view, &CVersettaView::OnTagPrecise),
      Bind(ID_TAG_SHIFT_PLUS, doc, &CVersettaDoc::OnTagShiftPlus),
      Bind(ID_TAG_SHIFT_MINUS, doc, &CVersettaDoc::OnTagShiftMinus),
      Bind(ID_FILE_OPEN_AUDIO, view, &CVersettaView::OnFileOpenAudio),  // Ctrl+U
      Bind(ID_FILE_NEW, &app, &CVersettaApp::OnFileNew),                // Ctrl+N
      Bind(ID_FILE_OPEN, doc, &CVersettaDoc::OnFileOpen),               // Ctrl+O
      Bind(ID_FILE_SAVE, doc, &CVersettaDoc::OnFileSave),               // Ctrl+S
      Bind(ID_FILE_SAVE_AS, doc, &CVersettaDoc::OnFileSaveAs),
      Bind(ID_FILE_EXPORT_SRT, doc, &CVersettaDoc::OnFileExportSrt),
      Bind(ID_FILE_EXPORT_ASS, doc, &CVersettaDoc::OnFileExportAss),
      Bind(ID_FILE_PRINT, view, &CVersettaView::OnFilePrint),  // Ctrl+P
      Bind(ID_FILE_PRINT_DIRECT, view, &CVersettaView::OnFilePrintDirect),
      Bind(ID_FILE_PRINT_PREVIEW, view, &CVersettaView::OnFilePrintPreview),
      Bind(ID_FILE_PRINT_SETUP, &app, &CVersettaApp::OnFilePrintSetup),
      Bind(ID_APP_EXIT, &app, &CVersettaApp::OnAppExit),
      Bind(ID_EDIT_UNDO, view, &CVersettaView::OnEditUndo),    // Ctrl+Z
      Bind(ID_EDIT_CUT, view, &CVersettaView::OnEditCut),      // Ctrl+X
      Bind(ID_EDIT_COPY, view, &CVersettaView::OnEditCopy),    // Ctrl+C
      Bind(ID_EDIT_PASTE, view, &CVersettaView::OnEditPaste),  // Ctrl+V
      Bind(ID_VIEW_TOOLBAR, window, &CMainFrame::OnViewToolBar),
      Bind(ID_VIEW_STATUS_BAR, window, &CMainFrame::OnViewStatusBar),
      Bind(ID_HELP_TIPS, window, &CMainFrame::OnHelpTips),
      Bind(ID_APP_ABOUT, &app, &CVersettaApp::OnAppAbout),
      Bind(ID_VIEW_SYNC_PREVIEW, window, &CMainFrame::OnViewSyncPreview),
      Bind(ID_VIEW_WAVEFORM, window, &CMainFrame::OnViewWaveform),
      Bind(ID_TAG_REACTION_OFFSET, view, &CVersettaView::OnTagReactionOffset),
      Bind(ID_TAG_SNAP_TO_ONSETS, tags, &CTagCommands::OnTagSnapToOnsets),
      Bind(ID_TAG_AUTO_SNAP_TO_ONSETS, tags, &CTagCommands::OnTagAutoSnapToOnsets),
      Bind(ID_TAG_REPLACE, tags, &CTagCommands::OnTagReplace),                  // Shift+F1
      Bind(ID_TAG_TAKE_BACK, tags, &CTagCommands::OnTagTakeBack),               // F9
      Bind(ID_TAG_NUDGE_LATER, tags, &CTagCommands::OnTagNudgeLater),           // Alt+Right
      Bind(ID_TAG_NUDGE_EARLIER, tags, &CTagCommands::OnTagNudgeEarlier),       // Alt+Left
      Bind(ID_TAG_NUDGE_LATER_FINE, tags, &CTagCommands::OnTagNudgeLaterFine),  // Alt+Shift+Right
      Bind(ID_TAG_NUDGE_EARLIER_FINE, tags,
           &CTagCommands::OnTagNudgeEarlierFine),                    // Alt+Shift+Left
      Bind(ID_PLAY_FROM_LINE, tags, &CTagCommands::OnPlayFromLine),  // Shift+F4
      Bind(ID_PLAY_FASTER, &view->Playback(), &CPlaybackController::OnRateFaster),  // Shift+F7
      Bind(ID_PLAY_SLOWER, &view->Playback(), &CPlaybackController::OnRateSlower),  // Shift+F8
      Bind(ID_PLAY_NORMAL_SPEED, &view->Playback(),
           &CPlaybackController::OnRateNormal),  // Shift+F6
      Bind(ID_EDIT_FONT, view, &CVersettaView::OnEditFont),
      Bind(ID_VIEW_ZOOM_IN, view, &CVersettaView::OnViewZoomIn),        // Ctrl+=
      Bind(ID_VIEW_ZOOM_OUT, view, &CVersettaView::OnViewZoomOut),      // Ctrl+-
      Bind(ID_VIEW_ZOOM_RESET, view, &CVersettaView::OnViewZoomReset),  // Ctrl+0
      Bind(ID_VIEW_SHORTCUTS, window, &CMainFrame::OnViewShortcuts),
  };
  // The connections copy `slot`, so the table may go when this function returns. Enabling is
  // unconditional here; undo, cut, copy and paste are set to their real state further down, which
  // has to come after this loop.
  for (const CommandBinding& binding : bindings) {
    QAction* action = frame.Action(binding.id);
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, binding.owner, binding.slot);
  }

  // The lyrics in the audio file's tags: reading needs a file that carries some, writing a file
  // the probe has read.
  CAudioLyricsCommands* audioLyrics = frame.AudioLyrics();
  // Kept out of the table because its loop would enable both commands whatever the audio file
  // allows.
  QObject::connect(frame.Action(ID_FILE_READ_AUDIO_LYRICS), &QAction::triggered, audioLyrics,
                   &CAudioLyricsCommands::OnFileReadAudioLyrics);
  QObject::connect(frame.Action(ID_FILE_WRITE_AUDIO_LYRICS), &QAction::triggered, audioLyrics,
                   &CAudioLyricsCommands::OnFileWriteAudioLyrics);
  // `frame` is a reference parameter, so the closure refers to the window itself and stays valid
  // after this function returns. The window is also the context of the connection, which ends with
  // it.
  const auto updateAudioLyricsCommands = [&frame, audioLyrics] {
    frame.Action(ID_FILE_READ_AUDIO_LYRICS)->setEnabled(audioLyrics->CanRead());
    frame.Action(ID_FILE_WRITE_AUDIO_LYRICS)->setEnabled(audioLyrics->CanWrite());
  };
  QObject::connect(audioLyrics, &CAudioLyricsCommands::stateChanged, &frame,
                   updateAudioLyricsCommands);
  updateAudioLyricsCommands();

  // The editing commands act on the field being typed in, or on the lyrics.
  const auto updateEditCommands = [&frame, view] {
    // These four are recomputed together, and here only when the view emits editStateChanged; a
    // change in what can be pasted has to reach the item through that signal.
    frame.Action(ID_EDIT_UNDO)->setEnabled(view->CanUndo());
    frame.Action(ID_EDIT_CUT)->setEnabled(view->HasSelection());
    frame.Action(ID_EDIT_COPY)->setEnabled(view->HasSelection());
    frame.Action(ID_EDIT_PASTE)->setEnabled(view->CanPaste());
  };
  QObject::connect(view, &CVersettaView::editStateChanged, &frame, updateEditCommands);
  updateEditCommands();

  // Play, Pause and Stop carry one mark between them.
  const auto showPlayState = [&frame](int state) {
    frame.Action(ID_PLAY_PLAY)->setChecked(state == CPlaybackController::Playing);
    frame.Action(ID_PLAY_PAUSE)->setChecked(state == CPlaybackController::Paused);
    frame.Action(ID_PLAY_STOP)->setChecked(state == CPlaybackController::Stopped);
  };
  CPlaybackController* playback = &view->Playback();
  QObject::connect(playback, &CPlaybackController::stateChanged, &frame, showPlayState);
  // A checkable action flips its own mark when triggered; a press that changes nothing (F4
  // while playing) must not leave it flipped.
  for (const int id : {ID_PLAY_PLAY, ID_PLAY_PAUSE, ID_PLAY_STOP}) {
    // Qt runs slots in the order they were connected, so the command bound in the table has
    // already acted when the state is read here. With F4 pressed while playing, the action
    // unchecks itself, the state is still Playing, and the mark is put back.
    QObject::connect(frame.Action(id), &QAction::triggered, &frame,
                     [showPlayState, playback] { showPlayState(playback->GetPlayState()); });
  }
  showPlayState(playback->GetPlayState());

  // The recent files, numbered &1 to &4; an unused entry is hidden, and with it the gap.
  const int recentIds[] = {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3,
                           ID_FILE_MRU_FILE4};
  for (int index = 0; index < 4; ++index) {
    QAction* action = frame.Action(recentIds[index]);
    action->setEnabled(true);
    // The position is captured, not the path, so the document looks up the entry at the moment of
    // the click. The item shown as 3 passes index 2.
    QObject::connect(action, &QAction::triggered, doc, [doc, index] { doc->OnFileMruFile(index); });
  }
  CRecentFileList* recent = &app.GetRecentFileList();
  // The id array is copied into the closure, because the local one is gone by the time the list
  // changes.
  const auto showRecentFiles = [&frame, recent, recentIds] {
    for (int index = 0; index < 4; ++index) {
      QAction* action = frame.Action(recentIds[index]);
      // value() gives an empty path past the end of the list, so with two entries the third and
      // fourth items are hidden.
      const QString path = recent->Entries().value(index);
      QString shown = QDir::toNativeSeparators(path);
      // An "&" in a file name is a letter, not a mnemonic.
      shown.replace(u'&', QStringLiteral("&&"));
      // The path goes in last, so a "%1" or "%2" in a file name is not taken for a placeholder.
      // The first entry "/a/R&B.lrc" becomes "&1 /a/R&&B.lrc".
      action->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(shown));
      action->setVisible(!path.isEmpty());
    }
  };
  QObject::connect(recent, &CRecentFileList::changed, &frame, showRecentFiles);
  showRecentFiles();
  // The speed items pick a speed; the mark and the label beside the clock follow the speed.
  for (int id = ID_PLAY_RATE_FIRST; id <= ID_PLAY_RATE_LAST; ++id) {
    QAction* action = frame.Action(id);
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, playback,
                     [playback, id] { playback->SetRateIndex(id - ID_PLAY_RATE_FIRST); });
  }
  const auto showRate = [&frame, playback] {
    // Only the new speed's item is checked and none is cleared here, so this counts on the speed
    // items excluding each other.
    frame.Action(ID_PLAY_RATE_FIRST + playback->RateIndex())->setChecked(true);
    frame.ShowRate(playback->Rate());
  };
  QObject::connect(playback, &CPlaybackController::RateChanged, &frame, showRate);
  showRate();

  // One mark among the preview's sizes.
  for (const int id : {ID_VIEW_PREVIEW_LARGE, ID_VIEW_PREVIEW_MEDIUM, ID_VIEW_PREVIEW_SMALL}) {
    QAction* action = frame.Action(id);
    action->setEnabled(true);
    // Unlike the speeds, a size is passed on as its command id, not as an index.
    QObject::connect(action, &QAction::triggered, window,
                     [window, id] { window->OnViewPreviewSize(id); });
  }

  QAction* precise = frame.Action(ID_TAG_PRECISE);
  QObject::connect(doc, &CVersettaDoc::preciseChanged, precise, &QAction::setChecked);
  // Connected after OnTagPrecise from the table, so it reads the value that slot left behind. The
  // item then shows the document's mode even if the press did not change it. setChecked() does not
  // emit triggered, so this cannot call itself again.
  QObject::connect(precise, &QAction::triggered, precise,
                   [precise, doc] { precise->setChecked(doc->IsPrecise()); });
  precise->setChecked(doc->IsPrecise());

  QAction* autoSnap = frame.Action(ID_TAG_AUTO_SNAP_TO_ONSETS);
  // Signal to mark only; the press itself goes through the table. The line after it covers the
  // setting already in force, for which no signal comes.
  QObject::connect(tags, &CTagCommands::autoSnapToOnsetsChanged, autoSnap, &QAction::setChecked);
  autoSnap->setChecked(tags->AutoSnapToOnsets());

  // One radio item per encoding; the mark shows what the next Save writes.
  const auto showEncoding = [&frame](ETextEncoding current) {
    for (const auto& [id, encoding] : kEncodingCommands) {
      frame.Action(id)->setChecked(encoding == current);
    }
  };
  for (const auto& [id, encoding] : kEncodingCommands) {
    QAction* action = frame.Action(id);
    action->setEnabled(true);
    // `encoding` is a structured binding, which C++17 does not let a lambda capture by name, hence
    // the copy. The encoding is read back from the document instead of assumed, so the marks are
    // right even when SetEncoding changes nothing and no signal follows.
    QObject::connect(action, &QAction::triggered, doc, [doc, showEncoding, encoding = encoding] {
      doc->SetEncoding(encoding);
      showEncoding(doc->GetEncoding());
    });
  }
  QObject::connect(doc, &CVersettaDoc::encodingChanged, &frame, showEncoding);
  showEncoding(doc->GetEncoding());

  // One radio item per language; the mark shows the stored choice, which the next start uses.
  const CInterfaceLanguage::Choice storedLanguage = CInterfaceLanguage::StoredChoice();
  for (const auto& [id, choice] : kLanguageCommands) {
    QAction* action = frame.Action(id);
    action->setEnabled(true);
    // Setting the mark emits toggled, not triggered, so showing the stored choice does not count
    // as choosing a language.
    action->setChecked(choice == storedLanguage);
    QObject::connect(action, &QAction::triggered, window,
                     [window, choice = choice] { window->OnViewLanguage(choice); });
  }
}
