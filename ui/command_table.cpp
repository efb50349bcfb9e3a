/*
 * Holds one row per command and turns the rows into QActions for menus, toolbars and shortcuts.
 * The rows are built once, sorted by id and then shared by the lookups and by the constructor,
 * which makes one disabled action for each row. Rows keep their texts in the source language;
 * translation happens when a text is asked for or an action is made. The two toolbar layouts are
 * lists of ids only, to be resolved through Action. A new command needs an id in command_ids.h and
 * a row here, and shows on a toolbar only when its id is also listed there.
 */
#include "ui/command_table.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>

#include <algorithm>

#include "ui/command_ids.h"

namespace {

// Keys in the order the accelerator table lists them for each command.
std::vector<CommandInfo> BuildRows() {
  // The fields are id, name, menu text, keys, status bar prompt, tooltip and, where given, whether
  // the command is checkable. A missing text is written as "", not null, because the code below
  // reads the first character without a null check. The key after the tab in a menu text is for
  // display only; the keys field is what gets bound. Undo, for example, shows Ctrl+Z but is bound
  // to Alt+Backspace as well. Whoever changes a default key has to change both fields.
  std::vector<CommandInfo> rows = {
      {ID_TAG_PRECISE, "ID_TAG_PRECISE", QT_TRANSLATE_NOOP("CCommandTable", "精确到每个字(&W)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "为每个字添加时间标记"),
       QT_TRANSLATE_NOOP("CCommandTable", "精确到字"), true},
      {ID_TAG_ADD, "ID_TAG_ADD", QT_TRANSLATE_NOOP("CCommandTable", "添加时间标签(&A)\tF1"), "F1",
       QT_TRANSLATE_NOOP("CCommandTable", "添加时间标签"),
       QT_TRANSLATE_NOOP("CCommandTable", "添加标签")},
      {ID_TAG_DELETE, "ID_TAG_DELETE", QT_TRANSLATE_NOOP("CCommandTable", "删除时间标签(&D)\tF2"),
       "F2", QT_TRANSLATE_NOOP("CCommandTable", "删除时间标签"),
       QT_TRANSLATE_NOOP("CCommandTable", "删除标签")},
      {ID_PLAY_PLAY, "ID_PLAY_PLAY", QT_TRANSLATE_NOOP("CCommandTable", "播放(&L)\tF4"), "F4",
       QT_TRANSLATE_NOOP("CCommandTable", "播放当前曲目"),
       QT_TRANSLATE_NOOP("CCommandTable", "播放"), true},
      {ID_PLAY_PAUSE, "ID_PLAY_PAUSE", QT_TRANSLATE_NOOP("CCommandTable", "暂停(&P)\tF5"), "F5",
       QT_TRANSLATE_NOOP("CCommandTable", "暂停当前播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "暂停"), true},
      {ID_PLAY_STOP, "ID_PLAY_STOP", QT_TRANSLATE_NOOP("CCommandTable", "停止(&O)\tF6"), "F6",
       QT_TRANSLATE_NOOP("CCommandTable", "停止当前播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "停止"), true},
      {ID_PLAY_FORWARD, "ID_PLAY_FORWARD", QT_TRANSLATE_NOOP("CCommandTable", "快进5秒(&F)\tF7"),
       "F7", QT_TRANSLATE_NOOP("CCommandTable", "向前快进5秒钟"),
       QT_TRANSLATE_NOOP("CCommandTable", "快进5秒")},
      {ID_PLAY_BACK, "ID_PLAY_BACK", QT_TRANSLATE_NOOP("CCommandTable", "快退5秒(&B)\tF8"), "F8",
       QT_TRANSLATE_NOOP("CCommandTable", "向后快退5秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "快退5秒")},
      {ID_EDIT_FONT, "ID_EDIT_FONT", QT_TRANSLATE_NOOP("CCommandTable", "字体(&F)..."), "",
       QT_TRANSLATE_NOOP("CCommandTable", "设置编辑器字体"),
       QT_TRANSLATE_NOOP("CCommandTable", "字体")},
      {ID_VIEW_LYRIC_TIME, "ID_VIEW_LYRIC_TIME",
       QT_TRANSLATE_NOOP("CCommandTable", "歌词/时间对照模式(&S)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以歌词/时间对照模式显示编辑"),
       QT_TRANSLATE_NOOP("CCommandTable", "歌词/时间对照模式")},
      {ID_PLAY_SLIDER, "ID_PLAY_SLIDER", "", "", QT_TRANSLATE_NOOP("CCommandTable", "播放进度"),
       QT_TRANSLATE_NOOP("CCommandTable", "播放进度")},
      {ID_PLAY_CLOCK, "ID_PLAY_CLOCK", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "当前时间/总时间"),
       QT_TRANSLATE_NOOP("CCommandTable", "当前时间/总时间")},
      {ID_FILE_OPEN_AUDIO, "ID_FILE_OPEN_AUDIO",
       QT_TRANSLATE_NOOP("CCommandTable", "打开音频文件(&U)...\tCtrl+U"), "Ctrl+U",
       QT_TRANSLATE_NOOP("CCommandTable", "打开音频文件"),
       QT_TRANSLATE_NOOP("CCommandTable", "打开音频文件")},
      // +500 ms moves every tag later, -500 ms earlier; the texts say so.
      {ID_TAG_SHIFT_PLUS, "ID_TAG_SHIFT_PLUS",
       QT_TRANSLATE_NOOP("CCommandTable", "所有时间标签推迟0.5秒"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "将所有时间标签推迟0.5秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "所有时间标签推迟0.5秒")},
      {ID_TAG_SHIFT_MINUS, "ID_TAG_SHIFT_MINUS",
       QT_TRANSLATE_NOOP("CCommandTable", "所有时间标签提前0.5秒"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "将所有时间标签提前0.5秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "所有时间标签提前0.5秒")},
      // no string of its own: the status bar stays empty while it is highlighted
      {ID_TAG_DELETE_ALL, "ID_TAG_DELETE_ALL",
       QT_TRANSLATE_NOOP("CCommandTable", "删除所有时间标签\tF3"), "F3", "", ""},
      {ID_HELP_TIPS, "ID_HELP_TIPS", QT_TRANSLATE_NOOP("CCommandTable", "使用技巧(&S)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "查看使用技巧"),
       QT_TRANSLATE_NOOP("CCommandTable", "使用技巧")},
      // The first item of 查看 › 同步预览.
      {ID_VIEW_SYNC_PREVIEW, "ID_VIEW_SYNC_PREVIEW",
       //: Show
       QT_TRANSLATE_NOOP("CCommandTable", "显示(&W)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "显示或隐藏播放时的同步预览"),
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览"), true},
      //: Waveform (menu item)
      {ID_VIEW_WAVEFORM, "ID_VIEW_WAVEFORM", QT_TRANSLATE_NOOP("CCommandTable", "波形(&W)"), "",
       //: Show or hide the song's waveform
       QT_TRANSLATE_NOOP("CCommandTable", "显示或隐藏歌曲的波形"),
       //: Waveform
       QT_TRANSLATE_NOOP("CCommandTable", "波形"), true},
      {ID_TAG_REACTION_OFFSET, "ID_TAG_REACTION_OFFSET",
       QT_TRANSLATE_NOOP("CCommandTable", "时间补偿(&O)..."), "",
       QT_TRANSLATE_NOOP("CCommandTable", "设置并校准按键的反应时间补偿"),
       QT_TRANSLATE_NOOP("CCommandTable", "时间补偿")},
      //: Snap to onsets
      {ID_TAG_SNAP_TO_ONSETS, "ID_TAG_SNAP_TO_ONSETS",
       QT_TRANSLATE_NOOP("CCommandTable", "对齐到起音(&N)"), "",
       //: Moves each tag of the selection (or the caret's line) to an onset within 0.15 s
       QT_TRANSLATE_NOOP("CCommandTable",
                         "把选中的（或光标所在行的）每个时间标签移到 0.15 秒内最近的起音上"),
       //: Snap to onsets
       QT_TRANSLATE_NOOP("CCommandTable", "对齐到起音")},
      //: Snap to onsets automatically
      {ID_TAG_AUTO_SNAP_TO_ONSETS, "ID_TAG_AUTO_SNAP_TO_ONSETS",
       QT_TRANSLATE_NOOP("CCommandTable", "自动对齐到起音(&M)"), "",
       //: Each F1 and Shift+F1 tag goes to the nearest onset within 0.08 s
       QT_TRANSLATE_NOOP("CCommandTable",
                         "每次按 F1 或 Shift+F1 时，标签自动移到 0.08 秒内最近的起音上"),
       //: Snap to onsets automatically
       QT_TRANSLATE_NOOP("CCommandTable", "自动对齐到起音"), true},
      {ID_TAG_REPLACE, "ID_TAG_REPLACE",
       QT_TRANSLATE_NOOP("CCommandTable", "替换时间标签(&R)\tShift+F1"), "Shift+F1",
       QT_TRANSLATE_NOOP("CCommandTable", "用当前播放位置替换这一处的时间标签"),
       QT_TRANSLATE_NOOP("CCommandTable", "替换时间标签")},
      {ID_TAG_TAKE_BACK, "ID_TAG_TAKE_BACK",
       QT_TRANSLATE_NOOP("CCommandTable", "撤销上一个时间标签(&Z)\tF9"), "F9",
       QT_TRANSLATE_NOOP("CCommandTable", "撤销上一次添加或替换的时间标签，并回到当时的位置"),
       QT_TRANSLATE_NOOP("CCommandTable", "撤销上一个时间标签")},
      {ID_TAG_NUDGE_LATER, "ID_TAG_NUDGE_LATER",
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签推迟0.1秒\tAlt+Right"), "Alt+Right",
       QT_TRANSLATE_NOOP("CCommandTable", "将光标处的时间标签推迟0.1秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签推迟0.1秒")},
      {ID_TAG_NUDGE_EARLIER, "ID_TAG_NUDGE_EARLIER",
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签提前0.1秒\tAlt+Left"), "Alt+Left",
       QT_TRANSLATE_NOOP("CCommandTable", "将光标处的时间标签提前0.1秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签提前0.1秒")},
      {ID_TAG_NUDGE_LATER_FINE, "ID_TAG_NUDGE_LATER_FINE",
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签推迟0.01秒\tAlt+Shift+Right"), "Alt+Shift+Right",
       QT_TRANSLATE_NOOP("CCommandTable", "将光标处的时间标签推迟0.01秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签推迟0.01秒")},
      {ID_TAG_NUDGE_EARLIER_FINE, "ID_TAG_NUDGE_EARLIER_FINE",
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签提前0.01秒\tAlt+Shift+Left"), "Alt+Shift+Left",
       QT_TRANSLATE_NOOP("CCommandTable", "将光标处的时间标签提前0.01秒"),
       QT_TRANSLATE_NOOP("CCommandTable", "时间标签提前0.01秒")},
      {ID_PLAY_FROM_LINE, "ID_PLAY_FROM_LINE",
       QT_TRANSLATE_NOOP("CCommandTable", "从本行播放(&I)\tShift+F4"), "Shift+F4",
       QT_TRANSLATE_NOOP("CCommandTable", "从光标所在行的时间标签前2秒开始播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "从本行播放")},
      {ID_PLAY_FASTER, "ID_PLAY_FASTER", QT_TRANSLATE_NOOP("CCommandTable", "加快(&U)\tShift+F7"),
       "Shift+F7", QT_TRANSLATE_NOOP("CCommandTable", "加快播放速度，音调不变"),
       QT_TRANSLATE_NOOP("CCommandTable", "加快")},
      {ID_PLAY_SLOWER, "ID_PLAY_SLOWER", QT_TRANSLATE_NOOP("CCommandTable", "减慢(&D)\tShift+F8"),
       "Shift+F8", QT_TRANSLATE_NOOP("CCommandTable", "减慢播放速度，音调不变"),
       QT_TRANSLATE_NOOP("CCommandTable", "减慢")},
      {ID_PLAY_NORMAL_SPEED, "ID_PLAY_NORMAL_SPEED",
       QT_TRANSLATE_NOOP("CCommandTable", "正常速度(&N)\tShift+F6"), "Shift+F6",
       QT_TRANSLATE_NOOP("CCommandTable", "以正常速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "正常速度")},
      {ID_PLAY_RATE_FIRST, "ID_PLAY_RATE_050", QT_TRANSLATE_NOOP("CCommandTable", "×0.5"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以0.5倍速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "×0.5"), true},
      {ID_PLAY_RATE_FIRST + 1, "ID_PLAY_RATE_075", QT_TRANSLATE_NOOP("CCommandTable", "×0.75"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以0.75倍速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "×0.75"), true},
      {ID_PLAY_RATE_FIRST + 2, "ID_PLAY_RATE_100", QT_TRANSLATE_NOOP("CCommandTable", "×1.0"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以正常速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "×1.0"), true},
      {ID_PLAY_RATE_FIRST + 3, "ID_PLAY_RATE_125", QT_TRANSLATE_NOOP("CCommandTable", "×1.25"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以1.25倍速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "×1.25"), true},
      {ID_PLAY_RATE_FIRST + 4, "ID_PLAY_RATE_150", QT_TRANSLATE_NOOP("CCommandTable", "×1.5"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以1.5倍速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "×1.5"), true},
      {ID_PLAY_RATE_LAST, "ID_PLAY_RATE_200", QT_TRANSLATE_NOOP("CCommandTable", "×2.0"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "以2倍速度播放"),
       QT_TRANSLATE_NOOP("CCommandTable", "×2.0"), true},
      // The submenu's title; the submenu itself runs nothing.
      //: Export
      {ID_FILE_EXPORT, "ID_FILE_EXPORT", QT_TRANSLATE_NOOP("CCommandTable", "导出(&D)"), "",
       //: Write the timed lines as subtitles for video
       QT_TRANSLATE_NOOP("CCommandTable", "把带时间标签的歌词写成视频字幕"),
       //: Export
       QT_TRANSLATE_NOOP("CCommandTable", "导出")},
      //: SRT subtitles...
      {ID_FILE_EXPORT_SRT, "ID_FILE_EXPORT_SRT",
       QT_TRANSLATE_NOOP("CCommandTable", "SRT 字幕(&S)..."), "",
       //: Write each timed line as an SRT subtitle, shown until the next line starts
       QT_TRANSLATE_NOOP("CCommandTable", "把每行歌词写成一条 SRT 字幕，显示到下一行开始"),
       //: SRT subtitles
       QT_TRANSLATE_NOOP("CCommandTable", "SRT 字幕")},
      //: ASS karaoke subtitles...
      {ID_FILE_EXPORT_ASS, "ID_FILE_EXPORT_ASS",
       QT_TRANSLATE_NOOP("CCommandTable", "ASS 卡拉OK字幕(&K)..."), "",
       //: Write the lines as ASS karaoke subtitles, each character or word lit as it is sung
       QT_TRANSLATE_NOOP("CCommandTable", "把歌词写成 ASS 卡拉OK字幕，逐字或逐词随演唱变色"),
       //: ASS karaoke subtitles
       QT_TRANSLATE_NOOP("CCommandTable", "ASS 卡拉OK字幕")},
      {ID_FILE_ENCODING, "ID_FILE_ENCODING", QT_TRANSLATE_NOOP("CCommandTable", "文件编码(&E)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "选择下次保存时写入文件的编码"),
       QT_TRANSLATE_NOOP("CCommandTable", "文件编码")},
      {ID_FILE_ENCODING_GBK, "ID_FILE_ENCODING_GBK", QT_TRANSLATE_NOOP("CCommandTable", "&GBK"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "下次保存时按 GBK 编码写入文件"),
       QT_TRANSLATE_NOOP("CCommandTable", "GBK"), true},
      {ID_FILE_ENCODING_GB18030, "ID_FILE_ENCODING_GB18030",
       QT_TRANSLATE_NOOP("CCommandTable", "GB&18030"), "",
       QT_TRANSLATE_NOOP("CCommandTable",
                         "下次保存时按 GB18030 编码写入文件，GBK 没有的字符也能保存"),
       QT_TRANSLATE_NOOP("CCommandTable", "GB18030"), true},
      {ID_FILE_ENCODING_UTF8, "ID_FILE_ENCODING_UTF8", QT_TRANSLATE_NOOP("CCommandTable", "UTF-&8"),
       "", QT_TRANSLATE_NOOP("CCommandTable", "下次保存时按 UTF-8 编码写入文件"),
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-8"), true},
      {ID_FILE_ENCODING_UTF8_BOM, "ID_FILE_ENCODING_UTF8_BOM",
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-8 &BOM"), "",
       QT_TRANSLATE_NOOP("CCommandTable",
                         "下次保存时按 UTF-8 编码写入文件，文件开头带字节顺序标记"),
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-8 BOM"), true},
      {ID_FILE_ENCODING_UTF16LE, "ID_FILE_ENCODING_UTF16LE",
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-16&LE"), "",
       QT_TRANSLATE_NOOP("CCommandTable",
                         "下次保存时按 UTF-16LE 编码写入文件，文件开头带字节顺序标记"),
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-16LE"), true},
      {ID_FILE_ENCODING_UTF16BE, "ID_FILE_ENCODING_UTF16BE",
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-16B&E"), "",
       QT_TRANSLATE_NOOP("CCommandTable",
                         "下次保存时按 UTF-16BE 编码写入文件，文件开头带字节顺序标记"),
       QT_TRANSLATE_NOOP("CCommandTable", "UTF-16BE"), true},
      {ID_FILE_READ_AUDIO_LYRICS, "ID_FILE_READ_AUDIO_LYRICS",
       //: Read lyrics from the audio file
       QT_TRANSLATE_NOOP("CCommandTable", "从音频文件读取歌词(&R)"), "",
       //: Load the lyrics the chosen audio file carries as a new document
       QT_TRANSLATE_NOOP("CCommandTable", "把所选音频文件中带有的歌词读入为新文档"),
       //: Read lyrics from the audio file
       QT_TRANSLATE_NOOP("CCommandTable", "从音频文件读取歌词")},
      {ID_FILE_WRITE_AUDIO_LYRICS, "ID_FILE_WRITE_AUDIO_LYRICS",
       //: Write into the audio file
       QT_TRANSLATE_NOOP("CCommandTable", "写入音频文件(&I)"), "",
       //: Write the lyrics with their time tags into the chosen audio file's tags
       QT_TRANSLATE_NOOP("CCommandTable", "把歌词连同时间标签写入所选音频文件的标签"),
       //: Write into the audio file
       QT_TRANSLATE_NOOP("CCommandTable", "写入音频文件")},
      {ID_VIEW_ZOOM_IN, "ID_VIEW_ZOOM_IN",
       //: Zoom In
       QT_TRANSLATE_NOOP("CCommandTable", "放大(&I)\tCtrl+="), "Ctrl+=; Ctrl++",
       //: Make the editor's text larger
       QT_TRANSLATE_NOOP("CCommandTable", "放大编辑器中的文字"),
       //: Zoom In
       QT_TRANSLATE_NOOP("CCommandTable", "放大")},
      {ID_VIEW_ZOOM_OUT, "ID_VIEW_ZOOM_OUT",
       //: Zoom Out
       QT_TRANSLATE_NOOP("CCommandTable", "缩小(&O)\tCtrl+-"), "Ctrl+-",
       //: Make the editor's text smaller
       QT_TRANSLATE_NOOP("CCommandTable", "缩小编辑器中的文字"),
       //: Zoom Out
       QT_TRANSLATE_NOOP("CCommandTable", "缩小")},
      {ID_VIEW_ZOOM_RESET, "ID_VIEW_ZOOM_RESET",
       //: Actual Size
       QT_TRANSLATE_NOOP("CCommandTable", "原始大小(&Z)\tCtrl+0"), "Ctrl+0",
       //: Show the editor's text at the font's own size
       QT_TRANSLATE_NOOP("CCommandTable", "编辑器中的文字恢复原始大小"),
       //: Actual Size
       QT_TRANSLATE_NOOP("CCommandTable", "原始大小")},
      {ID_VIEW_SHORTCUTS, "ID_VIEW_SHORTCUTS",
       //: Keyboard Shortcuts...
       QT_TRANSLATE_NOOP("CCommandTable", "快捷键(&K)..."), "",
       //: See and change the keys of every command
       QT_TRANSLATE_NOOP("CCommandTable", "查看并更改各个命令的快捷键"),
       //: Keyboard Shortcuts
       QT_TRANSLATE_NOOP("CCommandTable", "快捷键")},
      {ID_VIEW_PREVIEW_LARGE, "ID_VIEW_PREVIEW_LARGE",
       //: Large
       QT_TRANSLATE_NOOP("CCommandTable", "大(&L)"), "",
       //: Show the sync preview in large letters
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览用大字显示"),
       //: Large
       QT_TRANSLATE_NOOP("CCommandTable", "大"), true},
      {ID_VIEW_PREVIEW_MEDIUM, "ID_VIEW_PREVIEW_MEDIUM",
       //: Medium
       QT_TRANSLATE_NOOP("CCommandTable", "中(&M)"), "",
       //: Show the sync preview in medium-sized letters
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览用中等大小的字显示"),
       //: Medium
       QT_TRANSLATE_NOOP("CCommandTable", "中"), true},
      {ID_VIEW_PREVIEW_SMALL, "ID_VIEW_PREVIEW_SMALL",
       //: Small
       QT_TRANSLATE_NOOP("CCommandTable", "小(&S)"), "",
       //: Show the sync preview in small letters
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览用小字显示"),
       //: Small
       QT_TRANSLATE_NOOP("CCommandTable", "小"), true},
      // The submenu's title; the submenu itself runs nothing.
      {ID_VIEW_PREVIEW_MENU, "ID_VIEW_PREVIEW_MENU",
       //: Sync Preview
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览(&Y)"), "",
       //: Whether the sync preview shows, and how large its letters are
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览是否显示，显示多大的字"),
       //: Sync Preview
       QT_TRANSLATE_NOOP("CCommandTable", "同步预览")},
      {ID_FILE_NEW, "ID_FILE_NEW", QT_TRANSLATE_NOOP("CCommandTable", "新建(&N)\tCtrl+N"), "Ctrl+N",
       QT_TRANSLATE_NOOP("CCommandTable", "建立歌词文件"),
       QT_TRANSLATE_NOOP("CCommandTable", "新建")},
      {ID_FILE_OPEN, "ID_FILE_OPEN",
       QT_TRANSLATE_NOOP("CCommandTable", "打开歌词文件(&O)...\tCtrl+O"), "Ctrl+O",
       QT_TRANSLATE_NOOP("CCommandTable", "打开歌词文件"),
       QT_TRANSLATE_NOOP("CCommandTable", "打开歌词")},
      {ID_FILE_SAVE, "ID_FILE_SAVE", QT_TRANSLATE_NOOP("CCommandTable", "保存(&S)\tCtrl+S"),
       "Ctrl+S", QT_TRANSLATE_NOOP("CCommandTable", "保存当前歌词文件"),
       QT_TRANSLATE_NOOP("CCommandTable", "保存")},
      {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", QT_TRANSLATE_NOOP("CCommandTable", "另存为(&A)..."), "",
       QT_TRANSLATE_NOOP("CCommandTable", "将当前歌词以一个新文件名保存"),
       QT_TRANSLATE_NOOP("CCommandTable", "另存为")},
      {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "改变打印机及打印选项"),
       QT_TRANSLATE_NOOP("CCommandTable", "打印设置")},
      {ID_FILE_PRINT, "ID_FILE_PRINT", "", "Ctrl+P",
       QT_TRANSLATE_NOOP("CCommandTable", "打印活动文档"),
       QT_TRANSLATE_NOOP("CCommandTable", "打印")},
      {ID_FILE_PRINT_DIRECT, "ID_FILE_PRINT_DIRECT", "", "", "", ""},
      {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "显示整页"),
       QT_TRANSLATE_NOOP("CCommandTable", "打印预览")},
      // The menu texts are the files' names, set while the program runs.
      {ID_FILE_MRU_FILE1, "ID_FILE_MRU_FILE1", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "打开该文档"), ""},
      {ID_FILE_MRU_FILE2, "ID_FILE_MRU_FILE2", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "打开该文档"), ""},
      {ID_FILE_MRU_FILE3, "ID_FILE_MRU_FILE3", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "打开该文档"), ""},
      {ID_FILE_MRU_FILE4, "ID_FILE_MRU_FILE4", "", "",
       QT_TRANSLATE_NOOP("CCommandTable", "打开该文档"), ""},
      {ID_EDIT_COPY, "ID_EDIT_COPY", QT_TRANSLATE_NOOP("CCommandTable", "复制(&C)\tCtrl+C"),
       "Ctrl+C; Ctrl+Ins", QT_TRANSLATE_NOOP("CCommandTable", "复制被选对象并将其置于剪贴板上"),
       QT_TRANSLATE_NOOP("CCommandTable", "复制")},
      {ID_EDIT_CUT, "ID_EDIT_CUT", QT_TRANSLATE_NOOP("CCommandTable", "剪切(&T)\tCtrl+X"),
       "Shift+Del; Ctrl+X", QT_TRANSLATE_NOOP("CCommandTable", "剪切被选对象并将其置于剪贴板上"),
       QT_TRANSLATE_NOOP("CCommandTable", "剪切")},
      {ID_EDIT_PASTE, "ID_EDIT_PASTE", QT_TRANSLATE_NOOP("CCommandTable", "粘贴(&P)\tCtrl+V"),
       "Ctrl+V; Shift+Ins", QT_TRANSLATE_NOOP("CCommandTable", "插入剪贴板内容"),
       QT_TRANSLATE_NOOP("CCommandTable", "粘贴")},
      {ID_EDIT_UNDO, "ID_EDIT_UNDO", QT_TRANSLATE_NOOP("CCommandTable", "撤消(&U)\tCtrl+Z"),
       "Alt+Backspace; Ctrl+Z", QT_TRANSLATE_NOOP("CCommandTable", "撤消最后一步操作"),
       QT_TRANSLATE_NOOP("CCommandTable", "撤消")},
      {ID_APP_ABOUT, "ID_APP_ABOUT", QT_TRANSLATE_NOOP("CCommandTable", "关于 Versetta(&A)..."), "",
       QT_TRANSLATE_NOOP("CCommandTable", "显示程序信息，版本号和版权"),
       QT_TRANSLATE_NOOP("CCommandTable", "关于")},
      {ID_APP_EXIT, "ID_APP_EXIT", QT_TRANSLATE_NOOP("CCommandTable", "退出(&X)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "退出应用程序；提示保存文档"),
       QT_TRANSLATE_NOOP("CCommandTable", "退出")},
      {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR", QT_TRANSLATE_NOOP("CCommandTable", "工具栏(&T)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "显示或隐藏工具栏"),
       QT_TRANSLATE_NOOP("CCommandTable", "显隐工具栏"), true},
      {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", QT_TRANSLATE_NOOP("CCommandTable", "状态栏(&S)"),
       "", QT_TRANSLATE_NOOP("CCommandTable", "显示或隐藏状态栏"),
       QT_TRANSLATE_NOOP("CCommandTable", "显隐状态栏"), true},
      // The submenu's title. Each language is named in itself, so that whoever cannot read the
      // interface finds their own: those two names are never translated.
      //: Language
      {ID_VIEW_LANGUAGE, "ID_VIEW_LANGUAGE", QT_TRANSLATE_NOOP("CCommandTable", "语言(&L)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "选择界面的语言，下次启动时生效"),
       QT_TRANSLATE_NOOP("CCommandTable", "语言")},
      {ID_VIEW_LANGUAGE_CHINESE, "ID_VIEW_LANGUAGE_CHINESE", "中文", "",
       QT_TRANSLATE_NOOP("CCommandTable", "界面使用中文，下次启动时生效"), "", true},
      {ID_VIEW_LANGUAGE_ENGLISH, "ID_VIEW_LANGUAGE_ENGLISH", "English", "",
       QT_TRANSLATE_NOOP("CCommandTable", "界面使用英文，下次启动时生效"), "", true},
      //: Follow the system
      {ID_VIEW_LANGUAGE_SYSTEM, "ID_VIEW_LANGUAGE_SYSTEM",
       QT_TRANSLATE_NOOP("CCommandTable", "跟随系统(&S)"), "",
       QT_TRANSLATE_NOOP("CCommandTable", "界面语言跟随系统的语言设置，下次启动时生效"), "", true},
  };
  // Find searches by halves and needs ascending ids, while the rows above are grouped by topic:
  // ID_VIEW_WAVEFORM (33020) stands before ID_TAG_REACTION_OFFSET (32811). Sorting here lets a row
  // be added anywhere. Ids have to be unique, as std::sort promises no order between equal ones
  // and Find returns a single row.
  std::sort(rows.begin(), rows.end(),
            [](const CommandInfo& a, const CommandInfo& b) { return a.id < b.id; });
  return rows;
}

// A table text in the user's language; an empty text stays empty (no translation has it).
QString Translated(const char* text) {
  // The context has to be the same "CCommandTable" that the rows are marked with, or no
  // translation is found. When no installed translator knows the text, translate returns the
  // source text itself, which is how the Chinese interface and the unmarked language names come
  // out unchanged.
  return *text != '\0' ? QCoreApplication::translate("CCommandTable", text) : QString();
}

// Icon file of a command: its name without "ID_", in lower case.
QString IconPath(const CommandInfo& row) {
  // ID_FILE_NEW gives ":/icons/file_new.svg": mid(3) drops the three characters of "ID_". The path
  // follows the name string and not the constant, so ID_PLAY_RATE_FIRST, named "ID_PLAY_RATE_050",
  // looks for play_rate_050.svg. Renaming a row therefore means renaming its icon too.
  return QStringLiteral(":/icons/") + QString::fromLatin1(row.name).mid(3).toLower() +
         QStringLiteral(".svg");
}

}  // namespace

const std::vector<CommandInfo>& CCommandTable::Rows() {
  // Built at the first call and kept until the program ends. The vector is const, so the row
  // pointers that Find hands out stay valid. No translator is needed yet at this point, because
  // the rows hold only source texts.
  static const std::vector<CommandInfo> rows = BuildRows();
  return rows;
}

// Returns the row of an id, or null when there is none. Callers have to expect null: ID_SEPARATOR
// and ID_PLAY_RATE_MENU occur in layouts but have no row.
const CommandInfo* CCommandTable::Find(int id) {
  const auto& rows = Rows();
  // Finds the first row whose id is not below the one asked for. The comparison takes the row
  // first and the key second, the order lower_bound calls it in.
  const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                   [](const CommandInfo& row, int key) { return row.id < key; });
  // The row found may belong to a larger id, so it has to be compared. Asking for 32780 stops at
  // ID_VIEW_LYRIC_TIME (32787) and gives null. An id above the last row gives end(), which must be
  // ruled out before the row is read.
  return it != rows.end() && it->id == id ? &*it : nullptr;
}

// The status bar text, translated anew at each call. An unknown id and a row without a prompt,
// such as ID_TAG_DELETE_ALL, both give an empty string, so the result does not tell whether the
// command exists.
QString CCommandTable::Prompt(int id) {
  const CommandInfo* row = Find(id);
  return row != nullptr ? Translated(row->prompt) : QString();
}

// Reads the row and not the action, so it can differ from what QAction reports. For a row with an
// empty tooltip, such as a recent-file entry, this returns an empty string, whereas
// QAction::toolTip falls back to the action's text.
QString CCommandTable::ToolTip(int id) {
  const CommandInfo* row = Find(id);
  return row != nullptr ? Translated(row->toolTip) : QString();
}

const std::vector<int>& CCommandTable::StandardToolBar() {
  // Ids from left to right. ID_SEPARATOR is 0 and has no action, so whoever builds the bar has to
  // test for it before calling Action. The other ids here all have a row above; one without a row
  // would give a null action.
  static const std::vector<int> items = {
      ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,       ID_SEPARATOR, ID_EDIT_CUT,  ID_EDIT_COPY,
      ID_EDIT_PASTE, ID_EDIT_FONT, ID_VIEW_LYRIC_TIME, ID_SEPARATOR, ID_APP_ABOUT,
  };
  return items;
}

const std::vector<int>& CCommandTable::PlayBar() {
  // ID_PLAY_SLIDER and ID_PLAY_CLOCK have rows like the buttons around them, though with no menu
  // text and no keys. The constructor makes actions for them too, named by their tooltips, so a
  // builder that wants other widgets in these two places has to pick the ids out itself.
  static const std::vector<int> items = {
      ID_FILE_OPEN_AUDIO, ID_PLAY_PLAY, ID_PLAY_PAUSE,  ID_PLAY_STOP,  ID_PLAY_FORWARD,
      ID_PLAY_BACK,       ID_SEPARATOR, ID_PLAY_SLIDER, ID_PLAY_CLOCK, ID_SEPARATOR,
      ID_TAG_PRECISE,     ID_TAG_ADD,   ID_TAG_DELETE,
  };
  return items;
}

// Texts are translated once, here, so translators have to be installed before the table is made.
// One installed later leaves the actions as they are, while Prompt and ToolTip would already
// answer in the new language. This agrees with the language commands, whose prompts say that the
// choice takes effect at the next start.
CCommandTable::CCommandTable(QObject* owner) {
  for (const CommandInfo& row : Rows()) {
    const QString menuText = Translated(row.menuText);
    // The owner is the QObject parent and deletes the actions, so the pointers kept in m_actions
    // and returned by Action are good only while it lives.
    auto* action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(row.name));
    // With the id stored in the action, a handler shared by several commands can tell from the
    // action which one was triggered.
    action->setData(row.id);
    // Commands without a menu text still need a name, so the tooltip stands in: ID_FILE_PRINT
    // becomes "打印". Where both are empty, as for the recent files and ID_FILE_PRINT_DIRECT, the
    // action's text stays empty until something else sets it.
    action->setText(menuText.isEmpty() ? Translated(row.toolTip) : menuText);
    action->setStatusTip(Translated(row.prompt));
    // With no tooltip of its own, a QAction offers one made from its text. A recent-file action
    // therefore follows whatever file name it is given later.
    if (*row.toolTip != '\0') action->setToolTip(Translated(row.toolTip));
    if (*row.keys != '\0') {
      // The keys field is split at "; ", so the space after the semicolon matters. "Ctrl+C;
      // Ctrl+Ins" becomes two shortcuts that both run the command. The first counts as the primary
      // one and is what QAction::shortcut returns: for ID_EDIT_CUT that is Shift+Del, not Ctrl+X.
      // The names are Qt's portable English ones and are not translated.
      action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.keys)));
    }
    // A key works anywhere in the active window that holds the action, whichever child has the
    // focus. The same key on two enabled actions of one window would be ambiguous to Qt, and
    // neither would be triggered. No key appears in two rows above, and a new row has to keep it
    // so.
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt flips the check mark of a checkable action before it emits triggered, so a handler sees
    // the state already changed. No QActionGroup is set up here: choices that exclude each other,
    // such as the encodings or the playback rates, have to be kept to one checked item elsewhere.
    action->setCheckable(row.checkable);
    // Until its owner connects to it, a command has nothing to run.
    action->setEnabled(false);
    const QString icon = IconPath(row);
    // An icon is optional. A command without a file under that name simply keeps none, so a
    // misspelled icon name shows up as a missing picture and not as an error.
    if (QFile::exists(icon)) action->setIcon(QIcon(icon));
    // The menus show text only; the pictures are for the toolbars.
    action->setIconVisibleInMenu(false);
    // emplace keeps the entry already there when an id comes twice. The second action would still
    // exist under the owner, with its shortcuts, but Action could not reach it; this is one more
    // reason for ids to be unique.
    m_actions.emplace(row.id, action);
  }
}

// Gives null for an id without a row, separators included. The table is const here but the action
// is not: callers get the one shared object, so enabling, checking or renaming it shows in every
// menu and toolbar that holds it.
QAction* CCommandTable::Action(int id) const {
  const auto it = m_actions.find(id);
  return it != m_actions.end() ? it->second : nullptr;
}
