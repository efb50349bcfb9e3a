#!/usr/bin/env python3
"""Checks the English translation against the sources, as a translator would leave it:

    translation_file_test.py LUPDATE SOURCE_DIR

- lupdate, run over the sources the way `make translations` runs it, finds nothing new or
  gone: every text the program shows is in translations/versetta_en.ts;
- every text has a finished, non-empty English;
- the English keeps what the program fills in or reads back: the same %1..%n, the same key
  after a tab ("...\tCtrl+S"), and an access key (&) wherever the Chinese has one.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

LAYERS = ["text", "audio", "document", "ui", "app"]


def messages(path):
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message


def mnemonic(text):
    # "&&" is a plain ampersand.
    return re.search(r"&(?!&)\S", text.replace("&&", "")) is not None


def main():
    lupdate, source_dir = sys.argv[1], sys.argv[2]
    ts = os.path.join(source_dir, "translations", "versetta_en.ts")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "versetta_en.ts")
        shutil.copyfile(ts, copy)
        subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "-I", source_dir,
                        *[os.path.join(source_dir, layer) for layer in LAYERS], "-ts", copy],
                       check=True, capture_output=True)
        with open(ts, "rb") as kept, open(copy, "rb") as updated:
            if kept.read() != updated.read():
                new = [f"  {name}: {message.findtext('source')!r}"
                       for name, message in messages(copy)
                       if message.find("translation").get("type") == "unfinished"]
                failures.append("translations/versetta_en.ts is behind the sources; run "
                                "`make translations` and translate what it marks unfinished:\n"
                                + "\n".join(new))
    for name, message in messages(ts):
        source = message.findtext("source")
        translation = message.find("translation")
        english = translation.text or ""
        where = f"{name}: {source!r} -> {english!r}"
        if translation.get("type") in ("unfinished", "vanished", "obsolete") or not english:
            failures.append(f"not translated: {where}")
            continue
        if sorted(re.findall(r"%\d+", source)) != sorted(re.findall(r"%\d+", english)):
            failures.append(f"other placeholders: {where}")
        if "\t" in source and source.split("\t", 1)[1] != english.partition("\t")[2]:
            failures.append(f"another key after the tab: {where}")
        if mnemonic(source) and not mnemonic(english):
            failures.append(f"no access key: {where}")
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"{sum(1 for _ in messages(ts))} texts translated")


if __name__ == "__main__":
    main()
