#!/usr/bin/env bash
# Processor time of a program idling in its event loop, per second over SECONDS (default
# 10) with its start-up taken off: with the headless front-end and standard input at its
# end, with standard input an open pipe that never delivers, and with the terminal
# front-end on a pseudo-terminal (cells, and a font of the program's as sixel images),
# and (when Xvfb is installed) with the window front-end
# on an Xvfb server of its own (the server's own time is not counted). Then GLYFORGE
# idling with its empty editor, headless (standard input an idle pipe) and on the
# terminal front-end: its wake-ups a second (voluntary context switches: the sleeps it
# ended) and processor time over
# SECONDS, read from /proc while it runs, after its start and start tune are over.
# BUILD names another build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${BUILD:-$top/build}/bench/idle_loop
designer=${BUILD:-$top/build}/bin/glyforge
seconds=${1:-10}

python3 - "$program" "$seconds" "$designer" <<'PY'
import os, pty, resource, shutil, subprocess, sys, tempfile, threading, time

program, seconds, designer = sys.argv[1], sys.argv[2], sys.argv[3]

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

    try:
        report("window front-end under Xvfb (cursor blinking)", window)
    except subprocess.CalledProcessError:
        print("window front-end under Xvfb: the program did not run there (no window module?)")
    finally:
        server.terminate()
        server.wait()
# GLYFORGE sampled while it runs: processor nanoseconds (schedstat) and the sleeps it
# ended (voluntary context switches; a preemption by another program is no wake-up).
def sample(pid):
    with open(f"/proc/{pid}/schedstat") as stat:
        cpu_ns = int(stat.read().split()[0])
    with open(f"/proc/{pid}/status") as status:
        fields = dict(line.split(":", 1) for line in status)
    return cpu_ns, int(fields["voluntary_ctxt_switches"])

def designer_idle(label, start):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, VPC_MACHINE_STATE="off", VPC_SOUND="off", VPC_PROGRAM_DIR=home)
        pid, ending = start(env, home)
        try:
            time.sleep(3)  # the start and its tune
            cpu0, switches0 = sample(pid)
            began = time.monotonic()
            time.sleep(float(seconds))
            cpu1, switches1 = sample(pid)
            spent = time.monotonic() - began
        finally:
            os.kill(pid, 15)  # GLYFORGE quits as Exit does
            ending()
        print(f"GLYFORGE idle, {label:<34} {(switches1 - switches0) / spent:6.1f} wake-ups a second,"
              f" {(cpu1 - cpu0) / 1e9 / spent * 100:5.2f} % of a core")

def designer_headless(env, home):
    read_end, write_end = os.pipe()
    child = subprocess.Popen([designer], stdin=read_end, stdout=subprocess.DEVNULL, cwd=home,
                             env=dict(env, VPC_DISPLAY="headless"))
    def ending():
        child.wait()
        os.close(read_end)
        os.close(write_end)
    return child.pid, ending

def designer_terminal(env, home):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(home)
        os.environ.update(env, VPC_DISPLAY="terminal", TERM="xterm-256color",
                          VPC_TERMINAL_PIXELS="off")
        os.execv(designer, [designer])
    def drain():  # the terminal's output read as it comes
        while True:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    def ending():
        os.waitpid(pid, 0)
        reader.join()
    return pid, ending

if os.access(designer, os.X_OK):
    designer_idle("headless, an idle pipe as input", designer_headless)
    designer_idle("terminal front-end (pseudo-terminal)", designer_terminal)
PY
