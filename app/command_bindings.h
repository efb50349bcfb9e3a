#pragma once

class CMainFrame;
class CVersettaApp;

// Connects every command the program carries out to its owner's slot, and each action's
// enabled and checked state to the signals it depends on. A command left out stays disabled.
void BindCommands(CVersettaApp& app, CMainFrame& frame);
