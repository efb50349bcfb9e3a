#include "app/versetta_app.h"

int main(int argc, char** argv) { return CVersettaApp::Run(argc, argv); }
