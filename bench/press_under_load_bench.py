#!/usr/bin/env python3
"""How far from the moment of each F1 press its tag lands while every core is busy. The real
editor plays a song under Xvfb into a fake sink that keeps real time; F1 comes through XTEST at
known moments, all at one phase of the tags' hundredths. The first presses come on an idle
machine and give the reference (where the song's start lies against the F4 press); then one
or more busy processes per core run while the rest come, so the window handles each press whenever the
scheduler lets it. WORKERS_PER_CORE (3 unless set) says how many busy
processes per core. Prints, per editor, how far the loaded presses' tags are from the reference.

    bench/press_under_load_bench.py PROGRAM [OTHER_PROGRAM...]

Under xvfb-run when no DISPLAY is set. Further programs (an older build, say) are measured the
same way in the same run."""
import multiprocessing
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import e2e_tagging  # noqa: E402
import xtest_keys  # noqa: E402

# Busy processes per core: with one each, the scheduler still runs a window that wakes for a key
# almost at once; with more, each waits its turn behind them.
WORKERS_PER_CORE = int(os.environ.get("WORKERS_PER_CORE", "3"))
IDLE_PRESSES = 6
LOADED_PRESSES = 24
GAP_S = 0.5
LINES = 100_000
# Letters typed just before each loaded press, so that the window is busy with them.
TYPED = "abc"  # a whole number of hundredths: every press at the same phase of them


def spin(stop):
    while not stop.is_set():
        pass


def measure(program, work):
    wav = os.path.join(work, "tone.wav")
    e2e_tagging.make_wav(wav, int(2 + (IDLE_PRESSES + LOADED_PRESSES) * GAP_S + 3))
    lyrics = os.path.join(work, "load.lrc")
    with open(lyrics, "wb") as f:
        # Long enough that each typed letter costs the window some work, as it does a user
        # tagging a long song with the preview shown.
        f.write(b"".join(b"line %d of the song, sung\r\n" % i for i in range(LINES)))
    editor = e2e_tagging.Editor(program, ["-m", wav, "-l", lyrics], e2e_tagging.editor_env(work))
    keyboard = xtest_keys.Keyboard()
    stop = multiprocessing.Event()
    workers = []
    presses = []
    try:
        # 查看 › 同步预览
        editor.key("alt+v")
        time.sleep(0.3)
        editor.key("y")
        time.sleep(0.5)
        started = keyboard.tap("F4")
        for i in range(IDLE_PRESSES + LOADED_PRESSES):
            if i == IDLE_PRESSES:
                workers = [multiprocessing.Process(target=spin, args=(stop,))
                           for _ in range(WORKERS_PER_CORE * (os.cpu_count() or 1))]
                for worker in workers:
                    worker.start()
            moment = started + 1.0 + GAP_S * i
            if i >= IDLE_PRESSES:
                xtest_keys.wait_until(moment - 0.03)
                for letter in TYPED:
                    keyboard.tap(letter)
            xtest_keys.wait_until(moment)
            presses.append((keyboard.tap("F1") - started) * 1000)
    finally:
        stop.set()
        for worker in workers:
            worker.join()
        keyboard.close()
    time.sleep(0.5)
    saved = e2e_tagging.save_quit_and_read(editor, lyrics, os.path.basename(program))
    tags = [e2e_tagging.tag_ms(m) for m in e2e_tagging.TAG.finditer(saved)]
    if len(tags) != len(presses):
        raise RuntimeError(f"{len(tags)} tags for {len(presses)} presses")
    leads = [tag - press for tag, press in zip(tags, presses)]
    reference = statistics.median(leads[:IDLE_PRESSES])
    return [lead - reference for lead in leads[IDLE_PRESSES:]]


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", sys.executable,
                               *sys.argv])
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    print(f"{LOADED_PRESSES} presses with {WORKERS_PER_CORE * (os.cpu_count() or 1)} busy "
          f"processes on {os.cpu_count()} cores, tag less press, "
          f"against {IDLE_PRESSES} presses on the idle machine (tags step by 10 ms)")
    for program in sys.argv[1:]:
        with tempfile.TemporaryDirectory() as work:
            late = measure(os.path.abspath(program), work)
        print(f"{program}: mean {statistics.mean(late):+.1f} ms, "
              f"median {statistics.median(late):+.1f} ms, "
              f"min {min(late):+.1f} ms, max {max(late):+.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
