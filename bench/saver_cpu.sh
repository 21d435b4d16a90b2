#!/usr/bin/env bash
# The savers as a person runs them, on the terminal front-end in a pseudo-terminal
# (80 x 26 cells of 9 x 16 pixels, truecolor) for SECONDS (default 10) each, ended by a
# scripted key: processor time per second (start-up included) and the bytes per second
# sent to the terminal; as cells, and as sixel images (a terminal that shows them).
# BUILD names another build directory than build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD:-$top/build}/bin
seconds=${1:-10}

python3 - "$bin" "$seconds" <<'PY'
import os, pty, resource, struct, sys, fcntl, termios, time

bin_dir, seconds = sys.argv[1], int(sys.argv[2])

def run(program, pixels):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 26, 80, 720, 416))
        os.environ.update(VPC_DISPLAY="terminal", TERM="xterm-256color", COLORTERM="truecolor",
                          VPC_TERMINAL_PIXELS=pixels, VPC_MACHINE_STATE="off", VPC_SOUND="off",
                          VPC_INPUT=f"wait:{seconds * 182 // 10} q")
        os.execv(os.path.join(bin_dir, program), [program])
    sent = 0
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        sent += len(chunk)
    os.waitpid(pid, 0)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print(f"{program:<9} {pixels:<5} CPU {cpu / seconds * 100:6.2f} % of a core, "
          f"terminal {sent / seconds / 1024:8.1f} KiB a second")

for program in ("blanksav", "clocksav", "driftsav", "lifesav"):
    for pixels in ("off", "sixel"):
        run(program, pixels)
PY
