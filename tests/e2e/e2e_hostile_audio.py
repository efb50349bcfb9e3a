#!/usr/bin/env python3
"""Starts the real program with `-m` naming a file that crashes GStreamer (deeply nested MP4
atoms, a bogus APE footer) and with a lyrics file: the probe crashes on the file instead of the
editor, a message box says so, and the editor takes keys and saves the typed text afterwards.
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


def box_shown(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "出错了"], env=env,
                           capture_output=True, timeout=10)
    return found.returncode == 0 and found.stdout.split()


def scenario(program, work, name, content):
    song = os.path.join(work, name)
    with open(song, "wb") as f:
        f.write(content)
    lyrics = os.path.join(work, "song.lrc")
    with open(lyrics, "wb") as f:
        f.write(e2e_tagging.HEADER + b"one\r\n")
    editor = e2e_tagging.Editor(program, ["-m", song, "-l", lyrics], e2e_tagging.editor_env(work))
    try:
        boxes = []
        if not wait_until(lambda: boxes.append(box_shown(editor.env)) or boxes[-1]):
            raise AssertionError(f"{name}: no message box for the refused file")
        if editor.process.poll() is not None:
            raise AssertionError(f"{name}: the editor ended with {editor.process.returncode}")
        subprocess.run(["xdotool", "windowfocus", "--sync", boxes[-1][0]], env=editor.env,
                       check=True, timeout=10)
        editor.key("Return")
        if not wait_until(lambda: not box_shown(editor.env), 10):
            raise AssertionError(f"{name}: the message box did not close")
        subprocess.run(["xdotool", "windowfocus", "--sync", editor.window], env=editor.env,
                       check=True, timeout=10)
        time.sleep(0.3)
        editor.key("ctrl+End")
        subprocess.run(["xdotool", "type", "two"], env=editor.env, check=True, timeout=10)
        saved = e2e_tagging.save_quit_and_read(editor, lyrics, name)
    finally:
        if editor.process.poll() is None:
            editor.process.kill()
            editor.process.wait(timeout=20)
    if saved != b"one\r\ntwo":
        raise AssertionError(f"{name}: saved {saved!r}, expected the typed text")
    print(f"{name}: refused with a message box; the editor went on and saved {saved!r}")


def main():
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    for name, content in [("nested.mp4", nested_mp4()), ("nested.mp3", nested_mp4()),
                          ("bogus-ape.mp3", bogus_ape_mp3())]:
        with tempfile.TemporaryDirectory() as work:
            scenario(program, work, name, content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
