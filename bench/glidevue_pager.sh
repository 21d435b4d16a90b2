#!/usr/bin/env bash
# GLIDEVUE as a pager on large text files (MEGABYTES..., 100 and 1000 by default, of
# lines of about 40 characters): the cost of the first screen (the program started, the
# screen shown, Esc) beside the same on a 1 KB file; the cost of reaching the last screen
# (End, then Esc) beside `wc -l` on the same file; and reading the whole text in the
# background while nothing else happens, in processor time (that of the same wait on
# the 1 KB file taken off) beside `wc -l`'s, with the peak memory against the file's
# size. Each time is the best of RUNS (5; 20 for the runs of a few milliseconds) with
# the file in the page cache. BUILD names another build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bin/glidevue
runs=${RUNS:-5}

python3 - "$program" "$runs" "${@:-100 1000}" <<'PY'
import os, subprocess, sys, tempfile, time

program, runs = sys.argv[1], int(sys.argv[2])
sizes = [int(size) for argument in sys.argv[3:] for size in argument.split()]
LINE = b"the quick brown fox jumps over the dog %07d\r\n"

def make_text(path, size):
    with open(path, "wb") as f:
        written, n = 0, 0
        while written < size:
            chunk = b"".join(LINE % ((n + i) % 10000000) for i in range(10000))
            f.write(chunk[: size - written])
            written += min(len(chunk), size - written)
            n += 10000

# Wall time, processor time and peak resident memory of one run (the child's own).
def run(args, env=None):
    start = time.monotonic()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{args[0]} ended with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024

def best(args, env=None, pick=0, at_least=1):
    return min(run(args, env)[pick] for _ in range(max(runs, at_least)))

# A run of a few milliseconds varies by as much on a busy machine: the best of more.
QUICK = 20

def viewer_env(work, script):
    return dict(os.environ, VPC_DISPLAY="headless", VPC_PROGRAM_DIR=work, VPC_INPUT=script,
                VPC_MACHINE_STATE="off", VPC_SOUND="off")

def ms(seconds):
    return f"{seconds * 1000:.1f} ms"

with tempfile.TemporaryDirectory() as work:
    small = os.path.join(work, "SMALL.TXT")
    make_text(small, 1000)
    first_small = best([program, small], viewer_env(work, "Esc"), at_least=QUICK)
    end_small = best([program, small], viewer_env(work, "End Esc"), at_least=QUICK)
    print(f"1 KB: first screen {ms(first_small)}, last screen {ms(end_small)}")
    for megabytes in sizes:
        text = os.path.join(work, "BIG.TXT")
        make_text(text, megabytes * 1000 * 1000)
        subprocess.run(["cat", text], stdout=subprocess.DEVNULL)  # into the page cache
        wc_wall = best(["wc", "-l", text])
        wc_cpu = best(["wc", "-l", text], pick=1)
        first = best([program, text], viewer_env(work, "Esc"), at_least=QUICK)
        end = best([program, text], viewer_env(work, "End Esc"), at_least=QUICK)
        print(f"{megabytes} MB: first screen {ms(first)} ({first / first_small:.2f}x the 1 KB "
              f"file's); last screen (End) {ms(end)}, wc -l {ms(wc_wall)} "
              f"({end / wc_wall:.2f}x)")
        # Left alone, the viewer reads on to the end; its lines then take about the file.
        ticks = 20 + megabytes // 5
        _, cpu, peak = run([program, text], viewer_env(work, f"wait:{ticks} Esc"))
        _, idle_cpu, _ = run([program, small], viewer_env(work, f"wait:{ticks} Esc"))
        size = os.path.getsize(text)
        print(f"{megabytes} MB read whole in the background: {cpu - idle_cpu:.3f} s processor "
              f"time, wc -l {wc_cpu:.3f} s ({(cpu - idle_cpu) / wc_cpu:.1f}x); peak memory "
              f"{peak / 1e6:.0f} MB = {peak / size:.2f}x the file"
              + ("" if peak > 0.9 * size else " (NOT FINISHED: raise the wait)"))
        os.remove(text)
PY
