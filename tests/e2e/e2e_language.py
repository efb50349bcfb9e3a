#!/usr/bin/env python3
"""Starts the real program under an English and a Chinese locale, chooses another language
from the keyboard (View > Language), and starts it again: the window's title and the message
pane speak the locale's language until the choice, which the program says takes effect at the
next start, and the next start speaks the language chosen. Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_language.py PATH/TO/versetta [SCREENSHOT]

With SCREENSHOT, the English window with its View > Language menu open is saved there.
"""
import os
import subprocess
import sys
import tempfile
import time


def xdotool(env, *args, timeout=10):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True, timeout=timeout).stdout


def windows(env, name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                            capture_output=True, text=True, timeout=10)
    return result.stdout.split()


def wait_until(condition, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


class Editor:
    def __init__(self, program, work, lang):
        self.log = os.path.join(work, "messages.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.env = dict(os.environ, LANG=lang, VERSETTA_AUDIO_SINK="fakesink sync=true",
                        XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=work,
                        XDG_DATA_HOME=os.path.join(work, "data"),
                        VERSETTA_MESSAGE_LOG=self.log)
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)
        self.process = subprocess.Popen([program], env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        if not wait_until(lambda: windows(self.env, "Mirelo")):
            ended = self.process.poll()
            self.process.kill()
            output = self.process.communicate(timeout=20)[0].decode("utf-8", "replace")
            raise AssertionError(f"no window under LANG={lang} (the program "
                                 f"{'ended with ' + str(ended) if ended is not None else 'runs'}"
                                 f"): {output}")
        self.window = windows(self.env, "Mirelo")[0]

    def title(self, window=None):
        return xdotool(self.env, "getwindowname", window or self.window).strip()

    def messages(self):
        with open(self.log, encoding="utf-8") as log:
            return log.read()

    def expect_prompt(self, expected):
        """The File menu opened from the keyboard: the message pane shows its first item's
        prompt."""
        self.keys("alt+f")
        shown = wait_until(lambda: os.path.exists(self.log) and expected in self.messages(), 5)
        self.keys("Escape", "Escape")
        if not shown:
            messages = self.messages() if os.path.exists(self.log) else ""
            raise AssertionError(f"the message pane shows {messages!r}, not {expected!r}")
        print(f"prompt: {expected!r}")

    def keys(self, *names):
        xdotool(self.env, "windowfocus", "--sync", self.window)
        time.sleep(0.3)
        for name in names:
            xdotool(self.env, "key", name)
            time.sleep(0.3)

    def close(self):
        self.process.kill()
        self.process.wait(timeout=20)


def expect(what, actual, expected):
    if actual != expected:
        raise AssertionError(f"{what}: {actual!r}, expected {expected!r}")
    print(f"{what}: {actual!r}")


def main():
    program = sys.argv[1]
    screenshot = sys.argv[2] if len(sys.argv) > 2 else None
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    english_title = "Untitled - Mirelo Lyrics Editor"
    chinese_title = "无标题 - Mirelo歌词编辑器"
    with tempfile.TemporaryDirectory() as work:
        editor = Editor(program, work, "en_US.UTF-8")
        try:
            expect("English locale, title", editor.title(), english_title)
            editor.expect_prompt("Start a new lyrics file")
            # View > Language > 中文: the first item of the submenu.
            editor.keys("alt+v", "l")
            if screenshot:
                subprocess.run(["import", "-window", "root", screenshot], env=editor.env,
                               check=True, timeout=30)
            before = set(windows(editor.env, "Mirelo"))
            editor.keys("Return")
            if not wait_until(lambda: set(windows(editor.env, "Mirelo")) - before, 10):
                raise AssertionError("choosing a language told nothing")
            box = (set(windows(editor.env, "Mirelo")) - before).pop()
            expect("the box about the next start", editor.title(box), "Mirelo Lyrics Editor")
            expect("the running window, after the choice", editor.title(), english_title)
        finally:
            editor.close()

        editor = Editor(program, work, "en_US.UTF-8")
        try:
            expect("English locale, Chinese chosen, title", editor.title(), chinese_title)
            editor.expect_prompt("建立歌词文件")
        finally:
            editor.close()

        # A fresh user on a Chinese system.
        os.rename(os.path.join(work, "config"), os.path.join(work, "config.english"))
        editor = Editor(program, work, "zh_CN.UTF-8")
        try:
            expect("Chinese locale, title", editor.title(), chinese_title)
        finally:
            editor.close()


if __name__ == "__main__":
    main()
