#!/usr/bin/env python3
"""Gives the real program a file that crashes GStreamer (deeply nested MP4 atoms, a bogus APE
footer), with `-m` at start-up and through Ctrl+U's open dialog with unsaved text: the probe
crashes on the file instead of the editor, a message box says so, and the editor saves the
typed text afterwards.
Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_hostile_audio.py PATH/TO/versetta
"""
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_tagging  # noqa: E402


def nested_mp4(depth=60000):
    return b"".join(struct.pack(">I", (depth - level) * 8) + b"moov" for level in range(depth))


def bogus_ape_mp3():
    frame = b"\xff\xfb\x90\x64".ljust(417, b"\0")
    return frame * 20 + b"APETAGEX" + struct.pack("<IIII", 2000, 0xFFFFFFF0, 1, 0) + bytes(8)


def wait_until(done, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if done():
            return True
        time.sleep(0.1)
    return done()


def shown(env, name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                           capture_output=True, timeout=10)
    return found.stdout.split() if found.returncode == 0 else []


def focus(editor, window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=editor.env, check=True,
                   timeout=10)
    time.sleep(0.3)


def type_text(editor, text):
    subprocess.run(["xdotool", "type", text], env=editor.env, check=True, timeout=30)


def scenario(program, work, name, content, way):
    """`way` is "-m" (the file on the command line) or "ctrl+u" (chosen in the open dialog
    with unsaved text in the editor)."""
    label = f"{name} by {way}"
    song = os.path.join(work, name)
    with open(song, "wb") as f:
        f.write(content)
    lyrics = os.path.join(work, "song.lrc")
    with open(lyrics, "wb") as f:
        f.write(e2e_tagging.HEADER + b"one\r\n")
    arguments = ["-m", song] if way == "-m" else []
    editor = e2e_tagging.Editor(program, arguments + ["-l", lyrics], e2e_tagging.editor_env(work))
    try:
        if way == "ctrl+u":
            editor.key("ctrl+End")
            type_text(editor, "two")
            editor.key("ctrl+u")
            dialogs = []
            if not wait_until(lambda: dialogs.append(shown(editor.env, "打开")) or dialogs[-1]):
                raise AssertionError(f"{label}: the open dialog did not show")
            focus(editor, dialogs[-1][0])
            type_text(editor, song)
            editor.key("Return")
        boxes = []
        if not wait_until(lambda: boxes.append(shown(editor.env, "出错了")) or boxes[-1]):
            raise AssertionError(f"{label}: no message box for the refused file")
        if editor.process.poll() is not None:
            raise AssertionError(f"{label}: the editor ended with {editor.process.returncode}")
        focus(editor, boxes[-1][0])
        editor.key("Return")
        if not wait_until(lambda: not shown(editor.env, "出错了"), 10):
            raise AssertionError(f"{label}: the message box did not close")
        focus(editor, editor.window)
        if way == "-m":
            editor.key("ctrl+End")
            type_text(editor, "two")
        saved = e2e_tagging.save_quit_and_read(editor, lyrics, label)
    finally:
        if editor.process.poll() is None:
            editor.process.kill()
            editor.process.wait(timeout=20)
    if saved != b"one\r\ntwo":
        raise AssertionError(f"{label}: saved {saved!r}, expected the typed text")
    print(f"{label}: refused with a message box; the editor went on and saved {saved!r}")


def main():
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    files = [("nested.mp4", nested_mp4()), ("nested.dat", nested_mp4()),
             ("bogus-ape.mp3", bogus_ape_mp3())]
    for way in ["-m", "ctrl+u"]:
        for name, content in files:
            with tempfile.TemporaryDirectory() as work:
                scenario(program, work, name, content, way)
    return 0


if __name__ == "__main__":
    sys.exit(main())
