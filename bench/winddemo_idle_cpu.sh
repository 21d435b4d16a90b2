#!/usr/bin/env bash
# Processor time of the example windowed application (winddemo) sitting in its main
# loop, per second over SECONDS (default 10), its start-up and end (a run that quits at
# once) taken off: headless, and on the terminal front-end in a pseudo-terminal, each
# with the program configuration's CPU_IDLE at NONE (the default) and at ALL. BUILD
# names another build directory than build/; PROGRAM another windowed program that
# ends on Alt+Q (PROGRAM=build/bin/glyforge for the font designer).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${PROGRAM:-${BUILD:-$top/build}/tools-demo/winddemo}
seconds=${1:-10}

python3 - "$program" "$seconds" <<'PY'
import os, pty, resource, subprocess, sys, tempfile

program, seconds = sys.argv[1], int(sys.argv[2])
name = os.path.basename(program).upper()

def cpu_of(run, ticks, home):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run(ticks, home)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def environment(ticks, home):
    # The script waits the given timer ticks (18.2 a second), then quits.
    return dict(os.environ, VPC_INPUT=f"wait:{ticks} Alt+Q", VPC_PROGRAM_DIR=home,
                VPC_MACHINE_STATE="off", VPC_SOUND="off")

def headless(ticks, home):
    env = dict(environment(ticks, home), VPC_DISPLAY="headless")
    subprocess.run([program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, env=env, check=True)

def terminal(ticks, home):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(environment(ticks, home), VPC_DISPLAY="terminal", TERM="xterm-256color")
        os.execv(program, [program])
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)

for idle in ("NONE", "ALL"):
    with tempfile.TemporaryDirectory() as home:
        with open(os.path.join(home, name + ".CFG"), "w") as cfg:
            cfg.write(f"[{name}]\r\nCPU_IDLE={idle}\r\n")
        for label, run in (("headless", headless), ("terminal on a pseudo-terminal", terminal)):
            start_and_end = cpu_of(run, 1, home)
            total = cpu_of(run, int(seconds * 18.2), home)
            per_second = max(total - start_and_end, 0.0) / seconds
            print(f"CPU_IDLE={idle:<4} {label:<31} start and end {start_and_end * 1000:6.1f} ms, "
                  f"idle {per_second * 100:5.2f} % of a core")
PY
