#!/usr/bin/env bash
# What the editor costs while it waits for the user, against Qt's own floor in the same X
# server and the same run: an empty Qt main window, and one holding a plain text editor
# (bench/plain_window). Prints wakeups per second (the context switches of all threads) and CPU
# (the run time of all threads, from /proc/PID/task/*/schedstat) over SECONDS of doing nothing,
# once with the window in the background and once with the keyboard focus in it.
#   bench/idle_bench.sh [BUILD_DIR] [SECONDS] [OTHER_EDITOR...]
# Further editor programs (an older build, say) are measured the same way in the same run.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

build_dir=${1:-build}
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
plain="$build_dir/bench/plain_window"
editors=("$build_dir/app/versetta" "$@")
for program in "$plain" "${editors[@]}"; do
  if [ ! -x "$program" ]; then
    echo "idle_bench: $program not built" >&2
    exit 1
  fi
done
command -v xdotool >/dev/null || {
  echo "idle_bench: xdotool is missing (scripts/bootstrap installs it)" >&2
  exit 1
}

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM

# Context switches and run time (ns) summed over the threads of a process.
sample() {
  local switches=0 ns=0 task value
  for task in /proc/"$1"/task/*; do
    value=$(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }' \
      "$task/status" 2>/dev/null) || continue
    switches=$((switches + value))
    value=$(awk '{ print $1 }' "$task/schedstat" 2>/dev/null) || continue
    ns=$((ns + value))
  done
  echo "$switches $ns"
}

# Prints "wakeups/s cpu%" for PROGRAM [ARGUMENT] showing a window named NAME.
measure() {
  local program=$1 name=$2 focus=$3
  "$program" ${4:+"$4"} >"$work/log" 2>&1 &
  pid=$!
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "$name" | head -n 1)
  if [ "$focus" = focused ]; then
    xdotool windowfocus --sync "$window"
  fi
  # Past the start-up and the first paint.
  sleep 2
  local before after start end
  before=$(sample "$pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(sample "$pid")
  end=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" 'BEGIN {
    split(b, x, " "); split(a, y, " "); t = e - s
    printf "%.1f %.4f\n", (y[1] - x[1]) / t, 100 * (y[2] - x[2]) / 1e9 / t
  }'
}

for focus in background focused; do
  read -r plain_wakeups plain_cpu < <(measure "$plain" "Plain Qt window" "$focus")
  printf '%-10s %-40s %8s wakeups/s %9s %% of a core\n' "$focus" "plain Qt window" \
    "$plain_wakeups" "$plain_cpu"
  # A text editor's caret blinks while it has the focus: that much is Qt's own.
  read -r plain_wakeups plain_cpu < <(measure "$plain" "Plain Qt editor" "$focus" --editor)
  printf '%-10s %-40s %8s wakeups/s %9s %% of a core\n' "$focus" "plain Qt window with an editor" \
    "$plain_wakeups" "$plain_cpu"
  for program in "${editors[@]}"; do
    read -r wakeups cpu < <(measure "$program" Mirelo "$focus")
    printf '%-10s %-40s %8s wakeups/s %9s %% of a core\n' "$focus" "$program" "$wakeups" "$cpu"
  done
done
