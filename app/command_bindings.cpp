#include "app/command_bindings.h"

#include <QAction>
#include <QObject>

#include <functional>
#include <initializer_list>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

struct CommandBinding {
  int id;
  QObject* owner;
  std::function<void()> slot;
};

template <class Owner>
CommandBinding Bind(int id, Owner* owner, void (Owner::*slot)()) {
  return {id, owner, [owner, slot] { (owner->*slot)(); }};
}

}  // namespace

void BindCommands(CVersettaApp& app, CMainFrame& frame) {
  CVersettaView* view = frame.GetActiveView();
  CVersettaDoc* doc = frame.GetActiveDocument();
  CMainFrame* window = &frame;

  // The font and lyric/time commands are not bound: they show, but stay disabled.
  const std::initializer_list<CommandBinding> bindings = {
      Bind(ID_TAG_ADD, view, &CVersettaView::OnTagAdd),             // F1
      Bind(ID_TAG_DELETE, view, &CVersettaView::OnTagDelete),       // F2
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
  };
  for (const CommandBinding& binding : bindings) {
    QAction* action = frame.Action(binding.id);
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, binding.owner, binding.slot);
  }

  // The editing commands act on the field being typed in, or on the lyrics.
  const auto updateEditCommands = [&frame, view] {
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
  QObject::connect(playback, &CPlaybackController::PlayStateChanged, &frame, showPlayState);
  // A checkable action flips its own mark when triggered; a press that changes nothing (F4
  // while playing) must not leave it flipped.
  for (const int id : {ID_PLAY_PLAY, ID_PLAY_PAUSE, ID_PLAY_STOP}) {
    QObject::connect(frame.Action(id), &QAction::triggered, &frame,
                     [showPlayState, playback] { showPlayState(playback->GetPlayState()); });
  }
  showPlayState(playback->GetPlayState());

  QAction* precise = frame.Action(ID_TAG_PRECISE);
  QObject::connect(doc, &CVersettaDoc::preciseChanged, precise, &QAction::setChecked);
  QObject::connect(precise, &QAction::triggered, precise,
                   [precise, doc] { precise->setChecked(doc->IsPrecise()); });
  precise->setChecked(doc->IsPrecise());
}
