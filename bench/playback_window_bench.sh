#!/usr/bin/env bash
# CPU of playing a 30 s file in the editor's real window under Xvfb, against gst-launch-1.0
# playbin on the same file in the same run. Both play into "fakesink sync=true"; each is
# measured over the same stretch of its playing (utime + stime from /proc/PID/stat), and
# printed as % of one core. Goal: the editor at most gst-launch + 1 point.
#   bench/playback_window_bench.sh [BUILD_DIR] [ROUNDS] [SECONDS] [OTHER_EDITOR...]
# Further editor programs (an older build, say) play the same file in the same rounds.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

build_dir=${1:-build}
rounds=${2:-3}
seconds=${3:-20}
shift $(($# < 3 ? $# : 3))
program="$build_dir/app/versetta"
others=("$@")
if [ ! -x "$program" ]; then
  echo "playback_window_bench: $program not built" >&2
  exit 1
fi
for tool in xdotool gst-launch-1.0; do
  command -v "$tool" >/dev/null || {
    echo "playback_window_bench: $tool is missing (scripts/bootstrap installs it)" >&2
    exit 1
  }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

tone="audiotestsrc num-buffers=300 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2"
gst-launch-1.0 -q $tone ! wavenc ! filesink location="$work/30s.wav"
gst-launch-1.0 -q $tone ! audioconvert ! lamemp3enc ! xingmux ! filesink location="$work/30s.mp3"

export VERSETTA_AUDIO_SINK="fakesink sync=true"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM
hz=$(getconf CLK_TCK)

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The X server this script draws on, so that what the window costs it can be shown too.
xserver=""
for dir in /proc/[0-9]*; do
  cmd=$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null || true)
  if [[ $cmd == *Xvfb*" $DISPLAY "* ]]; then
    xserver=${dir#/proc/}
    break
  fi
done

# % of one core that PID spends over the next $seconds; the X server's share goes to $work/x.
percent_over() {
  local pid=$1 t0 t1 x0=0 x1=0 start end
  t0=$(ticks_of "$pid")
  [ -n "$xserver" ] && x0=$(ticks_of "$xserver")
  start=$(date +%s.%N)
  sleep "$seconds"
  t1=$(ticks_of "$pid")
  [ -n "$xserver" ] && x1=$(ticks_of "$xserver")
  end=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.2f", 100 * (b - a) / hz / (e - s) }'
  awk -v a="$x0" -v b="$x1" -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.2f", 100 * (b - a) / hz / (e - s) }' >"$work/x"
}

gst_percent() {
  gst-launch-1.0 -q playbin uri="file://$1" audio-sink="fakesink sync=true" \
    video-sink=fakesink >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 2
  percent_over "$pid"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

editor_percent() {
  "${2:-$program}" -m "$1" >"$work/editor.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --name Mirelo | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 1
  xdotool key F4
  # Past the open and the first buffers.
  sleep 2
  percent_over "$pid"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for file in 30s.wav 30s.mp3; do
  path="$work/$file"
  ours_total=0
  theirs_total=0
  for round in $(seq "$rounds"); do
    theirs=$(gst_percent "$path")
    ours=$(editor_percent "$path")
    xshare=$(cat "$work/x")
    echo "$file round $round: versetta ${ours} %, gst-launch ${theirs} % of a core" \
      "(X server during the editor's play: ${xshare} %)"
    for other in "${others[@]}"; do
      echo "$file round $round: $other $(editor_percent "$path" "$other") %" \
        "(X server: $(cat "$work/x") %)"
    done
    ours_total=$(awk -v a="$ours_total" -v b="$ours" 'BEGIN { print a + b }')
    theirs_total=$(awk -v a="$theirs_total" -v b="$theirs" 'BEGIN { print a + b }')
  done
  awk -v f="$file" -v o="$ours_total" -v t="$theirs_total" -v n="$rounds" 'BEGIN {
    o /= n; t /= n
    printf "%s: mean versetta %.2f %%, gst-launch %.2f %% of a core; difference %.2f points " \
      "(goal <= 1.00) %s\n", f, o, t, o - t, (o - t <= 1.0 ? "ok" : "OVER")
  }'
done
