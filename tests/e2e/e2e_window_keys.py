#!/usr/bin/env python3
"""Drives the real editor with xdotool where only X11 shows the behaviour: the prompts of menu
items reached with the arrow keys, the window's keys while a header field has the focus, the
focus after a menu closed with Esc, and where a message box at start-up stands. Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_window_keys.py PATH/TO/versetta

The message pane is read from the file named by VERSETTA_MESSAGE_LOG, where the program writes
every text the pane shows.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def xdotool(env, *args, timeout=10):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True, timeout=timeout).stdout


def find_window(env, name, timeout=20):
    """The id of the first visible window whose title matches `name`, waiting for it."""
    try:
        return xdotool(env, "search", "--sync", "--onlyvisible", "--name", name,
                       timeout=timeout).split()[0]
    except subprocess.TimeoutExpired:
        return None


def visible_windows(env, name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                            capture_output=True, text=True, timeout=10)
    return result.stdout.split()


def geometry(env, window):
    values = {}
    for line in xdotool(env, "getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def wait_until(condition, timeout=5.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


class Editor:
    """One run of the program in the X server of this script."""

    def __init__(self, program, args, work, config="config"):
        self.log = os.path.join(work, "messages.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.env = dict(os.environ, VERSETTA_AUDIO_SINK="fakesink sync=true",
                        XDG_CONFIG_HOME=os.path.join(work, config),
                        XDG_DATA_HOME=os.path.join(work, config + "-data"), XDG_RUNTIME_DIR=work,
                        VERSETTA_MESSAGE_LOG=self.log)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.process = subprocess.Popen([program, *args], env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.window = find_window(self.env, "Mirelo")
        if self.window is None:
            self.process.kill()
            raise RuntimeError("the editor's window did not show")

    def focus(self, window=None):
        xdotool(self.env, "windowfocus", "--sync", window or self.window)
        time.sleep(0.3)

    def key(self, name):
        xdotool(self.env, "key", name)

    def message(self):
        """The text the message pane shows now, as far as the log tells."""
        try:
            with open(self.log, "rb") as f:
                lines = f.read().decode("utf-8").split("\n")[:-1]
        except FileNotFoundError:
            return None
        return lines[-1] if lines else None

    def messages(self):
        try:
            with open(self.log, "rb") as f:
                return f.read().decode("utf-8").split("\n")[:-1]
        except FileNotFoundError:
            return []

    def expect_logged(self, expected, after):
        if not wait_until(lambda: expected in self.messages()):
            raise AssertionError(f"after {after} the status bar never showed {expected!r}; "
                                 f"it showed {self.messages()[-5:]!r}")

    def title(self):
        return xdotool(self.env, "getwindowname", self.window).strip()

    def expect_title(self, expected, after):
        if not wait_until(lambda: self.title() == expected):
            raise AssertionError(f"after {after} the title is {self.title()!r}, "
                                 f"expected {expected!r}")

    def expect_message(self, expected, after):
        if not wait_until(lambda: self.message() == expected):
            raise AssertionError(f"after {after} the status bar shows {self.message()!r}, "
                                 f"expected {expected!r}")

    def screenshot(self):
        """The window's pixels as rows of (r, g, b) bytes, with its place on the screen."""
        x, y, width, height = geometry(self.env, self.window)
        raw = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                              "-depth", "8", "rgb:-"], env=self.env, check=True,
                             capture_output=True, timeout=30).stdout
        rows = [raw[i * width * 3:(i + 1) * width * 3] for i in range(height)]
        return x, y, width, height, rows

    def header_field_centre(self):
        """Where the first header field (演唱者) is: the top left of the white boxes under the
        lyrics. The lyrics themselves are one white area across the whole window."""
        x0, y0, width, height, rows = self.screenshot()
        boxes = {}
        for row in range(height * 2 // 3, height):
            pixels = rows[row]
            start = None
            for column in range(width + 1):
                white = column < width and pixels[column * 3:column * 3 + 3] == b"\xff\xff\xff"
                if white and start is None:
                    start = column
                elif not white and start is not None:
                    if 40 <= column - start <= width // 2:
                        boxes.setdefault((start, column), []).append(row)
                    start = None
        # A field is a run of adjacent rows with the same white span; the fields of the two
        # rows of the bar stand above each other with the same spans.
        fields = []
        for (start, end), found in boxes.items():
            runs = [[found[0]]]
            for row in found[1:]:
                if row == runs[-1][-1] + 1:
                    runs[-1].append(row)
                else:
                    runs.append([row])
            fields += [(run[0], start, end, run) for run in runs if len(run) >= 8]
        if not fields:
            raise AssertionError("no header field found in the window")
        top = min(f[0] for f in fields)
        first_row = [f for f in fields if f[0] - top < 8]
        _, start, end, rows_of_field = min(first_row, key=lambda f: f[1])
        return x0 + (start + end) // 2, y0 + rows_of_field[len(rows_of_field) // 2]

    def quit(self):
        # File > Exit through the menu's mnemonics; nothing is left unsaved.
        self.focus()
        self.key("alt+f")
        time.sleep(0.3)
        self.key("x")
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise RuntimeError("the editor did not quit")
        if self.process.returncode != 0:
            output = self.process.stdout.read().decode(errors="replace")
            raise AssertionError(f"the editor ended with {self.process.returncode}:\n"
                                 f"{output[-3000:]}")


def menu_prompts(program, work):
    lyrics = os.path.join(work, "menus.lrc")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\n")
    editor = Editor(program, ["-l", lyrics], work)
    editor.focus()
    steps = [
        ("alt+f", "建立歌词文件"),
        ("Down", "打开歌词文件"),
        ("Down", "打开音频文件"),
        ("Up", "打开歌词文件"),
        ("Escape", "就绪"),
        ("Escape", "就绪"),
        ("alt+l", "为每个字添加时间标记"),
        ("Down", "添加时间标签"),
        ("Down", "删除时间标签"),
        ("Down", ""),  # 删除所有时间标签 has no prompt
        ("Down", "将所有时间标签推迟0.5秒"),
        ("Escape", "就绪"),
        ("Escape", "就绪"),
    ]
    done = []
    for key, expected in steps:
        editor.key(key)
        done.append(key)
        editor.expect_message(expected, " ".join(done))
    editor.quit()
    print("menu prompts: every highlighted item showed its prompt")


def ctrl_u_in_a_header_field(program, work):
    lyrics = os.path.join(work, "field.lrc")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\n")
    editor = Editor(program, ["-l", lyrics], work)
    editor.focus()
    x, y = editor.header_field_centre()
    xdotool(editor.env, "mousemove", str(x), str(y), "click", "1")
    time.sleep(0.3)
    xdotool(editor.env, "type", "--delay", "50", "Keep")
    time.sleep(0.3)
    editor.key("ctrl+u")
    dialog = find_window(editor.env, "^(打开|Open)$", timeout=10)
    if dialog is None:
        editor.process.kill()
        raise AssertionError("Ctrl+U in a header field did not open the audio file dialog")
    editor.focus(dialog)
    editor.key("Escape")
    if not wait_until(lambda: not visible_windows(editor.env, "^(打开|Open)$")):
        editor.process.kill()
        raise AssertionError("the audio file dialog did not close")
    editor.focus()
    editor.key("ctrl+s")
    time.sleep(0.5)
    editor.quit()
    with open(lyrics, "rb") as f:
        saved = f.read()
    if not saved.startswith(b"[ar:Keep]\r\n"):
        raise AssertionError(f"the artist typed before Ctrl+U is lost: {saved!r}")
    print("Ctrl+U in a header field: the dialog opened and the field kept its text")


def caret_corner(editor):
    """The pixels of the lyrics' top left corner, where the caret stands at the start: the
    first rows of the window that are white across most of its width."""
    _, _, width, height, rows = editor.screenshot()
    white = b"\xff\xff\xff"
    for top in range(height):
        pixels = rows[top]
        if sum(pixels[c * 3:c * 3 + 3] == white for c in range(width)) > width * 4 // 5:
            return b"".join(r[:40 * 3] for r in rows[top:top + 24])
    raise AssertionError("no lyrics area found in the window")


def caret_blinks(editor):
    """Whether the corner changes over two blink periods: only a caret that shows blinks."""
    seen = set()
    for _ in range(12):
        seen.add(caret_corner(editor))
        time.sleep(0.2)
    return len(seen) > 1


def focus_after_a_menu(program, work):
    lyrics = os.path.join(work, "focus.lrc")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\n")
    editor = Editor(program, ["-l", lyrics], work)
    editor.focus()
    if not caret_blinks(editor):
        raise AssertionError("the editor shows no caret at start-up")
    x, y, _, _ = geometry(editor.env, editor.window)
    # The first menu title, 文件, at the window's top left.
    for opened, keys in (("mouse", []), ("mouse, then Right to the next menu", ["Right"])):
        xdotool(editor.env, "mousemove", str(x + 20), str(y + 9), "click", "1")
        editor.expect_message("", f"a click on 文件 ({opened})")
        for key in keys:
            editor.key(key)
            time.sleep(0.3)
        editor.key("Escape")
        editor.expect_message("就绪", f"Esc in the menu opened with the {opened}")
        time.sleep(0.3)
        if not caret_blinks(editor):
            raise AssertionError(f"after Esc in the menu opened with the {opened} the editor "
                                 "shows no caret")
    # Keys go to the lyrics again; from the keyboard the menu still walks back to its bar.
    xdotool(editor.env, "type", "--delay", "50", "Q")
    for key in ("alt+f", "Escape", "Escape"):
        editor.key(key)
        time.sleep(0.3)
    xdotool(editor.env, "type", "--delay", "50", "R")
    time.sleep(0.3)
    editor.key("ctrl+s")
    time.sleep(0.5)
    editor.quit()
    with open(lyrics, "rb") as f:
        saved = f.read()
    if not saved.endswith(b"\r\n\r\nQRone\r\n"):
        raise AssertionError(f"keys after closing a menu did not reach the lyrics: {saved!r}")
    print("focus after a menu: Esc gave the editor its focus and caret back")


def file_menu_access_keys(program, work):
    """U opens the audio dialog and A the Save As dialog; once they shared A, which only moved
    the highlight."""
    lyrics = os.path.join(work, "keys.lrc")
    song = os.path.join(work, "keys.wav")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\n")
    with open(song, "wb") as f:
        f.write(b"RIFF\x24\0\0\0WAVEfmt ")
    editor = Editor(program, ["-l", lyrics], work)
    editor.focus()
    editor.key("alt+f")
    time.sleep(0.3)
    editor.key("u")
    dialog = find_window(editor.env, "^(打开|Open)$", timeout=10)
    if dialog is None:
        editor.process.kill()
        raise AssertionError("File > U did not open a file dialog")
    editor.focus(dialog)
    # The file name field has the focus: the path typed there is the audio file chosen.
    xdotool(editor.env, "type", "--delay", "20", song)
    editor.key("Return")
    editor.expect_logged("音频：keys.wav", "File > U and a song's path")
    editor.focus()
    editor.key("alt+f")
    time.sleep(0.3)
    editor.key("a")
    dialog = find_window(editor.env, "^(另存为|Save As)$", timeout=10)
    if dialog is None:
        editor.process.kill()
        raise AssertionError("File > A did not open the Save As dialog")
    editor.focus(dialog)
    editor.key("Escape")
    wait_until(lambda: not visible_windows(editor.env, "^(另存为|Save As)$"))
    editor.quit()
    print("File menu: U chose the audio file and A opened Save As")


def unsaved_mark_in_the_title(program, work):
    lyrics = os.path.join(work, "mark.lrc")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\n")
    editor = Editor(program, ["-l", lyrics], work)
    editor.focus()
    editor.expect_title("mark.lrc - Mirelo歌词编辑器", "start-up")
    editor.key("End")
    xdotool(editor.env, "type", "--delay", "50", "x")
    editor.expect_title("*mark.lrc - Mirelo歌词编辑器", "typing")
    editor.key("ctrl+s")
    editor.expect_title("mark.lrc - Mirelo歌词编辑器", "Ctrl+S")
    editor.quit()
    print("title: * while there are unsaved changes, none after the save")


def window_kept_across_starts(program, work):
    """The first start fits the screen; the next one opens where the last one closed."""
    config = "config-geometry"
    editor = Editor(program, [], work, config)
    editor.focus()
    _, _, width, height = geometry(editor.env, editor.window)
    # Two thirds of the 1280 x 800 screen, never lower than 560.
    if abs(width - 853) > 2 or abs(height - 560) > 2:
        editor.process.kill()
        raise AssertionError(f"the first start opened at {width}x{height}, expected 853x560")
    xdotool(editor.env, "windowsize", "--sync", editor.window, "700", "450")
    xdotool(editor.env, "windowmove", "--sync", editor.window, "120", "90")
    time.sleep(0.5)
    before = geometry(editor.env, editor.window)
    editor.quit()
    editor = Editor(program, [], work, config)
    after = geometry(editor.env, editor.window)
    editor.quit()
    if after != before:
        raise AssertionError(f"the window closed at {before} and opened again at {after}")
    print(f"window: first start {width}x{height}, kept at {after} across starts")


def audio_remembered_per_lyrics_file(program, work):
    config = "config-audio"
    lyrics = os.path.join(work, "paired.lrc")
    song = os.path.join(work, "paired.wav")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\n")
    with open(song, "wb") as f:
        f.write(b"RIFF\x24\0\0\0WAVEfmt ")
    editor = Editor(program, ["-m", song, "-l", lyrics], work, config)
    editor.quit()
    editor = Editor(program, [lyrics], work, config)
    editor.expect_logged("已打开上次与这份歌词一起使用的音频文件“paired.wav”。",
                         "opening the lyrics again")
    editor.expect_logged("音频：paired.wav", "opening the lyrics again")
    editor.quit()
    print("audio: the lyrics file's song opened with it at the next start")


def startup_box_in_the_middle(program, work):
    missing = os.path.join(work, "no such folder", "a.lrc")
    editor = Editor(program, ["-l", missing], work)
    box = find_window(editor.env, "^Versetta$")
    if box is None:
        editor.process.kill()
        raise AssertionError("no message box for a lyrics file that cannot be read")
    bx, by, bw, bh = geometry(editor.env, box)
    wx, wy, ww, wh = geometry(editor.env, editor.window)
    dx = (bx + bw / 2) - (wx + ww / 2)
    dy = (by + bh / 2) - (wy + wh / 2)
    editor.focus(box)
    editor.key("Return")
    wait_until(lambda: not visible_windows(editor.env, "^Versetta$"))
    editor.quit()
    if abs(dx) > 2 or abs(dy) > 2:
        raise AssertionError(f"the start-up message box is {dx:+.0f}, {dy:+.0f} pixels off the "
                             f"middle of the window")
    print("start-up message box: in the middle of the window")


def main():
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this under xvfb-run", file=sys.stderr)
        return 1
    for tool in ("xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"missing {tool}: run scripts/bootstrap", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        menu_prompts(program, work)
        ctrl_u_in_a_header_field(program, work)
        focus_after_a_menu(program, work)
        file_menu_access_keys(program, work)
        unsaved_mark_in_the_title(program, work)
        window_kept_across_starts(program, work)
        audio_remembered_per_lyrics_file(program, work)
        startup_box_in_the_middle(program, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
