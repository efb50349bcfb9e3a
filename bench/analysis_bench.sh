#!/usr/bin/env bash
# Decode to peaks and onsets of a 4-minute and a 60-minute MP3, through the probe program until
# the window holds them (bench/analysis_bench), against
#   gst-launch-1.0 filesrc ! decodebin ! audioconvert ! fakesink sync=false
# on the same file, in the same run; and the probe's memory at its highest for each file
# against its own on a one-second file, which is the probe with GStreamer and the decoder
# loaded but nothing decoded to speak of.
#   bench/analysis_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail

build_dir=${1:-build}
rounds=${2:-3}
driver="$build_dir/bench/analysis_bench"
probe="$build_dir/app/versetta-probe"
for tool in "$driver" "$probe"; do
  if [ ! -x "$tool" ]; then
    echo "analysis_bench: $tool not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ticks: a sharp onset every second over silence, the whole way through.
make_mp3() {
  gst-launch-1.0 -q audiotestsrc wave=ticks samplesperbuffer=1024 num-buffers=$(($1 * 44100 / 1024)) \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! lamemp3enc bitrate=128 \
    ! filesink location="$2"
}
make_mp3 1 "$work/1s.mp3"
make_mp3 240 "$work/4min.mp3"
make_mp3 3600 "$work/60min.mp3"

seconds() { awk '{ printf "%.2f", $1 }' "$work/time"; }

baseline=$("$driver" "$probe" "$work/1s.mp3" | awk '{ print $8 }')
echo "probe on a 1 s MP3: ${baseline} kB at its highest"

for name in 4min 60min; do
  path="$work/$name.mp3"
  best_ours=""
  best_theirs=""
  for round in $(seq "$rounds"); do
    /usr/bin/time -f "%e" -o "$work/time" gst-launch-1.0 -q filesrc location="$path" ! decodebin \
      ! audioconvert ! fakesink sync=false
    theirs=$(seconds)
    line=$("$driver" "$probe" "$path")
    ours=$(echo "$line" | awk '{ printf "%.2f", $2 / 1000 }')
    echo "$name round $round: versetta ${ours} s, gst-launch-1.0 ${theirs} s ($line)"
    best_ours=$(awk -v a="$best_ours" -v b="$ours" 'BEGIN { print (a == "" || b < a) ? b : a }')
    best_theirs=$(awk -v a="$best_theirs" -v b="$theirs" 'BEGIN { print (a == "" || b < a) ? b : a }')
    probe_kb=$(echo "$line" | awk '{ print $8 }')
    window_kb=$(echo "$line" | awk '{ print $6 - $4 }')
  done
  awk -v n="$name" -v o="$best_ours" -v t="$best_theirs" -v p="$probe_kb" -v b="$baseline" \
    -v w="$window_kb" 'BEGIN {
    printf "%s: best of each: versetta %.2f s, gst-launch-1.0 %.2f s, ratio %.2f (limit 1.30)\n",
      n, o, t, (t > 0) ? o / t : 0
    printf "%s: probe at its highest %.1f MB above its own on a 1 s file (limit 20 MB);" \
      " the window %.1f MB above its own before\n", n, (p - b) / 1024, w / 1024
  }'
done
