#!/usr/bin/env bash
# One section of 60,000 keys (the first argument gives another count) read and written back by CONFWARD,
# once with the keys in name order and once in random order, and the ratio of the two:
# each new key of the random file lands somewhere inside the section's sorted list.
# Prints the median wall time of RUNS runs of each (default 3).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
confward=${BUILD:-$top/build}/bin/confward
keys=${1:-60000}
export RUNS=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - "$keys" <<'PY'
import random, sys
count = int(sys.argv[1])
lines = [b"\tKEY%06d=value %d\r\n" % (k, k) for k in range(count)]
with open("SORTED.CFG", "wb") as f:
    f.write(b"[MAIN]\r\n" + b"".join(lines))
random.seed(1)
random.shuffle(lines)
with open("RANDOM.CFG", "wb") as f:
    f.write(b"[MAIN]\r\n" + b"".join(lines))
PY

median_s() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
times = []
for _ in range(int(os.environ["RUNS"])):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
    times.append(time.perf_counter() - start)
print(sorted(times)[len(times) // 2])
PY
}

sorted=$(median_s "$confward" SORTED.CFG /O SORTED.OUT /W)
random=$(median_s "$confward" RANDOM.CFG /O RANDOM.OUT /W)
cmp -s SORTED.OUT RANDOM.OUT || echo "warning: the two files were written differently"
printf '%d keys in name order:   %8.3f s\n' "$keys" "$sorted"
printf '%d keys in random order: %8.3f s\n' "$keys" "$random"
printf 'random / name order:     %8.1f\n' "$(echo "$random / $sorted" | bc -l)"
