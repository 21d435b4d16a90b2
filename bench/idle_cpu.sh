#!/usr/bin/env bash
# Processor time of a program idling in its event loop, per second over SECONDS (default
# 10) with its start-up taken off: with the headless front-end and standard input at its
# end, with standard input an open pipe that never delivers, and with the terminal
# front-end on a pseudo-terminal (cells, and a font of the program's as sixel images),
# and (when Xvfb is installed) with the window front-end
# on an Xvfb server of its own (the server's own time is not counted). BUILD names another build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bench/idle_loop
seconds=${1:-10}

python3 - "$program" "$seconds" <<'PY'
import os, pty, resource, shutil, subprocess, sys, time

program, seconds = sys.argv[1], sys.argv[2]

def cpu_of(run, seconds):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run(seconds)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

# The start-up alone (a run of 0 seconds) is taken off, so the figure is the idling.
def report(label, run):
    start_up = cpu_of(run, "0")
    total = cpu_of(run, seconds)
    idle = max(total - start_up, 0.0) / float(seconds)
    print(f"{label:<44} start-up {start_up * 1000:5.1f} ms, idle {idle * 1000:5.2f} ms CPU a second"
          f" = {idle * 100:5.2f} % of a core")

def headless(stdin, seconds):
    env = dict(os.environ, VPC_DISPLAY="headless")
    subprocess.run([program, seconds], stdin=stdin, stdout=subprocess.DEVNULL, env=env, check=True)

def open_pipe(seconds):
    read_end, write_end = os.pipe()
    try:
        headless(read_end, seconds)
    finally:
        os.close(read_end)
        os.close(write_end)

def terminal(seconds, *extra, pixels="off"):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(VPC_DISPLAY="terminal", TERM="xterm-256color",
                          VPC_TERMINAL_PIXELS=pixels, VPC_MACHINE_STATE="off")
        os.execv(program, [program, seconds, *extra])
    while True:  # keep the terminal's output drained until the program ends
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)

report("headless, standard input at its end", lambda seconds: headless(subprocess.DEVNULL, seconds))
report("headless, standard input an idle pipe", open_pipe)
report("terminal front-end on a pseudo-terminal", terminal)
report("terminal, a user font as sixel images", lambda s: terminal(s, "font", pixels="sixel"))

if shutil.which("Xvfb"):
    ready, told = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1600x1200x24",
                               "-nolisten", "tcp"], pass_fds=(told,), stderr=subprocess.DEVNULL)
    os.close(told)
    with os.fdopen(ready) as numbers:
        display = ":" + numbers.readline().strip()

    def window(seconds):
        env = dict(os.environ, VPC_DISPLAY="sdl", DISPLAY=display)
        subprocess.run([program, seconds], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       env=env, check=True)

    report("window front-end under Xvfb (cursor blinking)", window)
    server.terminate()
    server.wait()
PY
