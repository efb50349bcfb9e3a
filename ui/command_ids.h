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

// the framework's commands
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PAGE_SETUP = 57605;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_CLEAR_ALL = 57633;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_REPEAT = 57640;
inline constexpr int ID_EDIT_REPLACE = 57641;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_WINDOW_SPLIT = 57653;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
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

// the framework's recent-file entries (16 ids, none shown in a menu)
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_MRU_FILE16 = 57631;

// the framework's string shown when the print preview closes
inline constexpr int AFX_IDS_PREVIEW_CLOSE = 61445;

// status bar indicator panes
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
