#!/usr/bin/env python3
"""The plan directory of --plan as real runs meet it: after every run it
holds exactly one plan, the new one whole or the earlier one untouched.

  plan_directory_test.py --bin DIR --examples DIR

Cases: a smaller plan over a bigger one of the same name, runs ended by
SIGTERM and SIGKILL at random moments of the write, two runs into one
directory at once, a full file system (RLIMIT_FSIZE), a pipe under a plan
file's name, a file of the user's in the directory, a link in the way.
"""

import argparse
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def snapshot(directory):
    """Every entry of a directory by name with its bytes (None: missing)."""
    if not os.path.isdir(directory):
        return None
    result = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        with open(path, "rb") as f:
            result[name] = f.read()
    return result


class Plans:
    """Two boards planned by vastor under one --name: MIXER of the mixer
    board (5 jobs) and MIXER of the small example board (1 job)."""

    def __init__(self, bin_dir, examples, work):
        self.vastor = os.path.join(bin_dir, "vastor")
        self.examples = examples
        self.work = work
        self.reference = {}
        for board in ("big", "small"):
            where = os.path.join(work, "reference-" + board)
            status = self.run(board, where).wait()
            assert status == 0, f"the reference plan of {board} failed"
            self.reference[board] = snapshot(where)

    def arguments(self, board, directory):
        if board == "big":
            files = ["--import", os.path.join(self.examples, "mixer-board.pos"),
                     "--parts", os.path.join(self.examples, "mixer-vastor-parts.csv"),
                     "--base-hole", "5,5", "--table-circle", "1"]
        else:
            files = ["--import", os.path.join(self.examples, "board.pos"),
                     "--parts", os.path.join(self.examples, "vastor-parts.csv"),
                     "--base-hole", "10,20", "--table-circle", "2"]
        return [self.vastor] + files + ["--name", "MIXER", "--plan", directory]

    def run(self, board, directory, **keywords):
        return subprocess.Popen(self.arguments(board, directory), cwd=self.work,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, **keywords)

    def which(self, directory):
        """The plan the directory holds: "big", "small", "none" (missing) or
        None when it is neither."""
        held = snapshot(directory)
        if held is None:
            return "none"
        for board, files in self.reference.items():
            if held == files:
                return board
        return None


def leftovers(work):
    """What a run may have left beside the plan directory: names of ours."""
    return [name for name in os.listdir(work) if ".pcb-" in name]


def expect(problems, condition, what):
    if not condition:
        problems.append(what)


def smaller_over_bigger(plans, work, problems):
    directory = os.path.join(work, "plan")
    for board in ("big", "small"):
        process = plans.run(board, directory)
        output, _ = process.communicate()
        expect(problems, process.returncode == 0, f"{board}: exit {process.returncode}")
        expect(problems, plans.which(directory) == board,
               f"after the {board} plan the directory holds {sorted(os.listdir(directory))}")
    expect(problems, b"MIXER-2.job" not in output, "the summary names a job of the old plan")


def ended_at_random(plans, work, problems, rounds=24):
    directory = os.path.join(work, "plan")
    start = time.monotonic()
    plans.run("big", directory).wait()
    longest = max(time.monotonic() - start, 0.05)
    rng = random.Random(7)
    for turn in range(rounds):
        board = ("small", "big")[turn % 2]
        before = plans.which(directory)
        process = plans.run(board, directory)
        if turn % 2:
            time.sleep(rng.uniform(0, longest * 1.2))
        else:
            # In the write: once the new directory is there beside the old.
            deadline = time.monotonic() + 10
            while not leftovers(work) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.0005)
            time.sleep(rng.uniform(0, 0.03))
        process.send_signal(signal.SIGKILL if turn % 3 == 0 else signal.SIGTERM)
        process.communicate()
        held = plans.which(directory)
        expect(problems, held in (before, board),
               f"round {turn}: {board} ended by a signal left a mix: "
               f"{sorted(os.listdir(directory))}")
    # The next whole run removes what the ended ones left beside it.
    process = plans.run("small", directory)
    process.communicate()
    expect(problems, process.returncode == 0 and plans.which(directory) == "small",
           "a run after the ended ones did not write its plan")
    expect(problems, not leftovers(work), f"left beside the plan: {leftovers(work)}")


def two_at_once(plans, work, problems, rounds=6):
    directory = os.path.join(work, "plan")
    for turn in range(rounds):
        first = plans.run("big", directory)
        second = plans.run("small", directory)
        first.communicate()
        second.communicate()
        expect(problems, first.returncode == 0 and second.returncode == 0,
               f"round {turn}: exits {first.returncode}, {second.returncode}")
        expect(problems, plans.which(directory) in ("big", "small"),
               f"round {turn}: two runs at once left {sorted(os.listdir(directory))}")


def full_file_system(plans, work, problems):
    directory = os.path.join(work, "plan")
    plans.run("small", directory).wait()

    def small_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))

    process = plans.run("big", directory, preexec_fn=small_files)
    output, _ = process.communicate()
    expect(problems, process.returncode == 1, f"no room: exit {process.returncode}")
    expect(problems, plans.which(directory) == "small", "no room: the old plan was touched")
    # The console starts a new row after 80 columns.
    text = output.decode("utf-8", "replace").replace("\n", "")
    expect(problems, "File too large" in text and "План не записан" in text,
           f"no room: the console says {text!r}")
    expect(problems, "Запуск заданий" not in text, "no room: the summary lists jobs")
    expect(problems, not leftovers(work), f"no room: left {leftovers(work)}")


def replaced(path, make):
    """The file at `path` replaced by what `make` makes there."""
    os.remove(path)
    make(path)


def not_a_plan(plans, work, problems):
    """A pipe under a plan file's name, a file of the user's, a link: each
    refused with its name, quickly, the directory untouched."""
    cases = [
        ("a pipe", lambda path: replaced(os.path.join(path, "MIXER-1.prg"), os.mkfifo),
         "MIXER-1.prg"),
        ("a file of the user's", lambda path: open(os.path.join(path, "notes.txt"), "w").close(),
         "notes.txt"),
        ("a link", lambda path: replaced(os.path.join(path, "MIXER-1.job"),
                                         lambda at: os.symlink("/etc/passwd", at)),
         "MIXER-1.job"),
    ]
    for what, plant, name in cases:
        directory = os.path.join(work, "plan-" + what.replace(" ", "-").replace("'", ""))
        plans.run("small", directory).wait()
        plant(directory)
        before = sorted(os.listdir(directory))
        process = plans.run("big", directory)
        try:
            output, errors = process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            problems.append(f"{what}: the run hangs")
            continue
        expect(problems, process.returncode == 1, f"{what}: exit {process.returncode}")
        expect(problems, name in errors.decode("utf-8", "replace"), f"{what}: {name} not named")
        expect(problems, sorted(os.listdir(directory)) == before, f"{what}: the directory changed")


CASES = [
    ("a smaller plan over a bigger one", smaller_over_bigger),
    ("runs ended by signals at random moments", ended_at_random),
    ("two runs at once", two_at_once),
    ("a full file system", full_file_system),
    ("what is not a plan's file", not_a_plan),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--examples", required=True)
    options = parser.parse_args()
    failed = 0
    for name, case in CASES:
        work = tempfile.mkdtemp(prefix="pcb-plan-directory-")
        try:
            plans = Plans(os.path.abspath(options.bin), os.path.abspath(options.examples), work)
            problems = []
            case(plans, work, problems)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        print(("FAIL: " if problems else "ok: ") + name)
        for problem in problems:
            print("    " + problem)
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
