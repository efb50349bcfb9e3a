#!/usr/bin/env bash
# Deletes every time tag of the same generated 50 MB lyrics file twice, once with GNU sed and
# once with StripTimeTags, checks that both give the same bytes and prints how much faster
# StripTimeTags is. Both are timed end to end, reading the file and writing the result, best of
# three runs each.
#
# Usage: bench/compare_sed.sh [path/to/tag_rewrite_bench]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/bench/tag_rewrite_bench}
if [ ! -x "$bench" ]; then
  echo "compare_sed: $bench not found; build the target tag_rewrite_bench first" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus.lrc

# sed must read bytes, as StripTimeTags does.
export LC_ALL=C

"$bench" --write-corpus "$corpus"
bytes=$(stat -c %s "$corpus")

now_ns() { date +%s%N; }

best_ns() {
  local best=0 start end took
  for _ in 1 2 3; do
    start=$(now_ns)
    "$@"
    end=$(now_ns)
    took=$((end - start))
    if [ "$best" -eq 0 ] || [ "$took" -lt "$best" ]; then
      best=$took
    fi
  done
  echo "$best"
}

# The time tags and word tags that StripTimeTags removes; any other bracketed group stays.
tag='[0-9]+:[0-9]{1,2}(:[0-9]{1,2})?([.][0-9]{1,3})?'
run_sed() { sed -E "s/\[$tag\]|<$tag>//g" "$corpus" >"$work/sed.out"; }
run_strip() { "$bench" --strip-file "$corpus" "$work/strip.out"; }

# One untimed pass of each, so that both find the file in the page cache.
run_sed
run_strip
sed_ns=$(best_ns run_sed)
strip_ns=$(best_ns run_strip)

if ! cmp -s "$work/sed.out" "$work/strip.out"; then
  echo "compare_sed: sed and StripTimeTags disagree:" >&2
  cmp "$work/sed.out" "$work/strip.out" >&2 || true
  exit 1
fi

awk -v bytes="$bytes" -v sed_ns="$sed_ns" -v strip_ns="$strip_ns" -v out="$(stat -c %s "$work/strip.out")" 'BEGIN {
  mb = bytes / 1048576
  printf "corpus         %.1f MB, %.1f MB after stripping (outputs identical)\n", mb, out / 1048576
  printf "sed -E         %8.1f ms  %8.1f MB/s\n", sed_ns / 1e6, mb / (sed_ns / 1e9)
  printf "StripTimeTags  %8.1f ms  %8.1f MB/s\n", strip_ns / 1e6, mb / (strip_ns / 1e9)
  printf "ratio          %.1fx faster than sed (goal: at least 2x)\n", sed_ns / strip_ns
}'
