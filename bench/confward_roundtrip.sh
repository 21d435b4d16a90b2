#!/usr/bin/env bash
# Reading and writing back a large settings file (1,000 sections x 100 keys, about 4 MB)
# with CONFWARD, beside `git config --list -f` reading it and a Python configparser
# round trip. Prints the median wall time of five runs and CONFWARD's peak memory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
confward=$top/build/bin/confward
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import random
random.seed(1)
with open("BIG.CFG", "wb") as f:
    for s in range(1000):
        f.write(b"[SECTION%04d]\r\n" % s)
        for k in range(100):
            f.write(b"\tKEY%03d=value %d with some text %d\r\n" % (k, s * 100 + k, random.randint(0, 10**9)))
        f.write(b"\r\n")
PY
cat >roundtrip.py <<'PY'
import configparser, sys
config = configparser.RawConfigParser(strict=False, interpolation=None)
config.optionxform = str
config.read(sys.argv[1])
with open(sys.argv[2], "w") as f:
    config.write(f)
PY

median_ms() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(5):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
    times.append(time.perf_counter() - start)
times.sort()
print(f"{times[2] * 1000:8.1f} ms")
PY
}

size=$(stat -c %s BIG.CFG)
echo "file: $size bytes"
printf '%-42s %s\n' "confward BIG.CFG /O OUT.CFG /W" "$(median_ms "$confward" BIG.CFG /O OUT.CFG /W)"
printf '%-42s %s\n' "git config --list -f BIG.CFG" "$(median_ms git config --list -f BIG.CFG)"
printf '%-42s %s\n' "python3 configparser read + write" "$(median_ms python3 roundtrip.py BIG.CFG PY.CFG)"
peak=$(/usr/bin/time -f %M "$confward" BIG.CFG /O OUT.CFG /W 2>&1 >/dev/null | tail -n 1)
printf 'confward peak memory: %s KiB (%.1f times the file)\n' "$peak" "$(echo "$peak * 1024 / $size" | bc -l)"
