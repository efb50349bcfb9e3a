#!/usr/bin/env python3
"""Saves in the real program under a file-size limit (a shell's `ulimit -f`) smaller than the
lyrics file: the program must stay alive, say why in a message box and keep the old file whole.
Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_file_size_limit.py PATH/TO/versetta
"""
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

LIMIT = 64 * 1024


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


def visible(env, name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                            capture_output=True, text=True, timeout=10)
    return bool(result.stdout.split())


def size_limited():
    # As a shell with `ulimit -f` leaves it: the limit set, the signal at its default, which
    # ends a process that writes past the limit.
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))


def ended(process):
    if process.poll() is None:
        return None
    output = process.stdout.read().decode(errors="replace")
    code = process.returncode
    name = signal.Signals(-code).name if code < 0 else str(code)
    return f"the program ended ({name}):\n{output[-3000:]}"


def main():
    program = sys.argv[1]
    if not os.environ.get("DISPLAY"):
        raise SystemExit("needs an X display (run under xvfb-run)")
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "lyrics")
        os.mkdir(folder)
        lyrics = os.path.join(folder, "big.lrc")
        old = b"".join(b"[00:%02d.00]%s\r\n" % (i % 60, b"x" * 60) for i in range(2048))
        assert len(old) > 2 * LIMIT
        with open(lyrics, "wb") as file:
            file.write(old)
        env = dict(os.environ, VERSETTA_AUDIO_SINK="fakesink sync=true",
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_RUNTIME_DIR=work)
        env.pop("QT_QPA_PLATFORM", None)
        process = subprocess.Popen([program, "-l", lyrics], env=env, preexec_fn=size_limited,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            window = find_window(env, r"big\.lrc - Mirelo")
            if window is None:
                raise AssertionError(ended(process) or "the lyrics file was not read")
            xdotool(env, "windowfocus", "--sync", window)
            time.sleep(0.3)
            xdotool(env, "key", "ctrl+s")
            box = find_window(env, "^Versetta$", timeout=15)
            problem = ended(process)
            if problem:
                raise AssertionError(f"on Ctrl+S past the size limit {problem}")
            if box is None:
                raise AssertionError("the failed save showed no message box")
            with open(lyrics, "rb") as file:
                if file.read() != old:
                    raise AssertionError("the old lyrics file was not kept whole")
            left = sorted(os.listdir(folder))
            if left != ["big.lrc"]:
                raise AssertionError(f"the failed save left files behind: {left}")
            # The box closes and the program goes on.
            xdotool(env, "windowfocus", "--sync", box)
            time.sleep(0.3)
            xdotool(env, "key", "Return")
            deadline = time.monotonic() + 10
            while visible(env, "^Versetta$") and time.monotonic() < deadline:
                time.sleep(0.1)
            if visible(env, "^Versetta$"):
                raise AssertionError("the message box did not close")
            time.sleep(0.5)
            problem = ended(process)
            if problem:
                raise AssertionError(f"after the message box {problem}")
            print("a save past the file-size limit was refused with a message; "
                  "the program and the old file are intact")
        finally:
            if process.poll() is None:
                process.kill()
            process.wait(timeout=20)


if __name__ == "__main__":
    main()
