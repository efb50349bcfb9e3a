#!/usr/bin/env python3
"""Starts the real program with file names that are not UTF-8 on its command line and checks
that it reads the lyrics file they name: the window then carries the file's name. Needs an X
display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_command_line.py PATH/TO/versetta
"""
import os
import subprocess
import sys
import tempfile
import time


def window_title(env):
    found = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "Mirelo"],
        env=env, check=True, capture_output=True, timeout=30).stdout.split()
    name = subprocess.run(["xdotool", "getwindowname", found[0]], env=env, check=True,
                          capture_output=True, timeout=10).stdout
    return name.decode("utf-8", "replace").strip()


def main():
    program = sys.argv[1]
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    with tempfile.TemporaryDirectory() as work:
        folder = os.fsencode(work)
        # 歌词 in GBK and a byte 0xFF, as names come from other systems.
        lyrics = folder + b"/\xb8\xe8\xb4\xca\xff.lrc"
        with open(lyrics, "wb") as file:
            file.write(b"[00:01.00]line\r\n")
        env = dict(os.environ, VERSETTA_AUDIO_SINK="fakesink sync=true",
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_RUNTIME_DIR=work)
        env.pop("QT_QPA_PLATFORM", None)
        process = subprocess.Popen([os.fsencode(program), lyrics], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            deadline = time.monotonic() + 20
            title = window_title(env)
            # The window shows first and is retitled once the file is read.
            while not title.endswith(".lrc - Mirelo歌词编辑器") and time.monotonic() < deadline:
                time.sleep(0.2)
                title = window_title(env)
            if not title.endswith(".lrc - Mirelo歌词编辑器"):
                raise AssertionError(f"the lyrics file was not read; the window is {title!r}")
            print(f"window: {title!r}")
        finally:
            process.kill()
            process.wait(timeout=20)


if __name__ == "__main__":
    main()
