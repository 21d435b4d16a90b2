#!/usr/bin/env bash
# A directory of FILES files (10,000 by default) read into a directory list with all six
# columns (name, size, attributes, date, time, when), median of RUNS reads (default 15),
# beside the median of `ls -l` of the same directory to /dev/null. BUILD names another
# build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bench/dir_listing
files=${1:-10000}
runs=${RUNS:-15}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$files" <<'PY'
import os, sys
work, files = sys.argv[1], int(sys.argv[2])
for i in range(files):
    with open(os.path.join(work, f"FILE{i:05d}.DAT"), "wb") as f:
        f.write(b"x" * (i % 5000))
PY

ls_median() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    ls -l "$work" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

ls -l "$work" >/dev/null  # into the caches
read -r list_ms rows < <(VPC_DISPLAY=headless "$program" "$work" "$runs")
ls_us=$(ls_median)
python3 - "$files" "$rows" "$list_ms" "$ls_us" <<'PY'
import sys
files, rows, list_ms, ls_us = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
ls_ms = ls_us / 1000
print(f"{files:,} files, {rows:,} rows: directory list {list_ms:.1f} ms, "
      f"ls -l {ls_ms:.1f} ms ({list_ms / ls_ms:.2f} x)")
PY
