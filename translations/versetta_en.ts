<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AudioFileTypes</name>
    <message>
        <source>所有支持格式(%1)</source>
        <translation>All supported formats (%1)</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>本歌词编辑器专为配合 Mirelo MP3 播放器使用而制作，提供逐句和逐字两种添加时间标签的方式；逐字添加的时间标签能让 Mirelo 实现真正的卡拉OK显示，歌词随演唱一个字一个字地亮起。</source>
        <translation>This lyrics editor was made to go with the Mirelo MP3 player. It adds time tags line by line or character by character; with a tag on every character, Mirelo shows real karaoke, lighting the lyrics up one character at a time as they are sung.</translation>
    </message>
    <message>
        <source>版权所有 (C) 2005-2025 Versetta 开发组</source>
        <translation>Copyright (C) 2005-2025 the Versetta developers</translation>
    </message>
    <message>
        <source>Home page: https://versetta.example.org/
E-mail: versetta@example.org
QQ: 暂无</source>
        <translation>Home page: https://versetta.example.org/
E-mail: versetta@example.org
QQ: none yet</translation>
    </message>
    <message>
        <source>关于 Mirelo歌词编辑器</source>
        <translation>About Mirelo Lyrics Editor</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Versetta 1.0 版 Build050122</source>
        <translation>Versetta 1.0 Build050122</translation>
    </message>
</context>
<context>
    <name>CAudioAnalysis</name>
    <message>
        <source>找不到解码音频文件的程序“%1”，或者它无法启动。</source>
        <extracomment>The program that decodes audio files, &quot;%1&quot;, is missing or cannot start.</extracomment>
        <translation>The program that decodes audio files, “%1”, is missing or cannot start.</translation>
    </message>
    <message>
        <source>解码这个文件时，解读它的程序崩溃了（文件可能已损坏，或是特意构造的）。</source>
        <extracomment>The program decoding this file crashed (the file may be damaged or made to do so).</extracomment>
        <translation>The program reading this file crashed while decoding it (the file may be damaged, or made to do this).</translation>
    </message>
    <message>
        <source>解码这个文件的程序给出了无法识别的结果。</source>
        <extracomment>The program decoding this file gave a reply that cannot be read.</extracomment>
        <translation>The program decoding this file gave an answer that cannot be read.</translation>
    </message>
    <message>
        <source>解码这个文件时超过 %1 秒没有进展，已经停止。</source>
        <extracomment>Decoding this file made no progress for %1 s and was stopped.</extracomment>
        <translation>Decoding this file made no progress for %1 seconds and was stopped.</translation>
    </message>
    <message>
        <source>解码这个文件的程序没有给出完整的结果。</source>
        <extracomment>The program decoding this file gave no whole reply.</extracomment>
        <translation>The program decoding this file gave no complete answer.</translation>
    </message>
    <message>
        <source>无法解码这个文件：%1</source>
        <extracomment>This file cannot be decoded: %1</extracomment>
        <translation>This file cannot be decoded: %1</translation>
    </message>
</context>
<context>
    <name>CAudioFileProbe</name>
    <message>
        <source>找不到检查音频文件的程序“%1”，或者它无法启动。</source>
        <translation>The program that examines audio files, “%1”, is missing or cannot start.</translation>
    </message>
    <message>
        <source>检查这个文件超过了 %1 秒还没有结束，它可能会让播放卡住。</source>
        <translation>Examining this file took longer than %1 seconds; it could make playback hang.</translation>
    </message>
    <message>
        <source>检查这个文件时，解读它的程序崩溃了（文件可能已损坏，或是特意构造的）。</source>
        <translation>The program reading this file crashed while examining it (the file may be damaged, or made to do this).</translation>
    </message>
    <message>
        <source>检查这个文件的程序没有给出完整的结果。</source>
        <translation>The program that examined this file gave no complete answer.</translation>
    </message>
    <message>
        <source>写入歌词超过了 %1 秒还没有结束。</source>
        <translation>Writing the lyrics took longer than %1 seconds.</translation>
    </message>
    <message>
        <source>写入歌词时，处理音频文件的程序崩溃了（文件可能已损坏，或是特意构造的）。</source>
        <translation>The program handling the audio file crashed while writing the lyrics (the file may be damaged, or made to do this).</translation>
    </message>
</context>
<context>
    <name>CAudioLyricsCommands</name>
    <message>
        <source>歌词已写入音频文件“%1”。</source>
        <translation>The lyrics have been written into the audio file “%1”.</translation>
    </message>
    <message>
        <source>音频文件“%1”中的歌词太长（超过 %2 KB），没有读取。</source>
        <translation>The lyrics in the audio file “%1” are too long (more than %2 KB) and were not read.</translation>
    </message>
    <message>
        <source>它带有歌词：用“文件 › 从音频文件读取歌词”可以读入。</source>
        <extracomment>It carries lyrics: File › Read lyrics from the audio file loads them.</extracomment>
        <translation>It carries lyrics: File › Read Lyrics from Audio File loads them.</translation>
    </message>
    <message>
        <source>音频文件“%1”带有歌词：用“文件 › 从音频文件读取歌词”可以读入。</source>
        <extracomment>The audio file &quot;%1&quot; carries lyrics: File › Read lyrics from the audio file loads them.</extracomment>
        <translation>The audio file “%1” carries lyrics: File › Read Lyrics from Audio File loads them.</translation>
    </message>
    <message>
        <source>已从音频文件“%1”读入歌词。</source>
        <translation>Read the lyrics from the audio file “%1”.</translation>
    </message>
    <message>
        <source>音频文件还在检查或写入中，请稍后再写入。</source>
        <translation>The audio file is still being examined or written; write again in a moment.</translation>
    </message>
    <message>
        <source>没有可以写入的音频文件：请先用“打开音频文件”选择一个能播放的文件。</source>
        <translation>There is no audio file to write into: first choose one that plays with “Open Audio File”.</translation>
    </message>
    <message>
        <source>没有歌词可以写入音频文件。</source>
        <translation>There are no lyrics to write into the audio file.</translation>
    </message>
    <message>
        <source>音频文件“%1”中已经带有歌词。
要用正在编辑的歌词替换它们吗？</source>
        <translation>The audio file “%1” already carries lyrics.
Replace them with the lyrics being edited?</translation>
    </message>
    <message>
        <source>正在把歌词写入音频文件“%1”……</source>
        <translation>Writing the lyrics into the audio file “%1”...</translation>
    </message>
    <message>
        <source>没有把歌词写入音频文件“%1”。</source>
        <translation>The lyrics were not written into the audio file “%1”.</translation>
    </message>
    <message>
        <source>无法把歌词写入音频文件“%1”：
%2

音频文件保持原样。</source>
        <translation>Cannot write the lyrics into the audio file “%1”:
%2

The audio file is as it was.</translation>
    </message>
</context>
<context>
    <name>CAudioLyricsWriter</name>
    <message>
        <source>不知道怎样把歌词写入这种格式的音频文件（可以写入 MP3、WAV、FLAC、Ogg、MP4/M4A、APE 和 WavPack 文件）。</source>
        <translation>Lyrics cannot be written into audio files of this format (MP3, WAV, FLAC, Ogg, MP4/M4A, APE and WavPack files can take them).</translation>
    </message>
    <message>
        <source>音频文件的副本无法打开来写入。</source>
        <translation>The copy of the audio file cannot be opened for writing.</translation>
    </message>
    <message>
        <source>无法保存音频文件的标签（文件可能已损坏，或磁盘已满）。</source>
        <translation>The tag of the audio file cannot be saved (the file may be damaged, or the disk full).</translation>
    </message>
    <message>
        <source>写入后读回的歌词与写入的不一样。</source>
        <translation>The lyrics read back after writing differ from those written.</translation>
    </message>
    <message>
        <source>音频文件已经不在了。</source>
        <translation>The audio file is gone.</translation>
    </message>
    <message>
        <source>这不是普通文件（而是文件夹、管道或设备），不能写入。</source>
        <translation>This is not a regular file (but a folder, a pipe or a device) and cannot be written.</translation>
    </message>
    <message>
        <source>这个文件有不止一个名字（硬链接），替换它会让其它名字仍指向旧的内容。</source>
        <translation>This file has more than one name (a hard link); replacing it would leave the other names on the old contents.</translation>
    </message>
    <message>
        <source>这个文件是只读的，不能写入。</source>
        <translation>This file is read-only and cannot be written.</translation>
    </message>
    <message>
        <source>音频文件在检查之后又被改动过；请重新打开它再写入。</source>
        <translation>The audio file has changed since it was examined; open it again before writing.</translation>
    </message>
    <message>
        <source>无法在音频文件所在的文件夹里写入副本：%1</source>
        <translation>Cannot write a copy in the audio file&apos;s folder: %1</translation>
    </message>
    <message>
        <source>无法写入音频文件的副本：%1</source>
        <translation>Cannot write the copy of the audio file: %1</translation>
    </message>
    <message>
        <source>这个文件属于别的用户或组，替换它会改变它的所有者。</source>
        <translation>This file belongs to another user or group; replacing it would change its owner.</translation>
    </message>
    <message>
        <source>写入歌词后的文件无法播放：%1</source>
        <translation>With the lyrics written, the file does not play: %1</translation>
    </message>
    <message>
        <source>音频文件在写入期间被别的程序改动过；它保持那个样子，没有写入歌词。</source>
        <translation>Another program changed the audio file while it was being written; it is left as that program made it, without the lyrics.</translation>
    </message>
</context>
<context>
    <name>CAutosave</name>
    <message>
        <source>无法自动保存到“%1”：%2</source>
        <extracomment>Cannot autosave to &quot;%1&quot;: %2</extracomment>
        <translation>Cannot autosave to “%1”: %2</translation>
    </message>
    <message>
        <source>无法读取自动保存的文件“%1”：%2</source>
        <extracomment>Cannot read the autosaved file &quot;%1&quot;: %2</extracomment>
        <translation>Cannot read the autosaved file “%1”: %2</translation>
    </message>
    <message>
        <source>文件太大，不是自动保存的歌词。</source>
        <extracomment>The file is far too large to be an autosaved lyrics text.</extracomment>
        <translation>The file is too large to be autosaved lyrics.</translation>
    </message>
    <message>
        <source>文件已损坏或不完整。</source>
        <extracomment>The file is damaged or incomplete.</extracomment>
        <translation>The file is damaged or incomplete.</translation>
    </message>
    <message>
        <source>它由更新版本的 Versetta 写成，这个版本读不了。</source>
        <extracomment>It was written by a newer version of Versetta, which this version cannot read.</extracomment>
        <translation>It was written by a newer version of Versetta, which this version cannot read.</translation>
    </message>
    <message>
        <source>Versetta 上次没有正常退出，它自动保存的歌词可以恢复。

所属文件：%1
保存时间：%2

选“以后再说”则下次启动时再问。</source>
        <extracomment>Versetta did not end normally last time. Its autosaved lyrics can be restored. File: %1 Saved at: %2 &quot;Decide later&quot; asks again at the next start.</extracomment>
        <translation>Versetta did not end normally last time; the lyrics it autosaved can be restored.

File: %1
Saved at: %2

“Decide Later” asks again at the next start.</translation>
    </message>
    <message>
        <source>它留在原处：%1</source>
        <extracomment>It stays where it is: %1</extracomment>
        <translation>It stays where it is: %1</translation>
    </message>
    <message>
        <source>它已移到“%1”，没有删除。</source>
        <extracomment>It has been moved to &quot;%1&quot;, not deleted.</extracomment>
        <translation>It has been moved to “%1”, not deleted.</translation>
    </message>
    <message>
        <source>自动保存的文件“%1”无法恢复：%2
%3</source>
        <extracomment>The autosaved file &quot;%1&quot; cannot be restored: %2</extracomment>
        <translation>The autosaved file “%1” cannot be restored: %2
%3</translation>
    </message>
</context>
<context>
    <name>CCommandLineOptions</name>
    <message>
        <source>versetta：未知的选项“%1”
</source>
        <translation>versetta: unknown option “%1”
</translation>
    </message>
    <message>
        <source>用法：versetta [-m 音频文件] [-l 歌词文件] [--version] [--] [歌词文件或音频文件]
名字以“-”开头的文件请写在“--”之后，例如：versetta -- %1
</source>
        <translation>Usage: versetta [-m AUDIO] [-l LYRICS] [--version] [--] [LYRICS or AUDIO]
A file whose name starts with “-” goes after “--”, for example: versetta -- %1
</translation>
    </message>
</context>
<context>
    <name>CCommandTable</name>
    <message>
        <source>精确到每个字(&amp;W)</source>
        <translation>&amp;Precise: Each Character</translation>
    </message>
    <message>
        <source>为每个字添加时间标记</source>
        <translation>Put a time tag on every character</translation>
    </message>
    <message>
        <source>精确到字</source>
        <translation>Precise</translation>
    </message>
    <message>
        <source>添加时间标签(&amp;A)	F1</source>
        <translation>&amp;Add Time Tag	F1</translation>
    </message>
    <message>
        <source>添加时间标签</source>
        <translation>Add a time tag</translation>
    </message>
    <message>
        <source>添加标签</source>
        <translation>Add Tag</translation>
    </message>
    <message>
        <source>删除时间标签(&amp;D)	F2</source>
        <translation>&amp;Delete Time Tags of Line	F2</translation>
    </message>
    <message>
        <source>删除时间标签</source>
        <translation>Delete the time tags of the line</translation>
    </message>
    <message>
        <source>删除标签</source>
        <translation>Delete Tags</translation>
    </message>
    <message>
        <source>播放(&amp;L)	F4</source>
        <translation>P&amp;lay	F4</translation>
    </message>
    <message>
        <source>播放当前曲目</source>
        <translation>Play the song</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停(&amp;P)	F5</source>
        <translation>&amp;Pause	F5</translation>
    </message>
    <message>
        <source>暂停当前播放</source>
        <translation>Pause playback</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止(&amp;O)	F6</source>
        <translation>St&amp;op	F6</translation>
    </message>
    <message>
        <source>停止当前播放</source>
        <translation>Stop playback</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>快进5秒(&amp;F)	F7</source>
        <translation>&amp;Forward 5 s	F7</translation>
    </message>
    <message>
        <source>向前快进5秒钟</source>
        <translation>Skip 5 seconds forward</translation>
    </message>
    <message>
        <source>快进5秒</source>
        <translation>Forward 5 s</translation>
    </message>
    <message>
        <source>快退5秒(&amp;B)	F8</source>
        <translation>&amp;Back 5 s	F8</translation>
    </message>
    <message>
        <source>向后快退5秒</source>
        <translation>Skip 5 seconds back</translation>
    </message>
    <message>
        <source>快退5秒</source>
        <translation>Back 5 s</translation>
    </message>
    <message>
        <source>字体(&amp;F)...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>设置编辑器字体</source>
        <translation>Choose the editor&apos;s font</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>歌词/时间对照模式(&amp;S)</source>
        <translation>Lyrics and Times &amp;Side by Side</translation>
    </message>
    <message>
        <source>以歌词/时间对照模式显示编辑</source>
        <translation>Edit with the lyrics and their times side by side</translation>
    </message>
    <message>
        <source>歌词/时间对照模式</source>
        <translation>Lyrics and Times Side by Side</translation>
    </message>
    <message>
        <source>播放进度</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>当前时间/总时间</source>
        <translation>Position/Length</translation>
    </message>
    <message>
        <source>打开音频文件(&amp;U)...	Ctrl+U</source>
        <translation>Open A&amp;udio File...	Ctrl+U</translation>
    </message>
    <message>
        <source>打开音频文件</source>
        <translation>Open an audio file</translation>
    </message>
    <message>
        <source>所有时间标签推迟0.5秒</source>
        <translation>All Time Tags 0.5 s Later</translation>
    </message>
    <message>
        <source>将所有时间标签推迟0.5秒</source>
        <translation>Move every time tag 0.5 seconds later</translation>
    </message>
    <message>
        <source>所有时间标签提前0.5秒</source>
        <translation>All Time Tags 0.5 s Earlier</translation>
    </message>
    <message>
        <source>将所有时间标签提前0.5秒</source>
        <translation>Move every time tag 0.5 seconds earlier</translation>
    </message>
    <message>
        <source>删除所有时间标签	F3</source>
        <translation>Delete All Time Tags	F3</translation>
    </message>
    <message>
        <source>使用技巧(&amp;S)</source>
        <translation>Usage &amp;Tips</translation>
    </message>
    <message>
        <source>查看使用技巧</source>
        <translation>Read the usage tips</translation>
    </message>
    <message>
        <source>使用技巧</source>
        <translation>Usage Tips</translation>
    </message>
    <message>
        <source>同步预览(&amp;Y)</source>
        <extracomment>Sync Preview</extracomment>
        <translation>S&amp;ync Preview</translation>
    </message>
    <message>
        <source>显示或隐藏播放时的同步预览</source>
        <translation>Show or hide the preview of the line being sung</translation>
    </message>
    <message>
        <source>同步预览</source>
        <extracomment>Sync Preview</extracomment>
        <translation>Sync Preview</translation>
    </message>
    <message>
        <source>时间补偿(&amp;O)...</source>
        <translation>Reaction &amp;Offset...</translation>
    </message>
    <message>
        <source>设置并校准按键的反应时间补偿</source>
        <translation>Set and calibrate the reaction time taken off every press</translation>
    </message>
    <message>
        <source>时间补偿</source>
        <translation>Reaction Offset</translation>
    </message>
    <message>
        <source>替换时间标签(&amp;R)	Shift+F1</source>
        <translation>&amp;Replace Time Tag	Shift+F1</translation>
    </message>
    <message>
        <source>用当前播放位置替换这一处的时间标签</source>
        <translation>Replace the time tag here with the playback position</translation>
    </message>
    <message>
        <source>替换时间标签</source>
        <translation>Replace Time Tag</translation>
    </message>
    <message>
        <source>撤销上一个时间标签(&amp;Z)	F9</source>
        <translation>Ta&amp;ke Back Last Time Tag	F9</translation>
    </message>
    <message>
        <source>撤销上一次添加或替换的时间标签，并回到当时的位置</source>
        <translation>Take back the last time tag added or replaced, and go back to where it was</translation>
    </message>
    <message>
        <source>撤销上一个时间标签</source>
        <translation>Take Back Last Time Tag</translation>
    </message>
    <message>
        <source>时间标签推迟0.1秒	Alt+Right</source>
        <translation>Time Tag 0.1 s Later	Alt+Right</translation>
    </message>
    <message>
        <source>将光标处的时间标签推迟0.1秒</source>
        <translation>Move the time tag at the caret 0.1 seconds later</translation>
    </message>
    <message>
        <source>时间标签推迟0.1秒</source>
        <translation>Time Tag 0.1 s Later</translation>
    </message>
    <message>
        <source>时间标签提前0.1秒	Alt+Left</source>
        <translation>Time Tag 0.1 s Earlier	Alt+Left</translation>
    </message>
    <message>
        <source>将光标处的时间标签提前0.1秒</source>
        <translation>Move the time tag at the caret 0.1 seconds earlier</translation>
    </message>
    <message>
        <source>时间标签提前0.1秒</source>
        <translation>Time Tag 0.1 s Earlier</translation>
    </message>
    <message>
        <source>时间标签推迟0.01秒	Alt+Shift+Right</source>
        <translation>Time Tag 0.01 s Later	Alt+Shift+Right</translation>
    </message>
    <message>
        <source>将光标处的时间标签推迟0.01秒</source>
        <translation>Move the time tag at the caret 0.01 seconds later</translation>
    </message>
    <message>
        <source>时间标签推迟0.01秒</source>
        <translation>Time Tag 0.01 s Later</translation>
    </message>
    <message>
        <source>时间标签提前0.01秒	Alt+Shift+Left</source>
        <translation>Time Tag 0.01 s Earlier	Alt+Shift+Left</translation>
    </message>
    <message>
        <source>将光标处的时间标签提前0.01秒</source>
        <translation>Move the time tag at the caret 0.01 seconds earlier</translation>
    </message>
    <message>
        <source>时间标签提前0.01秒</source>
        <translation>Time Tag 0.01 s Earlier</translation>
    </message>
    <message>
        <source>从本行播放(&amp;I)	Shift+F4</source>
        <translation>Play from L&amp;ine	Shift+F4</translation>
    </message>
    <message>
        <source>从光标所在行的时间标签前2秒开始播放</source>
        <translation>Play from 2 seconds before the time tag of the caret&apos;s line</translation>
    </message>
    <message>
        <source>从本行播放</source>
        <translation>Play from Line</translation>
    </message>
    <message>
        <source>加快(&amp;U)	Shift+F7</source>
        <translation>Speed &amp;Up	Shift+F7</translation>
    </message>
    <message>
        <source>加快播放速度，音调不变</source>
        <translation>Play faster, at the same pitch</translation>
    </message>
    <message>
        <source>加快</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>减慢(&amp;D)	Shift+F8</source>
        <translation>Slow &amp;Down	Shift+F8</translation>
    </message>
    <message>
        <source>减慢播放速度，音调不变</source>
        <translation>Play slower, at the same pitch</translation>
    </message>
    <message>
        <source>减慢</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>正常速度(&amp;N)	Shift+F6</source>
        <translation>&amp;Normal Speed	Shift+F6</translation>
    </message>
    <message>
        <source>以正常速度播放</source>
        <translation>Play at normal speed</translation>
    </message>
    <message>
        <source>正常速度</source>
        <translation>Normal Speed</translation>
    </message>
    <message>
        <source>×0.5</source>
        <translation>×0.5</translation>
    </message>
    <message>
        <source>以0.5倍速度播放</source>
        <translation>Play at half speed</translation>
    </message>
    <message>
        <source>×0.75</source>
        <translation>×0.75</translation>
    </message>
    <message>
        <source>以0.75倍速度播放</source>
        <translation>Play at 0.75 times the speed</translation>
    </message>
    <message>
        <source>×1.0</source>
        <translation>×1.0</translation>
    </message>
    <message>
        <source>×1.25</source>
        <translation>×1.25</translation>
    </message>
    <message>
        <source>以1.25倍速度播放</source>
        <translation>Play at 1.25 times the speed</translation>
    </message>
    <message>
        <source>×1.5</source>
        <translation>×1.5</translation>
    </message>
    <message>
        <source>以1.5倍速度播放</source>
        <translation>Play at 1.5 times the speed</translation>
    </message>
    <message>
        <source>×2.0</source>
        <translation>×2.0</translation>
    </message>
    <message>
        <source>以2倍速度播放</source>
        <translation>Play at twice the speed</translation>
    </message>
    <message>
        <source>文件编码(&amp;E)</source>
        <translation>File &amp;Encoding</translation>
    </message>
    <message>
        <source>选择下次保存时写入文件的编码</source>
        <translation>Choose the encoding the next save writes</translation>
    </message>
    <message>
        <source>文件编码</source>
        <translation>File Encoding</translation>
    </message>
    <message>
        <source>&amp;GBK</source>
        <translation>&amp;GBK</translation>
    </message>
    <message>
        <source>下次保存时按 GBK 编码写入文件</source>
        <translation>The next save writes the file in GBK</translation>
    </message>
    <message>
        <source>GBK</source>
        <translation>GBK</translation>
    </message>
    <message>
        <source>GB&amp;18030</source>
        <translation>GB&amp;18030</translation>
    </message>
    <message>
        <source>下次保存时按 GB18030 编码写入文件，GBK 没有的字符也能保存</source>
        <translation>The next save writes the file in GB18030, which also holds the characters GBK lacks</translation>
    </message>
    <message>
        <source>GB18030</source>
        <translation>GB18030</translation>
    </message>
    <message>
        <source>UTF-&amp;8</source>
        <translation>UTF-&amp;8</translation>
    </message>
    <message>
        <source>下次保存时按 UTF-8 编码写入文件</source>
        <translation>The next save writes the file in UTF-8</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>UTF-8 &amp;BOM</source>
        <translation>UTF-8 &amp;BOM</translation>
    </message>
    <message>
        <source>下次保存时按 UTF-8 编码写入文件，文件开头带字节顺序标记</source>
        <translation>The next save writes the file in UTF-8, starting with a byte-order mark</translation>
    </message>
    <message>
        <source>UTF-8 BOM</source>
        <translation>UTF-8 BOM</translation>
    </message>
    <message>
        <source>UTF-16&amp;LE</source>
        <translation>UTF-16&amp;LE</translation>
    </message>
    <message>
        <source>下次保存时按 UTF-16LE 编码写入文件，文件开头带字节顺序标记</source>
        <translation>The next save writes the file in UTF-16LE, starting with a byte-order mark</translation>
    </message>
    <message>
        <source>UTF-16LE</source>
        <translation>UTF-16LE</translation>
    </message>
    <message>
        <source>UTF-16B&amp;E</source>
        <translation>UTF-16B&amp;E</translation>
    </message>
    <message>
        <source>下次保存时按 UTF-16BE 编码写入文件，文件开头带字节顺序标记</source>
        <translation>The next save writes the file in UTF-16BE, starting with a byte-order mark</translation>
    </message>
    <message>
        <source>UTF-16BE</source>
        <translation>UTF-16BE</translation>
    </message>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>建立歌词文件</source>
        <translation>Start a new lyrics file</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开歌词文件(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open Lyrics File...	Ctrl+O</translation>
    </message>
    <message>
        <source>打开歌词文件</source>
        <translation>Open a lyrics file</translation>
    </message>
    <message>
        <source>打开歌词</source>
        <translation>Open Lyrics</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>保存当前歌词文件</source>
        <translation>Save the lyrics file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>将当前歌词以一个新文件名保存</source>
        <translation>Save the lyrics under a new file name</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>改变打印机及打印选项</source>
        <translation>Change the printer and the printing options</translation>
    </message>
    <message>
        <source>打印设置</source>
        <translation>Print Setup</translation>
    </message>
    <message>
        <source>打印活动文档</source>
        <translation>Print the lyrics</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>显示整页</source>
        <translation>Show whole pages</translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>打开该文档</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>复制被选对象并将其置于剪贴板上</source>
        <translation>Copy the selection to the clipboard</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>剪切(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>剪切被选对象并将其置于剪贴板上</source>
        <translation>Cut the selection to the clipboard</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>插入剪贴板内容</source>
        <translation>Insert what the clipboard holds</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>撤消(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>撤消最后一步操作</source>
        <translation>Undo the last edit</translation>
    </message>
    <message>
        <source>撤消</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>关于 Versetta(&amp;A)...</source>
        <translation>&amp;About Versetta...</translation>
    </message>
    <message>
        <source>显示程序信息，版本号和版权</source>
        <translation>Show the program&apos;s version and copyright</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出应用程序；提示保存文档</source>
        <translation>Quit the program; asks to save the lyrics first</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>显隐工具栏</source>
        <translation>Toggle Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>显隐状态栏</source>
        <translation>Toggle Status Bar</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <extracomment>Language</extracomment>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>选择界面的语言，下次启动时生效</source>
        <translation>Choose the language of the interface, from the next start on</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>界面使用中文，下次启动时生效</source>
        <translation>Chinese interface, from the next start on</translation>
    </message>
    <message>
        <source>界面使用英文，下次启动时生效</source>
        <translation>English interface, from the next start on</translation>
    </message>
    <message>
        <source>跟随系统(&amp;S)</source>
        <extracomment>Follow the system</extracomment>
        <translation>Follow the &amp;System</translation>
    </message>
    <message>
        <source>界面语言跟随系统的语言设置，下次启动时生效</source>
        <translation>The interface follows the system&apos;s language, from the next start on</translation>
    </message>
    <message>
        <source>从音频文件读取歌词(&amp;R)</source>
        <extracomment>Read lyrics from the audio file</extracomment>
        <translation>&amp;Read Lyrics from Audio File</translation>
    </message>
    <message>
        <source>把所选音频文件中带有的歌词读入为新文档</source>
        <extracomment>Load the lyrics the chosen audio file carries as a new document</extracomment>
        <translation>Load the lyrics the chosen audio file carries as a new document</translation>
    </message>
    <message>
        <source>从音频文件读取歌词</source>
        <extracomment>Read lyrics from the audio file</extracomment>
        <translation>Read Lyrics from Audio File</translation>
    </message>
    <message>
        <source>写入音频文件(&amp;I)</source>
        <extracomment>Write into the audio file</extracomment>
        <translation>Wr&amp;ite into Audio File</translation>
    </message>
    <message>
        <source>把歌词连同时间标签写入所选音频文件的标签</source>
        <extracomment>Write the lyrics with their time tags into the chosen audio file&apos;s tags</extracomment>
        <translation>Write the lyrics with their time tags into the chosen audio file&apos;s tags</translation>
    </message>
    <message>
        <source>写入音频文件</source>
        <extracomment>Write into the audio file</extracomment>
        <translation>Write into Audio File</translation>
    </message>
    <message>
        <source>导出(&amp;D)</source>
        <extracomment>Export</extracomment>
        <translation>Ex&amp;port</translation>
    </message>
    <message>
        <source>把带时间标签的歌词写成视频字幕</source>
        <extracomment>Write the timed lines as subtitles for video</extracomment>
        <translation>Write the timed lines as subtitles for video</translation>
    </message>
    <message>
        <source>导出</source>
        <extracomment>Export</extracomment>
        <translation>Export</translation>
    </message>
    <message>
        <source>SRT 字幕(&amp;S)...</source>
        <extracomment>SRT subtitles...</extracomment>
        <translation>&amp;SRT Subtitles...</translation>
    </message>
    <message>
        <source>把每行歌词写成一条 SRT 字幕，显示到下一行开始</source>
        <extracomment>Write each timed line as an SRT subtitle, shown until the next line starts</extracomment>
        <translation>Write each timed line as an SRT subtitle, shown until the next line starts</translation>
    </message>
    <message>
        <source>SRT 字幕</source>
        <extracomment>SRT subtitles</extracomment>
        <translation>SRT Subtitles</translation>
    </message>
    <message>
        <source>ASS 卡拉OK字幕(&amp;K)...</source>
        <extracomment>ASS karaoke subtitles...</extracomment>
        <translation>ASS &amp;Karaoke Subtitles...</translation>
    </message>
    <message>
        <source>把歌词写成 ASS 卡拉OK字幕，逐字或逐词随演唱变色</source>
        <extracomment>Write the lines as ASS karaoke subtitles, each character or word lit as it is sung</extracomment>
        <translation>Write the lines as ASS karaoke subtitles, each character or word lit as it is sung</translation>
    </message>
    <message>
        <source>ASS 卡拉OK字幕</source>
        <extracomment>ASS karaoke subtitles</extracomment>
        <translation>ASS Karaoke Subtitles</translation>
    </message>
    <message>
        <source>对齐到起音(&amp;N)</source>
        <extracomment>Snap to onsets</extracomment>
        <translation>Snap to O&amp;nsets</translation>
    </message>
    <message>
        <source>把选中的（或光标所在行的）每个时间标签移到 0.15 秒内最近的起音上</source>
        <extracomment>Moves each tag of the selection (or the caret&apos;s line) to an onset within 0.15 s</extracomment>
        <translation>Move each time tag of the selection (or of the caret&apos;s line) to the nearest onset within 0.15 seconds</translation>
    </message>
    <message>
        <source>对齐到起音</source>
        <extracomment>Snap to onsets</extracomment>
        <translation>Snap to Onsets</translation>
    </message>
    <message>
        <source>自动对齐到起音(&amp;M)</source>
        <extracomment>Snap to onsets automatically</extracomment>
        <translation>Snap to Onsets Auto&amp;matically</translation>
    </message>
    <message>
        <source>每次按 F1 或 Shift+F1 时，标签自动移到 0.08 秒内最近的起音上</source>
        <extracomment>Each F1 and Shift+F1 tag goes to the nearest onset within 0.08 s</extracomment>
        <translation>Each F1 or Shift+F1 puts its tag on the nearest onset within 0.08 seconds</translation>
    </message>
    <message>
        <source>自动对齐到起音</source>
        <extracomment>Snap to onsets automatically</extracomment>
        <translation>Snap to Onsets Automatically</translation>
    </message>
    <message>
        <source>显示(&amp;W)</source>
        <extracomment>Show</extracomment>
        <translation>Sho&amp;w</translation>
    </message>
    <message>
        <source>放大(&amp;I)	Ctrl+=</source>
        <extracomment>Zoom In</extracomment>
        <translation>Zoom &amp;In	Ctrl+=</translation>
    </message>
    <message>
        <source>放大编辑器中的文字</source>
        <extracomment>Make the editor&apos;s text larger</extracomment>
        <translation>Make the editor&apos;s text larger</translation>
    </message>
    <message>
        <source>放大</source>
        <extracomment>Zoom In</extracomment>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小(&amp;O)	Ctrl+-</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Zoom &amp;Out	Ctrl+-</translation>
    </message>
    <message>
        <source>缩小编辑器中的文字</source>
        <extracomment>Make the editor&apos;s text smaller</extracomment>
        <translation>Make the editor&apos;s text smaller</translation>
    </message>
    <message>
        <source>缩小</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>原始大小(&amp;Z)	Ctrl+0</source>
        <extracomment>Actual Size</extracomment>
        <translation>&amp;Actual Size	Ctrl+0</translation>
    </message>
    <message>
        <source>编辑器中的文字恢复原始大小</source>
        <extracomment>Show the editor&apos;s text at the font&apos;s own size</extracomment>
        <translation>Show the editor&apos;s text at the font&apos;s own size</translation>
    </message>
    <message>
        <source>原始大小</source>
        <extracomment>Actual Size</extracomment>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>快捷键(&amp;K)...</source>
        <extracomment>Keyboard Shortcuts...</extracomment>
        <translation>&amp;Keyboard Shortcuts...</translation>
    </message>
    <message>
        <source>查看并更改各个命令的快捷键</source>
        <extracomment>See and change the keys of every command</extracomment>
        <translation>See and change the keys of every command</translation>
    </message>
    <message>
        <source>快捷键</source>
        <extracomment>Keyboard Shortcuts</extracomment>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>大(&amp;L)</source>
        <extracomment>Large</extracomment>
        <translation>&amp;Large</translation>
    </message>
    <message>
        <source>同步预览用大字显示</source>
        <extracomment>Show the sync preview in large letters</extracomment>
        <translation>Show the sync preview in large letters</translation>
    </message>
    <message>
        <source>大</source>
        <extracomment>Large</extracomment>
        <translation>Large</translation>
    </message>
    <message>
        <source>中(&amp;M)</source>
        <extracomment>Medium</extracomment>
        <translation>&amp;Medium</translation>
    </message>
    <message>
        <source>同步预览用中等大小的字显示</source>
        <extracomment>Show the sync preview in medium-sized letters</extracomment>
        <translation>Show the sync preview in medium-sized letters</translation>
    </message>
    <message>
        <source>中</source>
        <extracomment>Medium</extracomment>
        <translation>Medium</translation>
    </message>
    <message>
        <source>小(&amp;S)</source>
        <extracomment>Small</extracomment>
        <translation>&amp;Small</translation>
    </message>
    <message>
        <source>同步预览用小字显示</source>
        <extracomment>Show the sync preview in small letters</extracomment>
        <translation>Show the sync preview in small letters</translation>
    </message>
    <message>
        <source>小</source>
        <extracomment>Small</extracomment>
        <translation>Small</translation>
    </message>
    <message>
        <source>同步预览是否显示，显示多大的字</source>
        <extracomment>Whether the sync preview shows, and how large its letters are</extracomment>
        <translation>Whether the sync preview shows, and how large its letters are</translation>
    </message>
    <message>
        <source>波形(&amp;W)</source>
        <extracomment>Waveform (menu item)</extracomment>
        <translation>&amp;Waveform</translation>
    </message>
    <message>
        <source>显示或隐藏歌曲的波形</source>
        <extracomment>Show or hide the song&apos;s waveform</extracomment>
        <translation>Show or hide the song&apos;s waveform</translation>
    </message>
    <message>
        <source>波形</source>
        <extracomment>Waveform</extracomment>
        <translation>Waveform</translation>
    </message>
</context>
<context>
    <name>CDialogPrompts</name>
    <message>
        <source>恢复</source>
        <extracomment>Restore</extracomment>
        <translation>Restore</translation>
    </message>
    <message>
        <source>放弃</source>
        <extracomment>Discard</extracomment>
        <translation>Discard</translation>
    </message>
    <message>
        <source>以后再说</source>
        <extracomment>Decide later</extracomment>
        <translation>Decide Later</translation>
    </message>
</context>
<context>
    <name>CFontSettingsDlg</name>
    <message>
        <source>字体设置</source>
        <translation>Font Settings</translation>
    </message>
    <message>
        <source>歌词字体演示</source>
        <translation>Lyrics font sample</translation>
    </message>
    <message>
        <source>设置...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>时间标记字体演示</source>
        <translation>Time tag font sample</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CGstMediaDevice</name>
    <message>
        <source>它要去读取别的文件或网址；这里只播放本机上的音频文件本身。</source>
        <translation>It wants to read other files or addresses; only the audio file itself, on this computer, is played here.</translation>
    </message>
    <message>
        <source>缺少：</source>
        <translation>Missing: </translation>
    </message>
    <message>
        <source>无法识别这个文件路径。</source>
        <translation>This file path cannot be understood.</translation>
    </message>
    <message>
        <source>等待了 %1 秒。</source>
        <translation>Waited %1 seconds.</translation>
    </message>
    <message>
        <source>没有打开的媒体文件。</source>
        <translation>No media file is open.</translation>
    </message>
    <message>
        <source>无法跳到这个位置。</source>
        <translation>Cannot move to this position.</translation>
    </message>
    <message>
        <source>播放速度必须大于零。</source>
        <translation>The playback speed must be more than zero.</translation>
    </message>
    <message>
        <source>无法改变播放速度。</source>
        <translation>Cannot change the playback speed.</translation>
    </message>
</context>
<context>
    <name>CHeaderBar</name>
    <message>
        <source>演唱者</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>编辑人</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
</context>
<context>
    <name>CLyricsFileWriter</name>
    <message>
        <source>这不是普通文件（可能是管道、设备或套接字），不能把歌词保存到这里。</source>
        <translation>This is not a regular file (perhaps a pipe, a device or a socket); lyrics cannot be saved here.</translation>
    </message>
    <message>
        <source>文件是只读的。</source>
        <translation>The file is read-only.</translation>
    </message>
    <message>
        <source>这是一个符号链接，它指向的文件不存在。</source>
        <translation>This is a symbolic link to a file that does not exist.</translation>
    </message>
    <message>
        <source>写入之前要先在文件旁边做一份完整的备份“%1”，但没有做成：%2</source>
        <translation>Before writing, a whole copy “%1” has to go beside the file, but it could not be made: %2</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Mirelo歌词编辑器</source>
        <translation>Mirelo Lyrics Editor</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>这一栏不能输入“]”或换行。</source>
        <translation>This field cannot hold “]” or a line break.</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>音频：%1</source>
        <translation>Audio: %1</translation>
    </message>
    <message>
        <source>使用技巧</source>
        <translation>Usage Tips</translation>
    </message>
    <message>
        <source>找不到使用技巧的说明文件“%1”。</source>
        <translation>The usage tips file “%1” cannot be found.</translation>
    </message>
    <message>
        <source>无法读取使用技巧的说明文件“%1”：
%2</source>
        <translation>Cannot read the usage tips file “%1”:
%2</translation>
    </message>
    <message>
        <source>新的界面语言将在下次启动本程序时生效。</source>
        <translation>The new interface language takes effect the next time the program starts.</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <extracomment>The usage tips in the interface&apos;s language: the English ones are Readme_en.txt.</extracomment>
        <translation>Readme_en.txt</translation>
    </message>
    <message>
        <source>正在打开音频文件“%1”……</source>
        <translation>Opening the audio file “%1”…</translation>
    </message>
</context>
<context>
    <name>CMediaAnalyser</name>
    <message>
        <source>GStreamer 无法启动。</source>
        <translation>GStreamer cannot start.</translation>
    </message>
    <message>
        <source>GStreamer 缺少解码所需的组件。</source>
        <translation>GStreamer lacks a part it needs for decoding.</translation>
    </message>
    <message>
        <source>无法打开这个文件来解码。</source>
        <translation>This file cannot be opened for decoding.</translation>
    </message>
    <message>
        <source>这个文件要读取本地文件以外的内容，已拒绝。</source>
        <translation>This file wants to read more than local files; it was refused.</translation>
    </message>
    <message>
        <source>这个文件里没有可以解码的声音。</source>
        <translation>This file holds no sound that can be decoded.</translation>
    </message>
</context>
<context>
    <name>CMediaFileError</name>
    <message>
        <source>找不到文件%1。</source>
        <translation>The file %1 cannot be found.</translation>
    </message>
    <message>
        <source>%1不是普通文件，不能作为音频打开。</source>
        <translation>%1 is not a regular file and cannot be opened as audio.</translation>
    </message>
    <message>
        <source>无法读取文件%1。</source>
        <translation>Cannot read the file %1.</translation>
    </message>
    <message>
        <source>%1不是音频文件。</source>
        <translation>%1 is not an audio file.</translation>
    </message>
    <message>
        <source>无法播放%1：缺少解码这种格式所需的 GStreamer 插件。</source>
        <translation>Cannot play %1: the GStreamer plug-in that decodes this format is missing.</translation>
    </message>
    <message>
        <source>%1里没有声音，无法播放。</source>
        <translation>%1 holds no sound and cannot be played.</translation>
    </message>
    <message>
        <source>%1在限定的时间内没有准备好，无法播放。</source>
        <translation>%1 was not ready in the time allowed and cannot be played.</translation>
    </message>
    <message>
        <source>无法播放%1。</source>
        <translation>Cannot play %1.</translation>
    </message>
</context>
<context>
    <name>CMenuBuilder</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>标签(&amp;L)</source>
        <translation>&amp;Tags</translation>
    </message>
    <message>
        <source>播放(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>播放速度(&amp;S)</source>
        <translation>Playback &amp;Speed</translation>
    </message>
</context>
<context>
    <name>CPlaybackController</name>
    <message>
        <source>出现未知错误！</source>
        <translation>An unknown error occurred!</translation>
    </message>
    <message>
        <source>没有可用的声音输出，正在无声播放。</source>
        <translation>No sound output is available; playing silently.</translation>
    </message>
</context>
<context>
    <name>CReactionCalibrationSession</name>
    <message>
        <source>无法建立临时文件夹：</source>
        <translation>Cannot make a temporary folder: </translation>
    </message>
    <message>
        <source>无法写入校准用的声音文件：</source>
        <translation>Cannot write the sound file for calibrating: </translation>
    </message>
</context>
<context>
    <name>CReactionOffsetDlg</name>
    <message>
        <source>校准(&amp;C)</source>
        <translation>&amp;Calibrate</translation>
    </message>
    <message>
        <source>使用</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>时间补偿</source>
        <translation>Reaction Offset</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>每次按键提前(&amp;O)：</source>
        <translation>Take &amp;off every press:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>出错了</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>出现未知错误！</source>
        <translation>An unknown error occurred!</translation>
    </message>
    <message>
        <source>声音输出报告的延迟：%1 毫秒（测量结果已包含）</source>
        <translation>Delay the sound output reports: %1 ms (included in the measurement)</translation>
    </message>
    <message>
        <source>声音输出没有报告延迟。</source>
        <translation>The sound output reports no delay.</translation>
    </message>
    <message>
        <source>有效的按键不足 %1 次（共按了 %2 次，忽略 %3 次），无法得出结果。请再试一次。</source>
        <translation>Fewer than %1 presses counted (%2 in all, %3 ignored), too few for a result. Please try again.</translation>
    </message>
    <message>
        <source>平均晚了 %1 毫秒，离散 %2 毫秒（有效按键 %3 次，忽略 %4 次）。</source>
        <translation>On average %1 ms late, spread %2 ms (%3 presses counted, %4 ignored).</translation>
    </message>
    <message>
        <source>空格键</source>
        <extracomment>Space or %1</extracomment>
        <translation>Space</translation>
    </message>
    <message>
        <source>空格键或 %1</source>
        <translation>Space or %1</translation>
    </message>
    <message>
        <source>按“校准”后会响起 %1 下节拍声，请随每一下按%2。</source>
        <extracomment>Press &quot;Calibrate&quot; and %1 clicks sound; press %2 with each one.</extracomment>
        <translation>After you press “Calibrate”, %1 beats sound; press %2 with each one.</translation>
    </message>
    <message>
        <source>请随每一下节拍声按%1……</source>
        <extracomment>Press %1 with each click...</extracomment>
        <translation>Press %1 with every beat...</translation>
    </message>
</context>
<context>
    <name>CReactionOffsetSetting</name>
    <message>
        <source>补偿 %1 毫秒</source>
        <translation>Offset %1 ms</translation>
    </message>
</context>
<context>
    <name>CRecoveryStore</name>
    <message>
        <source>无法创建文件夹“%1”。</source>
        <extracomment>Cannot create the folder &quot;%1&quot;.</extracomment>
        <translation>Cannot create the folder “%1”.</translation>
    </message>
    <message>
        <source>无法锁定文件“%1”。</source>
        <extracomment>Cannot lock the file &quot;%1&quot;.</extracomment>
        <translation>Cannot lock the file “%1”.</translation>
    </message>
    <message>
        <source>无法把“%1”移到“%2”。</source>
        <extracomment>Cannot move &quot;%1&quot; to &quot;%2&quot;.</extracomment>
        <translation>Cannot move “%1” to “%2”.</translation>
    </message>
</context>
<context>
    <name>CShortcutsDlg</name>
    <message>
        <source>快捷键</source>
        <extracomment>Keyboard Shortcuts
----------
Shortcut</extracomment>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>命令</source>
        <extracomment>Command</extracomment>
        <translation>Command</translation>
    </message>
    <message>
        <source>备用快捷键</source>
        <extracomment>Alternate</extracomment>
        <translation>Alternate</translation>
    </message>
    <message>
        <source>默认</source>
        <extracomment>Default</extracomment>
        <translation>Default</translation>
    </message>
    <message>
        <source>改给这个命令</source>
        <extracomment>Take It Over</extracomment>
        <translation>Take It Over</translation>
    </message>
    <message>
        <source>另选一个键</source>
        <extracomment>Keep Looking</extracomment>
        <translation>Choose Another Key</translation>
    </message>
    <message>
        <source>全部恢复默认</source>
        <extracomment>Reset All</extracomment>
        <translation>Reset All</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>“%1”用来输入文字，不能作为快捷键。</source>
        <extracomment>&quot;%1&quot; types text in the lyrics and cannot be a shortcut.</extracomment>
        <translation>“%1” types text and cannot be a shortcut.</translation>
    </message>
    <message>
        <source>“%1”已是“%2”的快捷键。</source>
        <extracomment>&quot;%1&quot; is already the shortcut of &quot;%2&quot;.</extracomment>
        <translation>“%1” is already the shortcut of “%2”.</translation>
    </message>
</context>
<context>
    <name>CStatusIndicators</name>
    <message>
        <source>大写</source>
        <translation>CAP</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>SCRL</translation>
    </message>
</context>
<context>
    <name>CSyncPreview</name>
    <message>
        <source>同步预览</source>
        <translation>Sync Preview</translation>
    </message>
</context>
<context>
    <name>CTagCommands</name>
    <message>
        <source>歌曲还在分析中，找到起音以后才能对齐。</source>
        <extracomment>The song is still being analysed; tags can snap once its onsets are found.</extracomment>
        <translation>The song is still being analysed; tags can snap once its onsets are found.</translation>
    </message>
    <message>
        <source>这首歌没能解码，没有可以对齐的起音。</source>
        <extracomment>The song could not be decoded, so it has no onsets to snap to.</extracomment>
        <translation>The song could not be decoded, so there are no onsets to snap to.</translation>
    </message>
    <message>
        <source>没有可以对齐的起音：请先打开歌曲文件。</source>
        <extracomment>No onsets to snap to: open the song first.</extracomment>
        <translation>No onsets to snap to: open the song first.</translation>
    </message>
    <message>
        <source>对齐到起音：%1 个时间标签移到了起音上，%2 个留在原处。</source>
        <extracomment>Snap to onsets: %1 tags moved onto an onset, %2 stayed where they were.</extracomment>
        <translation>Snap to onsets: %1 time tags moved onto an onset, %2 stayed where they were.</translation>
    </message>
</context>
<context>
    <name>CTextViewerDlg</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>不是普通文件。</source>
        <translation>Not a regular file.</translation>
    </message>
    <message>
        <source>文件太大，不像是说明文字。</source>
        <translation>The file is too large to be a text of tips.</translation>
    </message>
</context>
<context>
    <name>CVersettaApp</name>
    <message>
        <source>上次与这份歌词一起使用的音频文件“%1”已不存在。</source>
        <translation>The audio file last used with these lyrics, “%1”, no longer exists.</translation>
    </message>
    <message>
        <source>已打开上次与这份歌词一起使用的音频文件“%1”。</source>
        <translation>Opened the audio file last used with these lyrics, “%1”.</translation>
    </message>
    <message>
        <source>自动保存没有开启：%1</source>
        <extracomment>Autosave is off: %1</extracomment>
        <translation>Autosave is off: %1</translation>
    </message>
</context>
<context>
    <name>CVersettaDoc</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>是否保存对“%1”的修改？</source>
        <translation>Save the changes to “%1”?</translation>
    </message>
    <message>
        <source>文件有 %1 个字符，超过了 %2 个字符的上限，不像是歌词文件。</source>
        <translation>The file has %1 characters, more than the limit of %2; it does not look like a lyrics file.</translation>
    </message>
    <message>
        <source>歌词文件 (*.lrc *.kok);;文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Lyrics files (*.lrc *.kok);;Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>普通歌词文件(*.lrc)</source>
        <translation>Line lyrics files (*.lrc)</translation>
    </message>
    <message>
        <source>精确歌词文件(*.kok)</source>
        <translation>Precise lyrics files (*.kok)</translation>
    </message>
    <message>
        <source>无法读取歌词文件“%1”：
%2</source>
        <translation>Cannot read the lyrics file “%1”:
%2</translation>
    </message>
    <message>
        <source>歌词文件的名字“%1”不是 UTF-8 编码，不能按这个名字保存。
为了不写到别的文件里，保存时会询问新的文件名。</source>
        <translation>The name of the lyrics file “%1” is not UTF-8 and cannot be saved under this name.
So that no other file is written, saving will ask for a new file name.</translation>
    </message>
    <message>
        <source>歌词文件“%1”含有空字符（NUL），从第 %2 个字节起的内容没有读入。
为了不覆盖原文件，保存时会询问新的文件名。</source>
        <translation>The lyrics file “%1” holds a null character (NUL); everything from byte %2 on was not read.
So that the original file is not overwritten, saving will ask for a new file name.</translation>
    </message>
    <message>
        <source>歌词文件“%1”含有不是 %2 编码的字节，它们显示为替换符号。
为了不覆盖原文件，保存时会询问新的文件名。</source>
        <translation>The lyrics file “%1” holds bytes that are not %2; they show as replacement marks.
So that the original file is not overwritten, saving will ask for a new file name.</translation>
    </message>
    <message>
        <source>歌词文件“%1”含有不是 %2 编码的字节，它们显示为方框。
这些字节保存时按原样写回。</source>
        <translation>The lyrics file “%1” holds bytes that are not %2; they show as boxes.
Saving writes these bytes back as they were.</translation>
    </message>
    <message>
        <source>找不到歌词文件“%1”，已将它从最近使用的文件列表中删除。</source>
        <translation>The lyrics file “%1” cannot be found; it has been taken off the list of recent files.</translation>
    </message>
    <message>
        <source>文件“%1”只写入了一部分；原来的内容完整地保存在备份“%2”中。</source>
        <translation>Only part of the file “%1” was written; its former contents are kept whole in the copy “%2”.</translation>
    </message>
    <message>
        <source>原来的文件“%1”保持原样，没有改动。</source>
        <translation>The original file “%1” is as it was, unchanged.</translation>
    </message>
    <message>
        <source>没有写入任何文件。</source>
        <translation>No file was written.</translation>
    </message>
    <message>
        <source>无法保存歌词文件“%1”：
%2

%3
编辑器中的内容仍然保留。</source>
        <translation>Cannot save the lyrics file “%1”:
%2

%3
The text in the editor is kept.</translation>
    </message>
    <message>
        <source>GBK 编码容纳不了歌词中的这些字符：%1
按 GBK 保存会丢失它们。是否改用 UTF-8 编码保存？
选“否”或“取消”则不保存。</source>
        <translation>GBK cannot hold these characters of the lyrics: %1
Saving as GBK would lose them. Save as UTF-8 instead?
“No” or “Cancel” saves nothing.</translation>
    </message>
    <message>
        <source>增强型 LRC (*.lrc)</source>
        <extracomment>Enhanced LRC (*.lrc)</extracomment>
        <translation>Enhanced LRC (*.lrc)</translation>
    </message>
    <message>
        <source>SRT 字幕 (*.srt)</source>
        <extracomment>SRT subtitles (*.srt)</extracomment>
        <translation>SRT subtitles (*.srt)</translation>
    </message>
    <message>
        <source>ASS 卡拉OK字幕 (*.ass)</source>
        <extracomment>ASS karaoke subtitles (*.ass)</extracomment>
        <translation>ASS karaoke subtitles (*.ass)</translation>
    </message>
    <message>
        <source>歌词中没有带时间标签的行，没有可以导出的字幕。</source>
        <translation>No line of the lyrics has a time tag: there are no subtitles to export.</translation>
    </message>
    <message>
        <source>无法导出字幕文件“%1”：
%2

%3</source>
        <translation>Cannot export the subtitle file “%1”:
%2

%3</translation>
    </message>
</context>
<context>
    <name>CVersettaView</name>
    <message>
        <source>正在检查音频文件“%1”……</source>
        <translation>Examining the audio file “%1”...</translation>
    </message>
    <message>
        <source>没有打开音频文件“%1”。</source>
        <translation>The audio file “%1” was not opened.</translation>
    </message>
    <message>
        <source>没有打开音频文件“%1”。

%2

正在编辑的歌词不受影响。</source>
        <translation>The audio file “%1” was not opened.

%2

The lyrics being edited are not affected.</translation>
    </message>
    <message>
        <source>音频文件“%1”已检查。</source>
        <translation>The audio file “%1” has been examined.</translation>
    </message>
    <message>
        <source>出错了</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>CWaveformStrip</name>
    <message>
        <source>波形</source>
        <extracomment>Waveform</extracomment>
        <translation>Waveform</translation>
    </message>
    <message>
        <source>无法读出波形：%1</source>
        <extracomment>The waveform could not be read: %1</extracomment>
        <translation>The waveform could not be read: %1</translation>
    </message>
    <message>
        <source>正在读取波形…</source>
        <extracomment>Reading the waveform…</extracomment>
        <translation>Reading the waveform…</translation>
    </message>
    <message>
        <source>正在读取波形… %1%</source>
        <extracomment>Reading the waveform… %1%</extracomment>
        <translation>Reading the waveform… %1%</translation>
    </message>
    <message>
        <source>没有音频</source>
        <extracomment>No audio</extracomment>
        <translation>No audio</translation>
    </message>
</context>
<context>
    <name>FileErrorText</name>
    <message>
        <source>磁盘已满，没有剩余空间。</source>
        <translation>The disk is full; no space is left.</translation>
    </message>
    <message>
        <source>磁盘配额已用完。</source>
        <translation>The disk quota is used up.</translation>
    </message>
    <message>
        <source>没有访问权限。</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>文件系统是只读的。</source>
        <translation>The file system is read-only.</translation>
    </message>
    <message>
        <source>文件或文件夹不存在。</source>
        <translation>The file or folder does not exist.</translation>
    </message>
    <message>
        <source>路径中有一部分不是文件夹。</source>
        <translation>A part of the path is not a folder.</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是文件。</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <source>符号链接太多，可能是一个指向自己的循环链接。</source>
        <translation>Too many symbolic links; perhaps a link that leads back to itself.</translation>
    </message>
    <message>
        <source>文件名太长。</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>文件超过了系统允许的大小。</source>
        <translation>The file is larger than the system allows.</translation>
    </message>
    <message>
        <source>读写磁盘时出错（输入/输出错误）。</source>
        <translation>The disk failed to read or write (input/output error).</translation>
    </message>
    <message>
        <source>同时打开的文件太多。</source>
        <translation>Too many files are open at once.</translation>
    </message>
    <message>
        <source>文件正被占用。</source>
        <translation>The file is busy.</translation>
    </message>
    <message>
        <source>原因不明。</source>
        <translation>The reason is unknown.</translation>
    </message>
</context>
<context>
    <name>PromptFileName</name>
    <message>
        <source>“%1”已经存在。
要替换它吗？</source>
        <translation>“%1” already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>ReadLyricsBytes</name>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>文件超过 %1，不像是歌词文件。</source>
        <translation>The file is larger than %1; it does not look like a lyrics file.</translation>
    </message>
    <message>
        <source>这不是普通文件（可能是管道、设备或套接字），不能当作歌词文件读取。</source>
        <translation>This is not a regular file (perhaps a pipe, a device or a socket); it cannot be read as a lyrics file.</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是歌词文件。</source>
        <translation>This is a folder, not a lyrics file.</translation>
    </message>
</context>
</TS>
