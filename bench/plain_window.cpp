// The yardstick for the idle benchmark: a Qt main window with nothing in it, as idle as a Qt
// program can be on this platform.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Plain Qt window"));
  window.resize(760, 560);
  window.show();
  return app.exec();
}
