#pragma once

// Command and control ids. The program's own commands are 32771..32855; the
// framework's standard commands keep their customary values 57600..59393.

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
// the synchronised preview and the reaction offset
inline constexpr int ID_VIEW_SYNC_PREVIEW = 32810;
inline constexpr int ID_TAG_REACTION_OFFSET = 32811;
// the timing loop: take back, retime, nudge, replay, speed
inline constexpr int ID_TAG_REPLACE = 32830;
inline constexpr int ID_TAG_TAKE_BACK = 32831;
inline constexpr int ID_TAG_NUDGE_LATER = 32832;
inline constexpr int ID_TAG_NUDGE_EARLIER = 32833;
inline constexpr int ID_TAG_NUDGE_LATER_FINE = 32834;
inline constexpr int ID_TAG_NUDGE_EARLIER_FINE = 32835;
inline constexpr int ID_PLAY_FROM_LINE = 32836;
inline constexpr int ID_PLAY_FASTER = 32837;
inline constexpr int ID_PLAY_SLOWER = 32838;
inline constexpr int ID_PLAY_NORMAL_SPEED = 32839;
// one per entry of CPlaybackController::kRates, slowest first
inline constexpr int ID_PLAY_RATE_FIRST = 32840;
inline constexpr int ID_PLAY_RATE_LAST = 32845;
// the encoding the next Save writes, one radio item each
inline constexpr int ID_FILE_ENCODING_GBK = 32850;
inline constexpr int ID_FILE_ENCODING_UTF8 = 32851;
inline constexpr int ID_FILE_ENCODING_UTF8_BOM = 32852;
inline constexpr int ID_FILE_ENCODING_UTF16LE = 32853;
inline constexpr int ID_FILE_ENCODING_UTF16BE = 32854;
// the submenu that holds them (CMenuBuilder::SubMenus)
inline constexpr int ID_FILE_ENCODING = 32855;
inline constexpr int ID_FILE_ENCODING_GB18030 = 32856;
// the lyrics inside the chosen audio file's tags
inline constexpr int ID_FILE_READ_AUDIO_LYRICS = 33060;
inline constexpr int ID_FILE_WRITE_AUDIO_LYRICS = 33061;
// 文件 › 导出: the timed lines as subtitles (the submenu, then its items)
inline constexpr int ID_FILE_EXPORT = 33040;
inline constexpr int ID_FILE_EXPORT_SRT = 33041;
inline constexpr int ID_FILE_EXPORT_ASS = 33042;
// tags to the onsets found in the song
inline constexpr int ID_TAG_SNAP_TO_ONSETS = 33000;
inline constexpr int ID_TAG_AUTO_SNAP_TO_ONSETS = 33001;
// the editor's text size, the keys of the commands and the preview's size
inline constexpr int ID_VIEW_ZOOM_IN = 33080;
inline constexpr int ID_VIEW_ZOOM_OUT = 33081;
inline constexpr int ID_VIEW_ZOOM_RESET = 33082;
inline constexpr int ID_VIEW_SHORTCUTS = 33083;
inline constexpr int ID_VIEW_PREVIEW_LARGE = 33084;
inline constexpr int ID_VIEW_PREVIEW_MEDIUM = 33085;
inline constexpr int ID_VIEW_PREVIEW_SMALL = 33086;
// the submenu that holds the preview's items (CMenuBuilder::SubMenus)
inline constexpr int ID_VIEW_PREVIEW_MENU = 33087;
// the waveform strip
inline constexpr int ID_VIEW_WAVEFORM = 33020;
// the interface language, one radio item each, and the submenu that holds them
inline constexpr int ID_VIEW_LANGUAGE_CHINESE = 33120;
inline constexpr int ID_VIEW_LANGUAGE_ENGLISH = 33121;
inline constexpr int ID_VIEW_LANGUAGE_SYSTEM = 33122;
inline constexpr int ID_VIEW_LANGUAGE = 33123;

// the standard commands
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// the recent-file list, newest first
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_MRU_FILE2 = 57617;
inline constexpr int ID_FILE_MRU_FILE3 = 57618;
inline constexpr int ID_FILE_MRU_FILE4 = 57619;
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
// the playback speed submenu in a menu layout
inline constexpr int ID_PLAY_RATE_MENU = 1;

// status bar indicator panes
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
