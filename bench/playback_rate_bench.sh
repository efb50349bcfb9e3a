#!/usr/bin/env bash
# CPU time of playing a 30 s MP3 at 0.5 and 1.0 times with the editor's playback (controller,
# 10 ms poll, GStreamer device with scaletempo) against playbin with scaletempo at the same
# rate and nothing else (gst-launch-1.0 at 1.0; at 0.5, which gst-launch-1.0 cannot seek to,
# bench/gst_rate_reference), in the same run.
#   bench/playback_rate_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail

build_dir=${1:-build}
rounds=${2:-2}
driver="$build_dir/bench/playback_bench"
reference="$build_dir/bench/gst_rate_reference"
for tool in "$driver" "$reference"; do
  if [ ! -x "$tool" ]; then
    echo "playback_rate_bench: $tool not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tone="audiotestsrc num-buffers=300 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2"
gst-launch-1.0 -q $tone ! audioconvert ! lamemp3enc ! xingmux ! filesink location="$work/30s.mp3"
path="$work/30s.mp3"

export VERSETTA_AUDIO_SINK="fakesink sync=true"
export QT_QPA_PLATFORM=offscreen

# user + system seconds of one command
cpu_of() {
  /usr/bin/time -f "%U %S %e" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  awk '{ printf "%.2f", $1 + $2 }' "$work/time"
}
wall_of() { awk '{ printf "%.1f", $3 }' "$work/time"; }

for rate in 0.5 1.0; do
  ours_total=0
  theirs_total=0
  for round in $(seq "$rounds"); do
    if [ "$rate" = 1.0 ]; then
      theirs=$(cpu_of gst-launch-1.0 -q playbin uri="file://$path" audio-filter=scaletempo \
        audio-sink="fakesink sync=true")
    else
      theirs=$(cpu_of "$reference" "file://$path" "$rate")
    fi
    theirs_wall=$(wall_of)
    ours=$(cpu_of "$driver" "$path" "$rate")
    ours_wall=$(wall_of)
    echo "x$rate round $round: versetta ${ours} s CPU (${ours_wall} s wall)," \
      "playbin+scaletempo ${theirs} s CPU (${theirs_wall} s wall)"
    ours_total=$(awk -v a="$ours_total" -v b="$ours" 'BEGIN { print a + b }')
    theirs_total=$(awk -v a="$theirs_total" -v b="$theirs" 'BEGIN { print a + b }')
  done
  awk -v r="$rate" -v o="$ours_total" -v t="$theirs_total" -v n="$rounds" 'BEGIN {
    printf "x%s: mean CPU versetta %.2f s, playbin+scaletempo %.2f s, ratio %.2f\n",
      r, o / n, t / n, (t > 0) ? o / t : 0
  }'
done
