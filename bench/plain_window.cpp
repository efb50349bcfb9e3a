// The yardsticks for the idle benchmark: a Qt main window with nothing in it, as idle as a Qt
// program can be on this platform, or with "--editor" a plain text editor in it, whose caret
// blinks while it has the focus.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  const bool editor = app.arguments().contains(QStringLiteral("--editor"));
  window.setWindowTitle(editor ? QStringLiteral("Plain Qt editor")
                               : QStringLiteral("Plain Qt window"));
  if (editor) window.setCentralWidget(new QPlainTextEdit);
  window.resize(760, 560);
  window.show();
  return app.exec();
}
