#!/usr/bin/env python3
"""Runs two CONFWARD builds on the same random settings files and option scripts and
compares what they leave: standard output into a pipe and into a file, also on a
terminal (colours, erases and all), the exit code, the settings and export files byte
for byte, and the screen as a picture of it asked for at the end shows it. No figure:
it prints the cases that differ and ends with 1 when there are any.

Usage: bench/confward_old_new.py OLD_CONFWARD [NEW_CONFWARD] [ROUNDS]
NEW_CONFWARD defaults to build/bin/confward, ROUNDS to 40. An older build comes from
a worktree:  git worktree add /tmp/old COMMIT && cmake -S /tmp/old -B /tmp/old/build -G Ninja
&& ninja -C /tmp/old/build confward
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

from on_terminal import run_on_terminal

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SECTIONS = ["MAIN", "main", "Colours", "KEYS", "a b", "EMPTY", "Other", "S" * 260]
KEYS = ["NAME", "name", "Value", "X", "LONG_KEY_NAME_" + "Y" * 40, "TONE.START", "A1"]
VALUES = ["", "1", "some text", "$0067=$0007:C+$0004", "x" * 120, "y" * 300, "a=b",
          "quoted \"word\""]


def random_settings(rng):
    """A settings file of random sections, keys, repeated keys, comments and line ends."""
    lines = []
    for _ in range(rng.randint(0, 30)):
        lines.append(f"[{rng.choice(SECTIONS)}]")
        for _ in range(rng.randint(0, 60)):
            roll = rng.random()
            if roll < 0.1:
                lines.append(";" + rng.choice(VALUES))
            elif roll < 0.15:
                lines.append("")
            else:
                lines.append(f"{rng.choice(['', ' ', chr(9)])}{rng.choice(KEYS)}"
                             f"{rng.choice(['=', ' = '])}{rng.choice(VALUES)}")
    end = rng.choice(["\n", "\r\n"])
    return (end.join(lines) + (end if rng.random() < 0.8 else "")).encode()


def random_script(rng):
    """CONFWARD's arguments: a read, then random selections, changes, prints and writes."""
    args = ["SETTINGS.CFG"]
    for _ in range(rng.randint(1, 12)):
        step = rng.choice(["section", "key", "print", "list", "data", "append", "erase",
                           "unselect", "export", "write", "verbose", "help", "stop"])
        if step == "section":
            args += ["/S", rng.choice(SECTIONS)]
        elif step == "key":
            args += ["/K", rng.choice(KEYS)]
        elif step == "print":
            args.append("/P")
        elif step == "list":
            args.append("/L")
        elif step == "data":
            args += ["/K", rng.choice(KEYS), "/D", rng.choice(VALUES) or "v"]
        elif step == "append":
            args += ["/K", rng.choice(KEYS), "/A", rng.choice(VALUES) or "v"]
        elif step == "erase":
            args.append("/E")
        elif step == "unselect":
            args.append("/U")
        elif step == "export":
            args += ["/O", "EXPORT.CFG", "/X"]
        elif step == "write":
            args += ["/O", rng.choice(["SETTINGS.CFG", "OUT.CFG"]), "/W"]
        elif step == "verbose":
            args.append(rng.choice(["/V", "/V-"]))
        elif step == "help":
            args.append("/H")
        else:
            args.append("/STOP")
    return args


def files_of(folder):
    result = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                result[name] = f.read()
    return result


def run(confward, args, folder, how):
    """What one run leaves: its output, exit code and the files of its folder."""
    env = dict(os.environ, VPC_MACHINE_STATE="off", VPC_SOUND="off", TERM="xterm-256color")
    env.pop("VPC_SCREEN_TEXT", None)
    if how == "terminal":
        output, status = run_on_terminal(confward, args, folder, env)
        return output, status, files_of(folder)
    if how == "screen":
        env["VPC_SCREEN_TEXT"] = "SCREEN.TXT"
    if how == "file":
        with open(os.path.join(folder, "..", "stdout.txt"), "wb") as out:
            done = subprocess.run([confward, *args], cwd=folder, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.PIPE, env=env)
        with open(os.path.join(folder, "..", "stdout.txt"), "rb") as out:
            output = out.read()
    else:
        done = subprocess.run([confward, *args], cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, env=env)
        output = done.stdout
    return output + b"\n--stderr--\n" + done.stderr, done.returncode, files_of(folder)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    old = os.path.abspath(sys.argv[1])
    new = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                          os.path.join(TOP, "build", "bin", "confward"))
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    rng = random.Random(49)
    differing = 0
    with tempfile.TemporaryDirectory() as work:
        for round_number in range(rounds):
            settings = random_settings(rng)
            args = random_script(rng)
            for how in ("pipe", "file", "terminal", "screen"):
                results = []
                for binary in (old, new):
                    folder = os.path.join(work, "run")
                    shutil.rmtree(folder, ignore_errors=True)
                    os.mkdir(folder)
                    with open(os.path.join(folder, "SETTINGS.CFG"), "wb") as f:
                        f.write(settings)
                    results.append(run(binary, args, folder, how))
                if results[0] != results[1]:
                    differing += 1
                    print(f"round {round_number}, {how}: {' '.join(args)} differs")
    print(f"{rounds} rounds of 4 runs each, {differing} differ")
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
