#include <csignal>

#include "app/versetta_app.h"

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) the system would end the program in the middle of a
  // save, edits and all; ignored, the write fails with EFBIG and the user is told.
  std::signal(SIGXFSZ, SIG_IGN);
  return CVersettaApp::Run(argc, argv);
}
