#!/usr/bin/env python3
"""With a reaction offset of 200 ms in the settings, F1 two seconds into the song writes the
moment 200 ms earlier. Needs an X display; CTest runs it as

    xvfb-run -a -s "-screen 0 1280x800x24" e2e_reaction_offset.py PATH/TO/versetta [TOLERANCE_MS]
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_tagging  # noqa: E402

OFFSET_MS = 200


def main():
    program = os.path.abspath(sys.argv[1])
    tolerance_ms = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this under xvfb-run", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "tone.wav")
        e2e_tagging.make_wav(wav, 6)
        lyrics = os.path.join(work, "song.lrc")
        with open(lyrics, "wb") as f:
            f.write(b"one\r\ntwo\r\n")
        config = os.path.join(work, "config", "Versetta")
        os.makedirs(config)
        with open(os.path.join(config, "Versetta.conf"), "w") as f:
            f.write(f"[Tagging]\nReactionOffsetMs={OFFSET_MS}\n")
        editor = e2e_tagging.Editor(program, ["-m", wav, "-l", lyrics],
                                    e2e_tagging.editor_env(work))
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
