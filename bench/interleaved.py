#!/usr/bin/env python3
"""Runs commands side by side, one after the other in turn, and prints each one's median
processor time (user + system, of that process and the children it waited for) and wall
time, and its ratio to the first command's: interleaving spreads a busy machine's load
over all of them alike.

Usage: interleaved.py RUNS --name NAME [--cwd DIR] [--prepare SHELL] --run COMMAND ...
Each --name starts a command; --prepare runs before every run of it, untimed, through the
shell; --run is the command's words (split as the shell would, no shell between).
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def parse(args):
    commands = []
    options = iter(args)
    for option in options:
        value = next(options)
        if option == "--name":
            commands.append({"name": value, "cwd": None, "prepare": None, "run": None})
        elif option in ("--cwd", "--prepare", "--run") and commands:
            commands[-1][option[2:]] = value
        else:
            sys.exit(f"interleaved.py: unexpected {option}")
    if not commands or any(c["run"] is None for c in commands):
        sys.exit("interleaved.py: every --name needs a --run")
    return commands


def timed(command):
    """(processor seconds, wall seconds) of one run."""
    if command["prepare"]:
        subprocess.run(command["prepare"], shell=True, check=True)
    start = time.perf_counter()
    child = subprocess.Popen(shlex.split(command["run"]), cwd=command["cwd"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"interleaved.py: {command['run']} ended with {child.returncode}")
    return usage.ru_utime + usage.ru_stime, wall


def main():
    runs = int(sys.argv[1])
    commands = parse(sys.argv[2:])
    times = [[] for _ in commands]
    for _ in range(runs):
        for command, taken in zip(commands, times):
            taken.append(timed(command))
    first = statistics.median(cpu for cpu, _ in times[0])
    width = max(len(c["name"]) for c in commands)
    for command, taken in zip(commands, times):
        cpu = statistics.median(cpu for cpu, _ in taken)
        wall = statistics.median(wall for _, wall in taken)
        print(f"{command['name']:<{width}}  processor {cpu * 1e3:8.2f} ms  wall {wall * 1e3:8.2f} ms"
              f"  {cpu / first:5.2f}x {commands[0]['name']}")


if __name__ == "__main__":
    main()
