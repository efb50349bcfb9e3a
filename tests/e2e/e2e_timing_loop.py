#!/usr/bin/env python3
"""The timing loop from the keyboard in the real program: F4, half speed with Shift+F8 twice, F1
twice, F9 takes the second tag back, Up and Alt+Right move the first tag a tenth later, Ctrl+S.
The saved file must hold the first tag only, at the stream position of its press plus 0.1 s.

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_timing_loop.py PATH/TO/versetta [TOLERANCE_MS]
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_tagging import TAG, Editor, editor_env, make_wav, save_quit_and_read, tag_ms  # noqa: E402


def main():
    tolerance_ms = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this under xvfb-run", file=sys.stderr)
        return 1
    for tool in ("xdotool", "gst-launch-1.0"):
        if shutil.which(tool) is None:
            print(f"missing {tool}: run scripts/bootstrap", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "tone.wav")
        make_wav(wav, 12)
        lyrics = os.path.join(work, "lines.lrc")
        with open(lyrics, "wb") as f:
            f.write(b"one\r\ntwo\r\nthree\r\n")
        editor = Editor(program, ["-m", wav, "-l", lyrics], editor_env(work))

        started = editor.key("F4")
        slower = editor.key("shift+F8")
        slowest = editor.key("shift+F8")

        def stream_ms(moment):
            # 1.0 until the first Shift+F8, 0.75 until the second, 0.5 from then on.
            return ((slower - started) + (slowest - slower) * 0.75 + (moment - slowest) * 0.5) * 1000

        presses = []
        for wall in (2.0, 4.0):
            time.sleep(max(0.0, started + wall - time.monotonic()))
            presses.append(stream_ms(editor.key("F1")))
        time.sleep(0.3)
        editor.key("F9")
        time.sleep(0.2)
        editor.key("Up")
        editor.key("alt+Right")
        time.sleep(0.2)
        body = save_quit_and_read(editor, lyrics, "timing loop")
        layout = TAG.sub(b"<T>", body)
        if layout != b"<T>one\r\ntwo\r\nthree\r\n":
            raise AssertionError(f"the second tag was not taken back: {body!r}")
        got = tag_ms(TAG.search(body))
        want = presses[0] + 100
        print(f"presses at stream {[round(p) for p in presses]} ms; saved tag {got} ms, "
              f"expected {want:.0f} ms within {tolerance_ms} ms")
        if abs(presses[0] - 1000) > 250 or abs(presses[1] - 2000) > 250:
            raise AssertionError("the presses did not fall near 1 s and 2 s of the song")
        if abs(got - want) > tolerance_ms:
            raise AssertionError(f"the first tag is {got} ms, expected {want:.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
