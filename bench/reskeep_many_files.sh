#!/usr/bin/env bash
# RESKEEP extracting many one-byte files into one folder, beside tar extracting the same
# files, for 2,000 and 8,000 files: the ratio to tar, and how the time grows with the
# count (linear growth is 4x from 2,000 to 8,000). Medians of RUNS runs (default 5).
# Usage: bench/reskeep_many_files.sh [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reskeep=$top/build/bin/reskeep
runs=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() {  # the median wall-clock seconds of RUNS runs of a shell command
  python3 - "$runs" "$1" <<'PY'
import subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2]
times = []
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
times.sort()
print(f"{times[len(times) // 2]:.4f}")
PY
}

declare -A took
for count in 2000 8000; do
  mkdir "files$count"
  (cd "files$count" && for ((i = 1; i <= count; i++)); do printf x >"f$i.dat"; done)
  (cd "files$count" && "$reskeep" /C /F "../box$count.exe" /I '*.*' >/dev/null)
  tar cf "files$count.tar" -C "files$count" .
  tar_time=$(median "rm -rf out && mkdir out && tar xf files$count.tar -C out")
  took[$count]=$(median "rm -rf out && mkdir out && cd out && $reskeep /F ../box$count.exe /X")
  printf '%5d files: reskeep %7.3f s   tar %7.3f s   ratio %5.2f\n' "$count" \
    "${took[$count]}" "$tar_time" "$(echo "${took[$count]} / $tar_time" | bc -l)"
done
printf 'growth from 2,000 to 8,000 files: %.2fx (linear: 4x)\n' \
  "$(echo "${took[8000]} / ${took[2000]}" | bc -l)"
