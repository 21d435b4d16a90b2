#!/usr/bin/env bash
# Processor time of a program idling in its event loop for SECONDS (default 10): with the
# headless front-end and standard input at its end, with standard input an open pipe
# that never delivers, and with the terminal front-end on a pseudo-terminal. BUILD names
# another build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bench/idle_loop
seconds=${1:-10}

python3 - "$program" "$seconds" <<'PY'
import os, pty, resource, subprocess, sys, time

program, seconds = sys.argv[1], sys.argv[2]

def report(label, run):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    run()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print(f"{label:<44} {cpu * 1000:7.1f} ms CPU in {wall:5.1f} s = {cpu / wall * 100:5.2f} % of a core")

def headless(stdin):
    env = dict(os.environ, VPC_DISPLAY="headless")
    subprocess.run([program, seconds], stdin=stdin, stdout=subprocess.DEVNULL, env=env, check=True)

def open_pipe():
    read_end, write_end = os.pipe()
    try:
        headless(read_end)
    finally:
        os.close(read_end)
        os.close(write_end)

def terminal():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(VPC_DISPLAY="terminal", TERM="xterm-256color")
        os.execv(program, [program, seconds])
    while True:  # keep the terminal's output drained until the program ends
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)

report("headless, standard input at its end", lambda: headless(subprocess.DEVNULL))
report("headless, standard input an idle pipe", open_pipe)
report("terminal front-end on a pseudo-terminal", terminal)
PY
