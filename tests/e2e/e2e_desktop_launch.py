#!/usr/bin/env python3
"""Installs the program into a scratch prefix and starts it the way a file manager does, through
the installed desktop entry with one file: a lyrics file is read (the window carries its name)
and an audio file is chosen for playback (the status bar names it). Needs an X display; CTest
runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_desktop_launch.py BUILD_DIR APP_ID

where APP_ID names the desktop entry (APP_ID.desktop).
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time


def find_window(env):
    found = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "Mirelo"],
        env=env, check=True, capture_output=True, timeout=30).stdout.split()
    return found[0]


def window_title(env, window):
    name = subprocess.run(["xdotool", "getwindowname", window], env=env, check=True,
                          capture_output=True, timeout=10).stdout
    return name.decode("utf-8", "replace").strip()


def write_wav(path, seconds):
    rate = 8000
    frames = int(rate * seconds)
    data = b"\x00\x00" * frames
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as file:
        file.write(header + data)


def launch(entry, argument, env, until, what):
    """Starts the entry with `argument`, waits until `until(window)` holds, then ends it."""
    subprocess.run(["gio", "launch", entry, argument], env=env, check=True, timeout=30)
    window = find_window(env)
    pid = int(subprocess.run(["xdotool", "getwindowpid", window], env=env, check=True,
                             capture_output=True, timeout=10).stdout)
    try:
        deadline = time.monotonic() + 20
        while not until(window) and time.monotonic() < deadline:
            time.sleep(0.2)
        if not until(window):
            raise AssertionError(f"{what}; the window is {window_title(env, window)!r}")
        print(f"{what}: ok")
    finally:
        os.kill(pid, signal.SIGKILL)
        deadline = time.monotonic() + 20
        while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Mirelo"],
                             env=env, capture_output=True).returncode == 0:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not go")
            time.sleep(0.2)


def main():
    build_dir, app_id = sys.argv[1:3]
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                       capture_output=True, timeout=120)
        entry = os.path.join(prefix, "share", "applications", app_id + ".desktop")
        log = os.path.join(work, "messages.log")
        env = dict(os.environ, VERSETTA_AUDIO_SINK="fakesink sync=true",
                   VERSETTA_MESSAGE_LOG=log,
                   PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", ""),
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_RUNTIME_DIR=work)
        env.pop("QT_QPA_PLATFORM", None)

        # Spaces and Chinese in the names: %f hands the path over as one argument.
        lyrics = os.path.join(work, "我的 歌词.lrc")
        with open(lyrics, "wb") as file:
            file.write(b"[00:01.00]line\r\n")
        launch(entry, lyrics, env,
               lambda window: window_title(env, window) == "我的 歌词.lrc - Mirelo歌词编辑器",
               "the lyrics file given to the desktop entry is read")

        song = os.path.join(work, "一首 歌.wav")
        write_wav(song, 1.5)

        def song_named(window):
            if not os.path.exists(log):
                return False
            with open(log, encoding="utf-8") as file:
                return "音频：一首 歌.wav" in file.read().splitlines()

        launch(entry, song, env, song_named,
               "the audio file given to the desktop entry is chosen for playback")


if __name__ == "__main__":
    main()
