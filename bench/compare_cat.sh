#!/usr/bin/env bash
# Times CMp3Info::Load on the generated 60-minute stream and, in the same run and on the same
# file, a plain `cat FILE > /dev/null`, and prints how many times slower the reader is.
#
#   bench/compare_cat.sh [path/to/mp3_info_bench]
set -euo pipefail

bench=${1:-build/bench/mp3_info_bench}
if [[ ! -x $bench ]]; then
  echo "compare_cat.sh: no benchmark binary at '$bench' (build the mp3_info_bench target)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/stream.mp3

# Five repetitions; the median is compared. The benchmark writes the stream and leaves it.
"$bench" --stream-file="$file" --benchmark_filter='^BM_Mp3InfoLoad' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/load.json"

load_bps=$(awk '
  /"name":/ { median = ($0 ~ /_median"/) }
  median && /"bytes_per_second":/ { gsub(/[",]/, "", $2); print $2; exit }
' "$work/load.json")
frames=$(awk '
  /"name":/ { median = ($0 ~ /_median"/) }
  median && /"frames":/ { gsub(/[",]/, "", $2); print $2; exit }
' "$work/load.json")
if [[ -z $load_bps ]]; then
  echo "compare_cat.sh: no result from $bench" >&2
  exit 1
fi

size=$(stat -c %s "$file")
now_ns() { date +%s%N; }

# Warm the page cache the same way the benchmark's first iterations did, then take the median
# of five rounds of ten reads.
cat "$file" >/dev/null
rounds=()
for _ in 1 2 3 4 5; do
  start=$(now_ns)
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    cat "$file" >/dev/null
  done
  rounds+=($(($(now_ns) - start)))
done
round_ns=$(printf '%s\n' "${rounds[@]}" | sort -n | sed -n 3p)

awk -v size="$size" -v load_bps="$load_bps" -v round_ns="$round_ns" -v frames="$frames" 'BEGIN {
  cat_bps = size * 10 / (round_ns / 1e9)
  printf "file:           %.1f MB, %d frames walked\n", size / 1e6, frames
  printf "CMp3Info::Load: %8.1f MB/s  (%.1f ms per file)\n", load_bps / 1e6, size / load_bps * 1e3
  printf "cat > /dev/null: %7.1f MB/s  (%.1f ms per file)\n", cat_bps / 1e6, size / cat_bps * 1e3
  printf "ratio:          %.2fx (Load time / cat time; goal <= 3)\n", cat_bps / load_bps
}'
