#!/usr/bin/env python3
"""The reaction offset in the running program. First with 200 ms in the settings: F1 two seconds
into the song writes the moment 200 ms earlier. Then the calibration of 标签 › 时间补偿: a
scripted tapper presses Space 400 ms after each click (nearer the next click than its own), and
the offset it offers, taken with 使用 and 确定, is what F1 takes off next. Needs an X display;
CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_reaction_offset.py PATH/TO/versetta [TOLERANCE_MS]
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_tagging  # noqa: E402
import xtest_keys  # noqa: E402

OFFSET_MS = 200
TAPPER_DELAY_MS = 400
# The click track's clicks, as the program makes it.
CLICKS_MS = [1200 + 600 * i for i in range(8)]
# The track plays once it is opened, a moment after the key that starts it; the tapper times
# its presses from that key, so the offset measured against the clicks as played comes out less
# by as long as the opening took, which is what the tolerance allows for.


def settings_path(work):
    return os.path.join(work, "config", "Versetta", "Versetta.conf")


def tag_with_stored_offset(program, work, tolerance_ms):
    wav = os.path.join(work, "tone.wav")
    e2e_tagging.make_wav(wav, 6)
    lyrics = os.path.join(work, "song.lrc")
    with open(lyrics, "wb") as f:
        f.write(b"one\r\ntwo\r\n")
    os.makedirs(os.path.dirname(settings_path(work)), exist_ok=True)
    with open(settings_path(work), "w") as f:
        f.write(f"[Tagging]\nReactionOffsetMs={OFFSET_MS}\n")
    editor = e2e_tagging.Editor(program, ["-m", wav, "-l", lyrics], e2e_tagging.editor_env(work))
    started = editor.key("F4")
    time.sleep(2.0)
    pressed = (editor.key("F1") - started) * 1000
    saved = e2e_tagging.save_quit_and_read(editor, lyrics, "reaction offset")
    tags = [e2e_tagging.tag_ms(m) for m in e2e_tagging.TAG.finditer(saved)]
    if len(tags) != 1:
        raise AssertionError(f"{len(tags)} tags in {saved!r}, expected 1")
    want = pressed - OFFSET_MS
    if abs(tags[0] - want) > tolerance_ms:
        raise AssertionError(f"tag at {tags[0]} ms, expected {want:.0f} ms (F1 at "
                             f"{pressed:.0f} ms less {OFFSET_MS} ms) within {tolerance_ms} ms")
    print(f"F1 at {pressed:.0f} ms wrote {tags[0]} ms with an offset of {OFFSET_MS} ms")


def calibrate(program, work, opening_ms):
    os.remove(settings_path(work))
    env = e2e_tagging.editor_env(work)
    editor = e2e_tagging.Editor(program, [], env)
    keyboard = xtest_keys.Keyboard()
    try:
        # 标签 › 时间补偿...
        editor.key("alt+l")
        time.sleep(0.3)
        editor.key("o")
        dialog = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "时间补偿"],
                                env=env, check=True, capture_output=True, text=True,
                                timeout=10).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env, check=True,
                       timeout=10)
        time.sleep(0.3)
        # From the offset box to 校准, which a released Space clicks at once.
        keyboard.tap("Tab")
        time.sleep(0.2)
        keyboard.down("space")
        started = keyboard.up("space")
        # A second press for the fourth click is ignored. (Once the track has ended Space is
        # the dialog's again, so no press may come after it.)
        for delay in sorted([c + TAPPER_DELAY_MS for c in CLICKS_MS] + [CLICKS_MS[3] + 450]):
            xtest_keys.wait_until(started + delay / 1000)
            keyboard.tap("space")
        time.sleep(1.5)
        shot = os.path.join(work, "calibrated.png")
        subprocess.run(["import", "-window", "root", shot], env=env, check=True, timeout=20)
        # While the track played the focus moved on to 确定; back to 使用, then 确定.
        keyboard.down("Shift_L")
        keyboard.tap("Tab")
        keyboard.up("Shift_L")
        time.sleep(0.2)
        keyboard.tap("space")
        time.sleep(0.2)
        keyboard.tap("Return")
        time.sleep(0.3)
    finally:
        keyboard.close()
    subprocess.run(["xdotool", "windowfocus", "--sync", editor.window], env=env, check=True,
                   timeout=10)
    time.sleep(0.3)
    code = editor.quit()
    if code != 0:
        raise AssertionError(f"calibration: the editor ended with {code}")
    with open(settings_path(work)) as f:
        stored = re.search(r"ReactionOffsetMs=(-?\d+)", f.read())
    if stored is None:
        raise AssertionError("calibration: no offset was stored")
    offset = int(stored.group(1))
    if not TAPPER_DELAY_MS - opening_ms <= offset <= TAPPER_DELAY_MS + 15:
        raise AssertionError(f"calibration offered {offset} ms for a tapper {TAPPER_DELAY_MS} ms "
                             f"late, expected up to {opening_ms} ms less")
    print(f"calibration offered {offset} ms for a tapper {TAPPER_DELAY_MS} ms after each click")


def main():
    program = os.path.abspath(sys.argv[1])
    tolerance_ms = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this under xvfb-run", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as work:
        tag_with_stored_offset(program, work, tolerance_ms)
        calibrate(program, work, tolerance_ms)
    return 0


if __name__ == "__main__":
    sys.exit(main())
