#!/usr/bin/env python3
"""Drives the real editor with xdotool: plays a generated WAV, presses F1 at measured moments,
saves and quits, then checks the saved lyrics file. Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_tagging.py PATH/TO/versetta
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

tolerance_ms = 150
TAG = re.compile(rb"\[(\d\d):(\d\d)\.(\d\d)\]")


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs)


def make_wav(path, seconds):
    run("gst-launch-1.0", "-q", "audiotestsrc", f"num-buffers={seconds * 100}",
        "samplesperbuffer=441", "!", "audio/x-raw,rate=44100,channels=1", "!", "wavenc", "!",
        "filesink", f"location={path}")


def tag_ms(match):
    minutes, seconds, hundredths = (int(g) for g in match.groups())
    return (minutes * 60 + seconds) * 1000 + hundredths * 10


class Editor:
    """One run of the program in its own X server."""

    def __init__(self, program, args, env):
        self.env = env
        self.process = subprocess.Popen([program, *args], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "Mirelo"],
            env=env, check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=env, check=True,
                       timeout=10)
        time.sleep(0.5)
        if "-m" in args:
            self.wait_for_examination()

    def wait_for_examination(self, seconds=30):
        """The audio file of -m is examined by the probe before F4 can play it."""
        log = self.env.get("VERSETTA_MESSAGE_LOG")
        deadline = time.monotonic() + seconds
        while log and time.monotonic() < deadline:
            try:
                with open(log, "rb") as f:
                    text = f.read().decode("utf-8", "replace")
            except FileNotFoundError:
                text = ""
            if "已检查。" in text or "没有打开音频文件" in text:
                return
            time.sleep(0.05)

    def key(self, name):
        """Presses a key; gives the moment it was sent."""
        sent = time.monotonic()
        subprocess.run(["xdotool", "key", name], env=self.env, check=True, timeout=10)
        return sent

    def quit(self):
        # File > Exit through the menu's mnemonics; the document was just saved, so nothing
        # is asked.
        self.key("alt+f")
        time.sleep(0.3)
        self.key("x")
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise RuntimeError("the editor did not quit")
        return self.process.returncode


HEADER = b"[ar:]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n"


def editor_env(work):
    """The editor's environment: silent real-time playback, settings and runtime in `work`."""
    env = dict(os.environ, VERSETTA_AUDIO_SINK="fakesink sync=true",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_RUNTIME_DIR=work,
               VERSETTA_MESSAGE_LOG=os.path.join(work, "messages.log"))
    env.pop("QT_QPA_PLATFORM", None)
    return env


def save_quit_and_read(editor, lyrics, label):
    """Ctrl+S and File > Exit; gives the saved file's body below its empty header block."""
    editor.key("ctrl+s")
    time.sleep(0.5)
    code = editor.quit()
    if code != 0:
        output = editor.process.stdout.read().decode(errors="replace")
        raise AssertionError(f"{label}: the editor ended with {code}:\n{output[-3000:]}")
    with open(lyrics, "rb") as f:
        saved = f.read()
    if not saved.startswith(HEADER):
        raise AssertionError(f"{label}: no header block in {saved!r}")
    return saved[len(HEADER):]


def check_tags(saved, expected_ms, label):
    values = [tag_ms(m) for m in TAG.finditer(saved)]
    if len(values) != len(expected_ms):
        raise AssertionError(f"{label}: {len(values)} tags in {saved!r}, expected {len(expected_ms)}")
    for i, (got, want) in enumerate(zip(values, expected_ms)):
        if abs(got - want) > tolerance_ms:
            raise AssertionError(f"{label}: tag {i + 1} is {got} ms, expected {want:.0f} ms "
                                 f"within {tolerance_ms} ms")
    print(f"{label}: tags {values} ms, expected {[round(x) for x in expected_ms]} ms")


def scenario(program, work, name, body, presses, gap, check_layout):
    wav = os.path.join(work, "tone.wav")
    make_wav(wav, 12)
    lyrics = os.path.join(work, name)
    with open(lyrics, "wb") as f:
        f.write(body)
    editor = Editor(program, ["-m", wav, "-l", lyrics], editor_env(work))
    started = editor.key("F4")
    expected = []
    for _ in range(presses):
        time.sleep(gap)
        expected.append((editor.key("F1") - started) * 1000)
    saved_body = save_quit_and_read(editor, lyrics, name)
    check_tags(saved_body, expected, name)
    check_layout(TAG.sub(b"<T>", saved_body))


def late_presses(program, work):
    """F1 pressed while the window is busy: just before every other press the whole text of a
    long song is selected, deleted and brought back with Ctrl+Z, which keeps the window at work
    for a good while, so that F1 waits. The tag is the moment of the press, as for a press
    handled at once. The presses come through XTEST, whose moments are known to a fraction of a
    millisecond, and all at one phase of the tags' hundredths, so that the rounding down to them
    is the same for every press."""
    import xtest_keys

    wav = os.path.join(work, "tone.wav")
    make_wav(wav, 12)
    lyrics = os.path.join(work, "late.lrc")
    with open(lyrics, "wb") as f:
        f.write(b"".join(b"line %d of a long song, la la la la la la la la\r\n" % i
                         for i in range(50_000)))
    editor = Editor(program, ["-m", wav, "-l", lyrics], editor_env(work))
    keyboard = xtest_keys.Keyboard()
    try:
        started = keyboard.tap("F4")
        presses, busy = [], []
        for i in range(6):
            moment = started + 1.0 + 1.4 * i
            busy.append(i % 2 == 1)
            xtest_keys.wait_until(moment - 0.06)
            if busy[-1]:
                keyboard.down("Control_L")
                keyboard.tap("a")
                keyboard.up("Control_L")
                keyboard.tap("Delete")
                keyboard.down("Control_L")
                keyboard.tap("z")
                keyboard.up("Control_L")
            xtest_keys.wait_until(moment)
            presses.append((keyboard.tap("F1") - started) * 1000)
    finally:
        keyboard.close()
    time.sleep(2.0)
    saved = save_quit_and_read(editor, lyrics, "late.lrc")
    # Where each tag went does not matter here, only when: the presses are far apart.
    tags = sorted(tag_ms(m) for m in TAG.finditer(saved))
    if len(tags) != len(presses):
        raise AssertionError(f"late.lrc: {len(tags)} tags, expected {len(presses)}")
    leads = [tag - press for tag, press in zip(tags, presses)]
    at_once = statistics.median(lead for lead, late in zip(leads, busy) if not late)
    late = [lead - at_once for lead, late in zip(leads, busy) if late]
    # One hundredth is the tags' step.
    if max(abs(x) for x in late) > 12:
        raise AssertionError(f"late.lrc: presses the busy window handled late are {late} ms from "
                             f"those handled at once (tags {tags} ms for presses {presses})")
    print(f"late.lrc: presses the busy window handled late are tagged {late} ms from those "
          "handled at once")


def main():
    global tolerance_ms
    program = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2:
        tolerance_ms = int(sys.argv[2])
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this under xvfb-run", file=sys.stderr)
        return 1
    for tool in ("xdotool", "gst-launch-1.0"):
        if shutil.which(tool) is None:
            print(f"missing {tool}: run scripts/bootstrap", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory() as work:
        def per_line(layout):
            assert layout == b"<T>one\r\n<T>two\r\n<T>three\r\n", layout

        scenario(program, work, "lines.lrc", b"one\r\ntwo\r\nthree\r\n", 3, 1.0, per_line)

        # 你好，世界 in GBK
        chinese = b"\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7"

        def precise(layout):
            want = (b"<T>Hello <T>big <T>world<T>\r\n"
                    b"<T>\xC4\xE3<T>\xBA\xC3<T>\xA3\xAC\xCA\xC0<T>\xBD\xE7<T>\r\n")
            assert layout == want, layout

        scenario(program, work, "words.kok", b"Hello big world\r\n" + chinese + b"\r\n", 9, 0.4,
                 precise)
        late_presses(program, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
