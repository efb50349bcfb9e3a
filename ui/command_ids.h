#pragma once

// Command, control and resource ids. The program's own commands are 32771..32795; the
// framework's standard commands keep their customary values 57600..59393.

// resources
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_PLAYBAR = 130;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_HEADER_BAR = 132;
inline constexpr int IDD_FONT_SETTINGS = 133;

// the program's own commands
inline constexpr int ID_TAG_PRECISE = 32771;
inline constexpr int ID_TAG_ADD = 32772;
inline constexpr int ID_TAG_DELETE = 32773;
inline constexpr int ID_PLAY_PLAY = 32774;
inline constexpr int ID_PLAY_PAUSE = 32775;
inline constexpr int ID_PLAY_STOP = 32776;
inline constexpr int ID_PLAY_FORWARD = 32777;
inline constexpr int ID_PLAY_BACK = 32778;
inline constexpr int ID_EDIT_FONT = 32779;
inline constexpr int ID_VIEW_LYRIC_TIME = 32787;
inline constexpr int ID_PLAY_SLIDER = 32788;
inline constexpr int ID_PLAY_CLOCK = 32789;
inline constexpr int ID_FILE_OPEN_AUDIO = 32790;
inline constexpr int ID_TAG_SHIFT_PLUS = 32792;
inline constexpr int ID_TAG_SHIFT_MINUS = 32793;
inline constexpr int ID_TAG_DELETE_ALL = 32794;
inline constexpr int ID_HELP_TIPS = 32795;

// the standard commands
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// header bar edits
inline constexpr int IDC_ARTIST = 1000;
inline constexpr int IDC_TITLE = 1001;
inline constexpr int IDC_EDITOR = 1002;
inline constexpr int IDC_ALBUM = 1003;

// font settings dialog
inline constexpr int IDC_APPLY = 1004;
inline constexpr int IDC_LYRIC_FONT_SAMPLE = 1006;
inline constexpr int IDC_TAG_FONT_SAMPLE = 1007;
inline constexpr int IDC_LYRIC_FONT_SET = 1009;
inline constexpr int IDC_TAG_FONT_SET = 1010;

// a separator in a menu or toolbar layout
inline constexpr int ID_SEPARATOR = 0;

// status bar indicator panes
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
