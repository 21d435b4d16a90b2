#!/usr/bin/env bash
# RESKEEP adding one large file to a container (/A /I) and extracting it again (/X),
# beside cp of the same file, on a tmpfs (/dev/shm) and on the checkout's own disk: the
# processor time of each as medians of RUNS interleaved runs (default 7), and its ratio
# to cp's (the goal for the import is 1.1x at most).
# Usage: bench/reskeep_throughput.sh [MEGABYTES] [RUNS]   (default 200 MB)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reskeep=${RESKEEP:-$top/build/bin/reskeep}
megabytes=${1:-200}
runs=${2:-7}

places=()
[[ -d /dev/shm && -w /dev/shm ]] && places+=("tmpfs:$(mktemp -d /dev/shm/reskeep_big.XXXXXX)")
places+=("disk:$(mktemp -d "$top/build/reskeep_big.XXXXXX")")
cleanup() { for place in "${places[@]}"; do rm -rf "${place#*:}"; done; }
trap cleanup EXIT

for place in "${places[@]}"; do
  where=${place%%:*} dir=${place#*:}
  cd "$dir"
  head -c "${megabytes}M" /dev/urandom >BIG.BIN
  printf 'MZ host' >HOST.EXE
  cp HOST.EXE FULL.EXE
  "$reskeep" /A /F FULL.EXE /I BIG.BIN >/dev/null
  echo "$where ($dir), one file of $megabytes MB:"
  python3 "$top/bench/interleaved.py" "$runs" \
    --name cp --prepare 'rm -f COPY.BIN' --run "cp BIG.BIN COPY.BIN" \
    --name "reskeep /A /I" --prepare 'cp HOST.EXE CONTAINER.EXE' \
    --run "$reskeep /A /F CONTAINER.EXE /I BIG.BIN" \
    --name "reskeep /X" --prepare 'rm -rf out && mkdir out' --cwd out \
    --run "$reskeep /F ../FULL.EXE /X" | sed 's/^/  /'
  cmp -s out/BIG.BIN BIG.BIN || { echo "the extracted file differs" >&2; exit 1; }
  cmp -s CONTAINER.EXE FULL.EXE || { echo "the containers differ" >&2; exit 1; }
  rm -f BIG.BIN COPY.BIN HOST.EXE CONTAINER.EXE FULL.EXE
  rm -rf out
done
