#!/usr/bin/env bash
# GLIDEVUE on large text files: the time to the first screen of a MEGABYTES file (100 by
# default) beside `wc -l` on the same file and the ratio of the two, and the peak memory
# against the file's size; once for lines of about 40 characters and once for lines of 85,
# each of which the 80-column screen shows as two. Then the processor time while a page is
# shown and nothing happens (IDLE_SECONDS, default 10) with the start-up taken off. Each
# time is the best of RUNS (5) with the file in the page cache. BUILD names another build
# directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bin/glidevue
megabytes=${1:-100}
idle_seconds=${IDLE_SECONDS:-10}
runs=${RUNS:-5}

python3 - "$program" "$megabytes" "$idle_seconds" "$runs" <<'PY'
import os, subprocess, sys, tempfile, time

program, megabytes, idle_seconds, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])

SHAPES = [
    ("40-character lines", b"the quick brown fox jumps over the dog %07d\r\n"),
    ("85-character lines, two screen lines each",
     b"the quick brown fox jumps over the lazy dog, then it keeps running far away %07d\r\n"),
]

def make_text(path, size, line):
    with open(path, "wb") as f:
        written, n = 0, 0
        while written < size:
            chunk = b"".join(line % (n + i) for i in range(10000))
            f.write(chunk)
            written += len(chunk)
            n += 10000

# Wall time, processor time and peak resident memory of one run; the memory is that
# child's own (wait4), not the largest of all children so far.
def run(args, env=None):
    start = time.monotonic()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{args[0]} ended with {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024

def viewer_env(work, script):
    return dict(os.environ, VPC_DISPLAY="headless", VPC_PROGRAM_DIR=work, VPC_INPUT=script,
                VPC_MACHINE_STATE="off")

with tempfile.TemporaryDirectory() as work:
    text = os.path.join(work, "BIG.TXT")
    for name, line in SHAPES:
        make_text(text, megabytes * 1000 * 1000, line)
        size = os.path.getsize(text)
        subprocess.run(["cat", text], stdout=subprocess.DEVNULL)  # into the page cache
        wc = min(run(["wc", "-l", text])[0] for _ in range(runs))
        # The viewer loads everything before its first screen; Esc ends it right after.
        wall, _, peak = min(run([program, text], viewer_env(work, "Esc")) for _ in range(runs))
        print(f"{size / 1e6:.0f} MB of {name}: first screen in {wall:.3f} s, "
              f"wc -l {wc:.3f} s ({wall / wc:.1f} x); "
              f"peak memory {peak / 1e6:.0f} MB = {peak / size:.2f} x the file's size")
        os.remove(text)
    small = os.path.join(work, "SMALL.TXT")
    make_text(small, 10000, SHAPES[0][1])
    _, start_cpu, _ = run([program, small], viewer_env(work, "Esc"))
    ticks = round(idle_seconds * 18.2)
    _, cpu, _ = run([program, small], viewer_env(work, f"wait:{ticks} Esc"))
    idle = max(cpu - start_cpu, 0.0) / idle_seconds
    print(f"idle on a page: {idle * 1000:.2f} ms CPU a second = {idle * 100:.2f} % of a core")
PY
