"""Runs a program on a pseudo-terminal of its own, as a user would see it, for the
benchmarks that compare two builds' output."""

import os
import pty


def run_on_terminal(program, args, cwd, env=None):
    """(everything the program wrote to its terminal, its exit code)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        if env is not None:
            os.environ.clear()
            os.environ.update(env)
        os.execv(program, [program, *args])
    output = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the program has ended and closed its side
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return output, os.waitstatus_to_exitcode(status)
