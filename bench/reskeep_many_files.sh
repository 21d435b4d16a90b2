#!/usr/bin/env bash
# RESKEEP extracting many small files (1 to 4 KiB each) into one folder beside tar
# extracting the same files, for 2,000 and 8,000 files, on a tmpfs (/dev/shm) and on the
# checkout's own disk: the processor time of each, as medians of RUNS interleaved runs
# (default 9), its ratio to tar's (the goal for 8,000 files is 1.5x at most), and how
# RESKEEP's time grows with the count (linear growth is 4x from 2,000 to 8,000).
# Usage: bench/reskeep_many_files.sh [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reskeep=${RESKEEP:-$top/build/bin/reskeep}
runs=${1:-9}

places=()
[[ -d /dev/shm && -w /dev/shm ]] && places+=("tmpfs:$(mktemp -d /dev/shm/reskeep_many.XXXXXX)")
places+=("disk:$(mktemp -d "$top/build/reskeep_many.XXXXXX")")
cleanup() { for place in "${places[@]}"; do rm -rf "${place#*:}"; done; }
trap cleanup EXIT

# Medians of the extraction of COUNT files in the current directory: reskeep's and tar's
# processor times in milliseconds.
measure() {
  local count=$1
  python3 - "$count" <<'PY'
import os, random, sys
random.seed(int(sys.argv[1]))
os.mkdir("files")
for i in range(int(sys.argv[1])):
    with open(f"files/f{i}.dat", "wb") as out:
        out.write(random.randbytes(random.randint(1024, 4096)))
PY
  (cd files && "$reskeep" /C /F ../box.exe /I '*.*' >/dev/null)
  tar cf files.tar -C files .
  python3 "$top/bench/interleaved.py" "$runs" \
    --name tar --prepare 'rm -rf out && mkdir out' --run "tar xf files.tar -C out" \
    --name reskeep --prepare 'rm -rf out && mkdir out' --cwd out --run "$reskeep /F ../box.exe /X"
  rm -rf files files.tar box.exe out
}

for place in "${places[@]}"; do
  where=${place%%:*} dir=${place#*:}
  cd "$dir"
  declare -A took=()
  for count in 2000 8000; do
    echo "$where ($dir), $count files of 1-4 KiB:"
    result=$(measure "$count")
    echo "$result" | sed 's/^/  /'
    took[$count]=$(echo "$result" | awk '$1 == "reskeep" { print $3 }')
  done
  printf '  reskeep from 2,000 to 8,000 files: %.2fx the time (linear: 4x)\n' \
    "$(echo "${took[8000]} / ${took[2000]}" | bc -l)"
done
