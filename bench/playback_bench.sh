#!/usr/bin/env bash
# CPU time of playing a 30 s file with the editor's playback (the controller, its 10 ms poll
# and the GStreamer device) against gst-launch-1.0 playing the same file, in the same run.
# Goal: at most 1.2 times the CPU of gst-launch-1.0. Also prints what one position query
# costs (median and maximum over every poll of the run).
#   bench/playback_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail

build_dir=${1:-build}
rounds=${2:-3}
driver="$build_dir/bench/playback_bench"
if [ ! -x "$driver" ]; then
  echo "playback_bench: $driver not built" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tone="audiotestsrc num-buffers=300 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2"
gst-launch-1.0 -q $tone ! audioconvert ! lamemp3enc ! xingmux ! filesink location="$work/30s.mp3"
gst-launch-1.0 -q $tone ! wavenc ! filesink location="$work/30s.wav"

export VERSETTA_AUDIO_SINK="fakesink sync=true"
export QT_QPA_PLATFORM=offscreen

# user + system seconds of one command
cpu_of() {
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  awk '{ printf "%.2f", $1 + $2 }' "$work/time"
}

floor=$(cpu_of "$driver" --poll-only 30)
echo "a bare 10 ms Qt timer for 30 s, doing nothing: ${floor} s"

for file in 30s.mp3 30s.wav; do
  path="$work/$file"
  ours_total=0
  theirs_total=0
  for round in $(seq "$rounds"); do
    theirs=$(cpu_of gst-launch-1.0 -q playbin uri="file://$path" audio-sink="fakesink sync=true")
    ours=$(cpu_of "$driver" "$path")
    latency=$(grep 'position query' "$work/out")
    echo "$file round $round: versetta ${ours} s, gst-launch ${theirs} s; $latency"
    ours_total=$(awk -v a="$ours_total" -v b="$ours" 'BEGIN { print a + b }')
    theirs_total=$(awk -v a="$theirs_total" -v b="$theirs" 'BEGIN { print a + b }')
  done
  awk -v f="$file" -v o="$ours_total" -v t="$theirs_total" -v n="$rounds" 'BEGIN {
    r = (t > 0) ? o / t : 0
    printf "%s: mean CPU versetta %.2f s, gst-launch %.2f s, ratio %.2f (goal <= 1.20) %s\n",
      f, o / n, t / n, r, (r <= 1.2 ? "ok" : "OVER")
  }'
done
