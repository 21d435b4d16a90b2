#!/usr/bin/env bash
# GLIDEVUE on large text files: the time to the first screen of a MEGABYTES file (100 by
# default) of about 40-character lines beside `wc -l` on the same file, its peak memory
# against the file's size, and the processor time while a page is shown and nothing
# happens (IDLE_SECONDS, default 10) with the start-up taken off. BUILD names another
# build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bin/glidevue
megabytes=${1:-100}
idle_seconds=${IDLE_SECONDS:-10}

python3 - "$program" "$megabytes" "$idle_seconds" <<'PY'
import os, resource, subprocess, sys, tempfile, time

program, megabytes, idle_seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def make_text(path, size):
    line = b"the quick brown fox jumps over the dog %07d\r\n"
    with open(path, "wb") as f:
        written, n = 0, 0
        while written < size:
            chunk = b"".join(line % (n + i) for i in range(10000))
            f.write(chunk)
            written += len(chunk)
            n += 10000

def run(args, env=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(args, stdout=subprocess.DEVNULL, env=env, check=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss * 1024

def viewer_env(work, script):
    return dict(os.environ, VPC_DISPLAY="headless", VPC_PROGRAM_DIR=work, VPC_INPUT=script)

with tempfile.TemporaryDirectory() as work:
    text = os.path.join(work, "BIG.TXT")
    make_text(text, megabytes * 1000 * 1000)
    size = os.path.getsize(text)
    subprocess.run(["cat", text], stdout=subprocess.DEVNULL)  # into the page cache
    wc = min(run(["wc", "-l", text])[0] for _ in range(3))
    # The viewer loads everything before its first screen; Esc ends it right after.
    wall, _, peak = min(run([program, text], viewer_env(work, "Esc")) for _ in range(3))
    print(f"{size / 1e6:.0f} MB of 40-character lines: first screen in {wall:.2f} s, "
          f"wc -l {wc:.3f} s ({wall / wc:.1f} x)")
    print(f"peak memory {peak / 1e6:.0f} MB = {peak / size:.2f} x the file's size")
    small = os.path.join(work, "SMALL.TXT")
    make_text(small, 10000)
    _, start_cpu, _ = run([program, small], viewer_env(work, "Esc"))
    ticks = round(idle_seconds * 18.2)
    _, cpu, _ = run([program, small], viewer_env(work, f"wait:{ticks} Esc"))
    idle = max(cpu - start_cpu, 0.0) / idle_seconds
    print(f"idle on a page: {idle * 1000:.2f} ms CPU a second = {idle * 100:.2f} % of a core")
PY
