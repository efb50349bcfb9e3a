// Starts the program as it starts for a user (the real dialogs, the locale and settings of the
// environment) and prints every text it shows: the title, the menus item by item, the
// toolbars' tips, the status bar, the header bar, and each dialog that a command opens. One
// line per text, "WHERE<TAB>TEXT", where WHERE names the place the same way in every language
// and a line break of the text is written as "\n".
//
//   interface_texts [--choose COMMAND_ID]
//
// With --choose, that command (a language item) is run after the texts are printed, and the
// box it shows is printed too.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/versetta_app.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"
#include "ui/main_frame.h"

namespace {

void Print(const QString& where, const QString& text) {
  if (text.isEmpty()) return;
  QString shown = text;
  shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
  std::fputs((where + u'\t' + shown + u'\n').toUtf8().constData(), stdout);
}

void PrintMenu(const QString& where, const QMenu* menu) {
  Print(where + QStringLiteral("/title"), menu->title());
  int index = 0;
  for (const QAction* item : menu->actions()) {
    const QString at = where + u'/' + QString::number(index++);
    if (item->isSeparator()) continue;
    // Hidden items (the unused recent files) show nothing.
    if (!item->isVisible()) continue;
    const QString id = item->data().isValid() ? QString::number(item->data().toInt()) : at;
    Print(at + QStringLiteral(":text:") + id, item->text());
    Print(at + QStringLiteral(":prompt:") + id, item->statusTip());
    if (item->isChecked()) Print(QStringLiteral("checked:") + id, QStringLiteral("yes"));
    if (item->menu() != nullptr) PrintMenu(at, item->menu());
  }
}

// Every text of `root` and its children that a user can see or get as a tip. A widget's place
// is its chain of class names and indexes, the same in every language.
void PrintWidgetTree(const QString& where, const QWidget* root) {
  Print(where + QStringLiteral(":title"), root->isWindow() ? root->windowTitle() : QString());
  Print(where + QStringLiteral(":tip"), root->toolTip());
  Print(where + QStringLiteral(":prompt"), root->statusTip());
  if (const auto* label = qobject_cast<const QLabel*>(root)) {
    Print(where + QStringLiteral(":label"), label->text());
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(root)) {
    Print(where + QStringLiteral(":button"), button->text());
  } else if (const auto* box = qobject_cast<const QGroupBox*>(root)) {
    Print(where + QStringLiteral(":group"), box->title());
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(root)) {
    // A spin box's field holds its value (a number in the locale's units), not a text.
    if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) == nullptr) {
      Print(where + QStringLiteral(":edit"), edit->text());
    }
    Print(where + QStringLiteral(":placeholder"), edit->placeholderText());
  } else if (const auto* combo = qobject_cast<const QComboBox*>(root)) {
    for (int i = 0; i < combo->count(); ++i) {
      Print(where + QStringLiteral(":item") + QString::number(i), combo->itemText(i));
    }
  } else if (const auto* tabs = qobject_cast<const QTabBar*>(root)) {
    for (int i = 0; i < tabs->count(); ++i) {
      Print(where + QStringLiteral(":tab") + QString::number(i), tabs->tabText(i));
    }
  } else if (const auto* spin = qobject_cast<const QSpinBox*>(root)) {
    Print(where + QStringLiteral(":prefix"), spin->prefix());
    Print(where + QStringLiteral(":suffix"), spin->suffix());
  } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(root)) {
    Print(where + QStringLiteral(":text"), plain->toPlainText());
  } else if (const auto* rich = qobject_cast<const QTextEdit*>(root)) {
    Print(where + QStringLiteral(":text"), rich->toPlainText());
  } else if (const auto* header = qobject_cast<const QHeaderView*>(root)) {
    // The column names; the rows are the user's files.
    if (const QAbstractItemModel* model = header->model()) {
      const int count =
          header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
      for (int i = 0; i < count && header->orientation() == Qt::Horizontal; ++i) {
        if (header->isSectionHidden(i)) continue;
        Print(where + QStringLiteral(":column") + QString::number(i),
              model->headerData(i, Qt::Horizontal).toString());
      }
    }
  }
  for (const QAction* action : root->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    Print(where + QStringLiteral(":action:") + action->objectName(), action->toolTip());
  }
  int index = 0;
  for (const QObject* child : root->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(root)) continue;
    PrintWidgetTree(where + u'/' + QString::fromLatin1(widget->metaObject()->className()) +
                        QString::number(index++),
                    widget);
  }
}

void PrintMainWindow(CMainFrame& frame) {
  Print(QStringLiteral("window:title"), frame.windowTitle());
  int index = 0;
  for (const QAction* menu : frame.menuBar()->actions()) {
    PrintMenu(QStringLiteral("menu") + QString::number(index++), menu->menu());
  }
  for (const QToolBar* bar : frame.findChildren<QToolBar*>()) {
    PrintWidgetTree(QStringLiteral("toolbar:") + bar->objectName(), bar);
  }
  PrintWidgetTree(QStringLiteral("statusbar"), frame.m_wndStatusBar);
  PrintWidgetTree(QStringLiteral("headerbar"), frame.m_wndHeaderBar);
}

// Runs `id` and prints the window it opens: a modal dialog while it is up (then cancelled),
// or a window of its own that shows once the command is done.
void PrintDialogOf(CMainFrame& frame, int id) {
  QAction* action = frame.Action(id);
  const QString where = QStringLiteral("dialog:") + QString::number(id);
  if (action == nullptr || !action->isEnabled()) {
    Print(where + QStringLiteral(":disabled"), QStringLiteral("-"));
    return;
  }
  std::set<const QWidget*> before;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) before.insert(window);
  }
  bool shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // A modal dialog that opens another (a print dialog's options) is printed once, at its
    // top; its own modal child, if any, is closed first.
    PrintWidgetTree(where + u'/' + QString::fromLatin1(modal->metaObject()->className()), modal);
    shown = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  });
  poll.start(50);
  action->trigger();
  poll.stop();
  QApplication::processEvents();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || before.count(window) != 0) continue;
    PrintWidgetTree(where + u'/' + QString::fromLatin1(window->metaObject()->className()), window);
    shown = true;
    window->close();
  }
  Print(where + QStringLiteral(":opened"), shown ? QStringLiteral("yes") : QStringLiteral("no"));
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 1);
  QApplication application(argc, argv);
  int chosen = 0;
  const QStringList arguments = QCoreApplication::arguments();
  const qsizetype choose = arguments.indexOf(QStringLiteral("--choose"));
  if (choose > 0 && choose + 1 < arguments.size()) chosen = arguments.at(choose + 1).toInt();

  CVersettaApp app;
  if (!app.InitInstance({})) return 1;
  CMainFrame& frame = *app.GetMainWnd();
  PrintMainWindow(frame);
  for (const int id : {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_OPEN_AUDIO, ID_FILE_PRINT,
                       ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW, ID_EDIT_FONT,
                       ID_TAG_REACTION_OFFSET, ID_VIEW_SHORTCUTS, ID_APP_ABOUT, ID_HELP_TIPS}) {
    PrintDialogOf(frame, id);
  }
  // The question about unsaved changes, which New asks of a changed document.
  app.GetDocument()->SetModifiedFlag(true);
  PrintDialogOf(frame, ID_FILE_NEW);
  app.GetDocument()->SetModifiedFlag(false);
  if (chosen != 0) PrintDialogOf(frame, chosen);
  std::fflush(stdout);
  return 0;
}
