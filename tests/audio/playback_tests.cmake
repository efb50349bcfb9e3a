# playback tests: see the playback work
