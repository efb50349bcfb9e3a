#!/usr/bin/env python3
"""Autosave and recovery in the real program: text typed into a UTF-16 precise lyrics file is
autosaved within a second (the interval comes from the settings), the program is killed with
SIGKILL, the next start offers the copy, restores it unsaved, and Ctrl+S writes it to the file
it belongs to in its own encoding; then the copy is gone. Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_autosave.py PATH/TO/versetta [SCREENSHOT-FOLDER]
"""
import glob
import os
import signal
import stat
import subprocess
import sys
import tempfile
import time

TYPED = "autosaved words"


def xdotool(env, *args, timeout=10):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          timeout=timeout).stdout.decode("utf-8", "replace")


def find_window(env, name, timeout=20):
    try:
        return xdotool(env, "search", "--sync", "--onlyvisible", "--name", name,
                       timeout=timeout).split()[0]
    except subprocess.TimeoutExpired:
        return None


def wait_for(what, condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"gave up waiting for {what}")


def start(program, args, env):
    return subprocess.Popen([program, *args], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)


def ended(process):
    if process.poll() is None:
        return ""
    return f" (the program ended with {process.returncode}: " \
           f"{process.stdout.read().decode(errors='replace')[-2000:]})"


def screenshot(env, folder, name):
    if folder:
        subprocess.run(["import", "-window", "root", os.path.join(folder, name)], env=env,
                       check=True, timeout=30)


def main():
    program = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else ""
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    with tempfile.TemporaryDirectory() as work:
        config = os.path.join(work, "config", "Versetta")
        os.makedirs(config)
        with open(os.path.join(config, "Versetta.conf"), "w") as file:
            file.write("[Autosave]\nIntervalSeconds=1\n")
        recovery = os.path.join(work, "data", "Versetta", "Versetta", "recovery")
        lyrics = os.path.join(work, "song.kok")
        original = "[ar:歌手]\r\n[ti:歌名]\r\n[00:01.00]第[00:01.50]一行\r\n"
        with open(lyrics, "wb") as file:
            file.write(b"\xff\xfe" + original.encode("utf-16-le"))
        env = dict(os.environ, VERSETTA_AUDIO_SINK="fakesink sync=true",
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"), XDG_RUNTIME_DIR=work)
        env.pop("QT_QPA_PLATFORM", None)

        first = start(program, ["-l", lyrics], env)
        second = None
        try:
            window = find_window(env, r"song\.kok - Mirelo")
            if window is None:
                raise AssertionError("the lyrics file was not read" + ended(first))
            xdotool(env, "windowfocus", "--sync", window)
            time.sleep(0.3)
            xdotool(env, "key", "ctrl+End")
            xdotool(env, "type", "--delay", "20", TYPED)
            copies = wait_for("an autosave", lambda: glob.glob(os.path.join(recovery,
                                                                             "*.recovery")))
            # Whole once it is there: it is renamed into place.
            with open(copies[0], "rb") as file:
                if TYPED.encode() not in file.read():
                    raise AssertionError("the autosave does not hold the typed text")
            if stat.S_IMODE(os.stat(recovery).st_mode) != 0o700 or \
                    stat.S_IMODE(os.stat(copies[0]).st_mode) != 0o600:
                raise AssertionError("the recovery folder or file is readable by others")
            with open(lyrics, "rb") as file:
                if file.read() != b"\xff\xfe" + original.encode("utf-16-le"):
                    raise AssertionError("the autosave touched the user's file")
            first.send_signal(signal.SIGKILL)
            first.wait(timeout=20)

            second = start(program, [], env)
            box = find_window(env, "^Versetta$")
            if box is None:
                raise AssertionError("the next start offered nothing" + ended(second))
            screenshot(env, shots, "autosave_offer.png")
            xdotool(env, "windowfocus", "--sync", box)
            time.sleep(0.3)
            # Restore is the default button.
            xdotool(env, "key", "Return")
            window = find_window(env, r"song\.kok - Mirelo")
            title = wait_for("the restored, unsaved title",
                             lambda: (lambda t: t if t.startswith("*song.kok") else None)(
                                 xdotool(env, "getwindowname", window).strip()))
            print(f"restored: {title!r}")
            time.sleep(0.5)
            screenshot(env, shots, "autosave_restored.png")
            # The restored text is this program's to keep now: the old copy went, its own came.
            copies = wait_for("the new program's own copy",
                              lambda: glob.glob(os.path.join(recovery, "*.recovery")))
            if len(copies) != 1:
                raise AssertionError(f"expected one copy after the restore, found {copies}")

            xdotool(env, "windowfocus", "--sync", window)
            time.sleep(0.3)
            xdotool(env, "key", "ctrl+s")
            saved = wait_for("the save", lambda: (lambda b: b if TYPED.encode("utf-16-le") in b
                                                  else None)(open(lyrics, "rb").read()))
            if not saved.startswith(b"\xff\xfe"):
                raise AssertionError("the restored document was not saved as UTF-16LE")
            text = saved[2:].decode("utf-16-le")
            if not text.startswith("[ar:歌手]\r\n[ti:歌名]\r\n") or \
                    not text.endswith("[00:01.00]第[00:01.50]一行\r\n" + TYPED):
                raise AssertionError(f"the saved text is {text!r}")
            wait_for("the title without the unsaved mark",
                     lambda: xdotool(env, "getwindowname", window).startswith("song.kok"))
            wait_for("the copy to go after the save",
                     lambda: not glob.glob(os.path.join(recovery, "*.recovery")))
            print("typed text autosaved, killed, restored unsaved, saved as UTF-16LE; "
                  "the copy went with the save")
        finally:
            for process in (first, second):
                if process is not None and process.poll() is None:
                    process.kill()
                if process is not None:
                    process.wait(timeout=20)


if __name__ == "__main__":
    main()
