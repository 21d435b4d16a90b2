#!/usr/bin/env python3
"""Runs two RESKEEP builds on the same random inputs and compares what they leave: the
output (also on a terminal, progress lines and all), the exit code, the containers
byte for byte and the extracted trees (names, kinds, contents, permissions, times).
No figure: it prints the cases that differ and ends with 1 when there are any.

Usage: bench/reskeep_old_new.py OLD_RESKEEP [NEW_RESKEEP] [ROUNDS]
NEW_RESKEEP defaults to build/bin/reskeep, ROUNDS to 30. An older build comes from
a worktree:  git worktree add /tmp/old COMMIT && cmake -S /tmp/old -B /tmp/old/build -G Ninja
&& ninja -C /tmp/old/build reskeep
"""
import os
import random
import stat
import subprocess
import sys
import tempfile

from on_terminal import run_on_terminal

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMES = ["a.txt", "A.TXT", "Data.Bin", "DATA.BIN", "read.me", "x", "long name.dat", "É.TXT"]
DIRECTORIES = ["", "", "", "sub", "SUB", "Sub/deep", "other"]


def random_tree(rng, root):
    """Random files below root, with random sizes, times and read-only bits."""
    for _ in range(rng.randint(1, 40)):
        directory = rng.choice(DIRECTORIES)
        name = rng.choice(NAMES) if rng.random() < 0.5 else f"f{rng.randint(0, 999)}.dat"
        path = os.path.join(root, directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            continue
        size = rng.choice([0, 1, rng.randint(2, 4096), rng.randint(10000, 40000),
                           rng.randint(100000, 300000)])
        with open(path, "wb") as out:
            out.write(rng.randbytes(size))
        # Two-second steps: the DOS time of an entry keeps no more.
        stamp = rng.randint(315_532_800 // 2, 4_000_000_000 // 2) * 2
        os.utime(path, (stamp, stamp))
        if rng.random() < 0.15:
            os.chmod(path, 0o444)


def prepare_target(rng, root, source):
    """Things standing in the target before an extraction: files of the same names in
    another case, read-only ones, a FIFO, a link, a directory under a file's name."""
    os.makedirs(root, exist_ok=True)
    names = []
    for directory, _, files in os.walk(source):
        names += [os.path.relpath(os.path.join(directory, f), source) for f in files]
    obstacles = rng.choice([0, 0, 1, 3, 6])
    for name in rng.sample(names, min(len(names), obstacles)):
        path = os.path.join(root, name.swapcase() if rng.random() < 0.5 else name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        kind = rng.choice(["file"] * 6 + ["read-only", "fifo", "link", "directory"])
        if os.path.lexists(path):
            continue
        if kind in ("file", "read-only"):
            with open(path, "wb") as out:
                out.write(b"old")
            os.chmod(path, 0o444 if kind == "read-only" else 0o640)
        elif kind == "fifo":
            os.mkfifo(path)
        elif kind == "link":
            os.symlink("/nonexistent/target", path)
        else:
            os.mkdir(path)


def snapshot(root):
    """Everything below root that an extraction could change."""
    found = {}
    for directory, directories, files in os.walk(root):
        for name in directories + files:
            path = os.path.join(directory, name)
            info = os.lstat(path)
            kind = stat.S_IFMT(info.st_mode)
            entry = [kind, stat.S_IMODE(info.st_mode)]
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as data:
                    entry.append(data.read())
                # A container's time is when it was written; an extracted file's is its
                # entry's.
                if name != "GAME.EXE":
                    entry.append(info.st_mtime_ns)
            elif stat.S_ISLNK(info.st_mode):
                entry.append(os.readlink(path))
            found[os.path.relpath(path, root)] = entry
    return found


def run(program, args, cwd, terminal=False):
    """(output, exit code); on a terminal when asked, as a user sees progress."""
    if not terminal:
        done = subprocess.run([program] + args, cwd=cwd, capture_output=True, timeout=60)
        return done.stdout, done.returncode
    return run_on_terminal(program, args, cwd)


def compare(case, programs, work, steps, rng_seed):
    """Runs `steps` (each: args, folder, on a terminal) with both programs, each in a
    copy of `work`; the differences found."""
    results = []
    for program in programs:
        copy = f"{work}.{case}.{len(results)}"
        # cp keeps FIFOs, links, permissions and times as they are.
        subprocess.run(["cp", "-a", work, copy], check=True)
        outputs = [run(program, args, os.path.join(copy, folder), terminal)
                   for args, folder, terminal in steps]
        results.append((outputs, snapshot(copy)))
    (old_out, old_tree), (new_out, new_tree) = results
    differences = []
    for (args, _, terminal), old, new in zip(steps, old_out, new_out):
        if old != new:
            differences.append(f"{case} (seed {rng_seed}): {' '.join(args)}"
                               f"{' on a terminal' if terminal else ''}: {old!r} / {new!r}")
    for name in sorted(set(old_tree) | set(new_tree)):
        if old_tree.get(name) != new_tree.get(name):
            differences.append(f"{case} (seed {rng_seed}): {name} differs")
    return differences


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    old = os.path.abspath(sys.argv[1])
    new = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(TOP, "build/bin/reskeep")
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    differences = []
    with tempfile.TemporaryDirectory() as scratch:
        for seed in range(rounds):
            rng = random.Random(seed)
            work = os.path.join(scratch, f"round{seed}")
            random_tree(rng, os.path.join(work, "in"))
            with open(os.path.join(work, "in", "GAME.EXE"), "wb") as host:
                host.write(b"MZ" + rng.randbytes(rng.randint(0, 3000)))
            terminal = rng.random() < 0.3
            imports = [(["/A", "/F", "GAME.EXE", "/I", "*.*"], "in", terminal),
                       (["/A", "/F", "GAME.EXE", "/I", "SUB\\*.*"], "in", False),
                       (["/A", "/J", "/F", "GAME.EXE", "/I", "sub/deep/*"], "in", False),
                       (["/F", "GAME.EXE", "/L"], "in", False)]
            differences += compare("import", (old, new), work, imports, seed)
            # Extractions from the container the new build made (the same as the old's
            # when the imports compared equal).
            subprocess.run([new] + imports[0][0], cwd=os.path.join(work, "in"), capture_output=True)
            subprocess.run([new] + imports[1][0], cwd=os.path.join(work, "in"), capture_output=True)
            prepare_target(rng, os.path.join(work, "out"), os.path.join(work, "in"))
            extractions = [(["/F", "../in/GAME.EXE", "/X"], "out", rng.random() < 0.3),
                           (["/F", "../in/GAME.EXE", "/E", rng.choice(["*.DAT", "A*", "*"])], "out", False),
                           (["/J", "/F", "../in/GAME.EXE", "/X"], "out", False)]
            differences += compare("export", (old, new), work, extractions, seed)
    for difference in differences:
        print(difference[:400])
    print(f"{rounds} rounds: {len(differences)} differences")
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
