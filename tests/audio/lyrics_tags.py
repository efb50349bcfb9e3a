#!/usr/bin/python3
"""The lyrics of an audio file through mutagen, a reader of its own beside TagLib.

lyrics_tags.py read FILE          prints {"text": ..., "timed": [[ms, text], ...]} as JSON
lyrics_tags.py write FILE JSON    puts the lyrics the JSON names into FILE, for fixtures:
    {"text": ..., "timed": [[ms, text], ...], "encoding": 0|1|3, "key": "LYRICS"}
"""
import json
import sys

import mutagen
from mutagen.apev2 import APEv2
from mutagen.id3 import ID3, SYLT, USLT, ID3NoHeaderError


def kind(path):
    audio = mutagen.File(path)
    if audio is None:
        raise SystemExit("mutagen does not know " + path)
    return audio, type(audio).__name__


def read(path):
    audio, name = kind(path)
    out = {"text": "", "timed": []}
    tags = audio.tags
    if tags is None:
        return out
    if name in ("MP3", "WAVE"):
        texts = tags.getall("USLT")
        if texts:
            out["text"] = texts[0].text
        timed = [f for f in tags.getall("SYLT") if f.format == 2]
        if timed:
            out["timed"] = [[ms, text] for text, ms in timed[0].text]
    elif name == "MP4":
        out["text"] = tags.get("\xa9lyr", [""])[0]
    elif name in ("WavPack", "MonkeysAudio", "Musepack"):
        for key in tags.keys():
            if key.lower() == "lyrics":
                out["text"] = str(tags[key])
    else:
        for key in ("lyrics", "unsyncedlyrics"):
            if tags.get(key):
                out["text"] = tags[key][0]
                break
    return out


def write(path, lyrics):
    audio, name = kind(path)
    text = lyrics.get("text", "")
    if name == "MP3":
        try:
            tags = ID3(path)
        except ID3NoHeaderError:
            tags = ID3()
        encoding = lyrics.get("encoding", 3)
        if text:
            tags.add(USLT(encoding=encoding, lang="eng", desc="", text=text))
        if lyrics.get("timed"):
            tags.add(SYLT(encoding=encoding, lang="eng", format=2, type=1, desc="",
                          text=[(t, ms) for ms, t in lyrics["timed"]]))
        tags.save(path, v2_version=4 if encoding == 3 else 3)
    elif name == "MP4":
        if audio.tags is None:
            audio.add_tags()
        audio.tags["\xa9lyr"] = [text]
        audio.save()
    elif name == "WavPack":
        tags = APEv2()
        tags["Lyrics"] = text
        tags.save(path)
    else:
        audio[lyrics.get("key", "LYRICS")] = [text]
        audio.save()


if __name__ == "__main__":
    if sys.argv[1] == "read":
        json.dump(read(sys.argv[2]), sys.stdout, ensure_ascii=False)
    else:
        write(sys.argv[2], json.loads(sys.argv[3]))
