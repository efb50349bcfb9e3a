#!/usr/bin/env bash
# Playback CPU in the real window under Xvfb with the waveform strip shown, against the same
# run with it hidden, in alternating rounds: the program's own CPU over the play and the X
# server's over the same time, each as % of one core. Goal: shown at most 1.3 x hidden.
#   bench/waveform_playback_bench.sh [BUILD_DIR] [ROUNDS] [SECONDS]
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

build_dir=${1:-build}
rounds=${2:-3}
seconds=${3:-30}
program="$build_dir/bench/waveform_playback_bench"
if [ ! -x "$program" ]; then
  echo "waveform_playback_bench: $program not built" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb VERSETTA_AUDIO_SINK="fakesink sync=true"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work"
hz=$(getconf CLK_TCK)

xserver=""
for dir in /proc/[0-9]*; do
  cmd=$({ tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null || true)
  if [[ $cmd == *Xvfb*" $DISPLAY "* ]]; then
    xserver=${dir#/proc/}
    break
  fi
done
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Prints "program% xserver%" for one play.
run() {
  local x0=0 x1=0 line cpu wall
  [ -n "$xserver" ] && x0=$(ticks_of "$xserver")
  line=$("$program" "$1" "$seconds" 2>"$work/log")
  [ -n "$xserver" ] && x1=$(ticks_of "$xserver")
  echo "  $line" >&2
  cpu=$(sed -E 's/^[a-z]+: ([0-9.]+) s cpu over ([0-9.]+) s.*/\1/' <<<"$line")
  wall=$(sed -E 's/^[a-z]+: ([0-9.]+) s cpu over ([0-9.]+) s.*/\2/' <<<"$line")
  # The X server is counted over the whole run, start-up included, spread over the play.
  awk -v c="$cpu" -v w="$wall" -v a="$x0" -v b="$x1" -v hz="$hz" \
    'BEGIN { printf "%.2f %.2f", 100 * c / w, 100 * (b - a) / hz / w }'
}

shown_total=0
hidden_total=0
for round in $(seq "$rounds"); do
  read -r s sx <<<"$(run shown)"
  read -r h hx <<<"$(run hidden)"
  echo "round $round: shown ${s} % (X server ${sx} %), hidden ${h} % (X server ${hx} %) of a core"
  shown_total=$(awk -v a="$shown_total" -v b="$s" 'BEGIN { print a + b }')
  hidden_total=$(awk -v a="$hidden_total" -v b="$h" 'BEGIN { print a + b }')
done
awk -v s="$shown_total" -v h="$hidden_total" -v n="$rounds" 'BEGIN {
  s /= n; h /= n
  printf "mean shown %.2f %%, hidden %.2f %% of a core; ratio %.2f (goal <= 1.30) %s\n", s, h,
    s / h, (s / h <= 1.3 ? "ok" : "OVER")
}'
