#!/usr/bin/env python3
"""The plan directory of --plan as real runs meet it: after every run it
holds exactly one plan, the new one whole or the earlier one untouched, and
nothing of the user's is lost.

  plan_directory_test.py --bin DIR --examples DIR

Cases: a smaller plan over a bigger one of the same name, runs ended by
SIGTERM and SIGKILL at random moments of the write, two runs into one
directory at once and several into a new one, a file-size limit, a pipe
under a plan file's name, a file of the user's in the directory, a link in
the way, files of the user's with plan-like names, a plan whose file was
changed, a plan written before plans carried their record, the run's own
inputs in the directory, the user's ".pcb-" entries in it and beside it,
the longest name, and as root another user's directory (also as nobody,
from a copy of the program) and a group's set-group-ID directory.
"""

import argparse
import hashlib
import os
import random
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from output_files_test import NOBODY, UserPrograms, as_nobody  # noqa: E402

# A group that a directory of a team may have.
USERS = 100


MANIFEST = ".pcb-manifest"


def snapshot(directory):
    """Every entry of a directory by name: a file's bytes, a directory's
    snapshot, or what else it is (None: missing)."""
    if not os.path.isdir(directory) or os.path.islink(directory):
        return None
    result = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        mode = os.lstat(path).st_mode
        if stat.S_ISLNK(mode):
            result[name] = ("link", os.readlink(path))
        elif stat.S_ISDIR(mode):
            result[name] = ("directory", snapshot(path))
        elif stat.S_ISREG(mode):
            with open(path, "rb") as f:
                result[name] = f.read()
        else:
            result[name] = ("other", stat.S_IFMT(mode))
    return result


def recorded(files):
    """The files of a plan's snapshot when its record lists exactly them,
    each with its size and hash; None otherwise."""
    if files is None or not isinstance(files.get(MANIFEST), bytes):
        return None
    plan = {name: data for name, data in files.items() if name != MANIFEST}
    lines = files[MANIFEST].decode().splitlines()
    listed = {}
    for line in lines[2:-1]:
        if line.startswith("file "):
            _, size, digest, name = line.split(" ", 3)
            listed[name] = (int(size), digest)
    actual = {name: (len(data), hashlib.sha256(data).hexdigest())
              for name, data in plan.items() if isinstance(data, bytes)}
    if lines[:1] != ["pcb-route-planner manifest 1"] or lines[-1:] != ["complete"] \
            or listed != actual or len(actual) != len(plan):
        return None
    return plan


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
        None when it is neither, or its record does not list its files."""
        held = snapshot(directory)
        if held is None:
            return "none"
        for board, files in self.reference.items():
            if recorded(held) == recorded(files):
                return board
        return None

    def failures(self, board, directory, **keywords):
        """A run's exit status, the lines that say what could not be
        written (on standard error) and standard error whole."""
        process = self.run(board, directory, **keywords)
        _, errors = process.communicate(timeout=60)
        text = errors.decode("utf-8", "replace")
        lines = [line for line in text.splitlines() if line.startswith("Cannot ")]
        return process.returncode, lines, text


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


def small_files():
    """A file-size limit below a plan's report, its signal as the shell
    leaves it (it ends a process that does not ignore it)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))


def full_file_system(plans, work, problems):
    """A write past the file-size limit is a failed write, named, the old
    plan as it was, nothing left; a new directory that the run made for the
    plan is gone again."""
    directory = os.path.join(work, "plan")
    plans.run("small", directory).wait()
    for target, before in ((directory, "small"), (os.path.join(work, "x", "y", "z"), "none")):
        process = plans.run("big", target, preexec_fn=small_files)
        output, _ = process.communicate()
        expect(problems, process.returncode == 1, f"no room: exit {process.returncode}")
        expect(problems, plans.which(target) == before, "no room: the old plan was touched")
        # The console starts a new row after 80 columns.
        text = output.decode("utf-8", "replace").replace("\n", "")
        expect(problems, "File too large" in text and "План не записан" in text,
               f"no room: the console says {text!r}")
        expect(problems, "Запуск заданий" not in text, "no room: the summary lists jobs")
        expect(problems, not leftovers(work), f"no room: left {leftovers(work)}")
    expect(problems, sorted(os.listdir(work)) == ["plan"] + sorted(
        n for n in os.listdir(work) if n.startswith("reference-")),
        f"no room: the new directories stay: {sorted(os.listdir(work))}")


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



def unchanged(plans, work, problems, what, directory, board, expected, status=1):
    """A run of `board` into `directory` refused: its status, exactly the
    lines `expected` of what could not be written, the directory and what
    lies beside it untouched."""
    before = snapshot(work)
    code, lines, errors = plans.failures(board, directory)
    expect(problems, code == status, f"{what}: exit {code}: {errors[-300:]!r}")
    expect(problems, lines == expected, f"{what}: said {lines}, not {expected}")
    expect(problems, snapshot(work) == before, f"{what}: files changed")


def plan_like_names(plans, work, problems):
    """Files of the user's that have the form of a plan's files, alone or
    beside a plan, and a plan whose file was changed since it was written:
    each named, nothing removed.  A whole plan written before plans carried
    their record is replaced; one with a job missing is not."""
    directory = os.path.join(work, "plan")
    users = {"logo-2024.svg": b"<svg/>", "meeting-setup.txt": b"9:00", "scan-1.bmp": b"BM"}
    said = [f"Cannot write plan directory {directory}: {name} is not a file of a plan"
            for name in sorted(users)]
    os.mkdir(directory)
    for name, data in users.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
    unchanged(plans, work, problems, "alone", directory, "small", said)
    shutil.rmtree(directory)
    plans.run("big", directory).wait()
    for name, data in users.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
    unchanged(plans, work, problems, "beside a plan", directory, "small", said)
    for name in users:
        os.remove(os.path.join(directory, name))
    with open(os.path.join(directory, "MIXER-2.prg"), "ab") as f:
        f.write(b"; the operator's note\r\n")
    unchanged(plans, work, problems, "changed", directory, "small",
              [f"Cannot write plan directory {directory}: MIXER-2.prg was changed since a "
               "plan wrote it"])
    # As plans were written before: no record.
    shutil.rmtree(directory)
    plans.run("big", directory).wait()
    os.remove(os.path.join(directory, MANIFEST))
    os.remove(os.path.join(directory, "MIXER-3.bmp"))
    left = sorted(os.listdir(directory))
    unchanged(plans, work, problems, "a job's file missing", directory, "small",
              [f"Cannot write plan directory {directory}: {name} is not a file of a plan"
               for name in left])
    shutil.rmtree(directory)
    plans.run("big", directory).wait()
    os.remove(os.path.join(directory, MANIFEST))
    code, lines, _ = plans.failures("small", directory)
    expect(problems, code == 0 and plans.which(directory) == "small",
           f"a whole plan without its record: exit {code}, {lines}")


def inputs_inside(plans, work, problems):
    """The run's position file and parts table in the plan directory, under
    names of a plan's files or through a link: refused before anything is
    written, each by its name."""
    directory = os.path.join(work, "plan")
    plans.run("big", directory).wait()
    positions = os.path.join(directory, "board-1.prg")
    parts = os.path.join(directory, "brel-setup.txt")
    shutil.copyfile(os.path.join(plans.examples, "board.pos"), positions)
    shutil.copyfile(os.path.join(plans.examples, "vastor-parts.csv"), parts)
    os.symlink(parts, os.path.join(work, "parts-link.csv"))
    for what, arguments, named in (
            ("the positions", ["--import", positions, "--parts",
                               os.path.join(plans.examples, "vastor-parts.csv")],
             f"«{positions}» (--import)"),
            ("the parts by a link", ["--import", os.path.join(plans.examples, "board.pos"),
                                     "--parts", "parts-link.csv"], "«parts-link.csv» (--parts)")):
        before = snapshot(work)
        process = subprocess.run(
            [plans.vastor] + arguments + ["--base-hole", "10,20", "--table-circle", "2",
                                          "--name", "MIXER", "--plan", directory],
            cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        errors = process.stderr.decode()
        expect(problems, process.returncode == 2, f"{what}: exit {process.returncode}")
        expect(problems, errors.startswith(f"{named} лежит в каталоге «{directory}» (--plan), "
                                           "который план заменяет целиком\n"),
               f"{what}: standard error {errors!r}")
        expect(problems, process.stdout == b"", f"{what}: the console says {process.stdout!r}")
        expect(problems, snapshot(work) == before, f"{what}: files changed")


def pcb_entries(plans, work, problems):
    """The user's entries under names like the temporaries of a run: in the
    plan directory a directory and a pipe, named and kept; beside it a
    directory of that form and one of the form of earlier runs, kept
    through a run that succeeds."""
    directory = os.path.join(work, "plan")
    plans.run("big", directory).wait()
    os.mkdir(os.path.join(directory, ".pcb-keep12"))
    with open(os.path.join(directory, ".pcb-keep12", "thesis.txt"), "w") as f:
        f.write("chapter 1")
    os.mkfifo(os.path.join(directory, ".pcb-fifo01"))
    unchanged(plans, work, problems, "in the directory", directory, "small",
              [f"Cannot write plan directory {directory}: {name} is not a file of a plan"
               for name in (".pcb-fifo01", ".pcb-keep12")])
    shutil.rmtree(os.path.join(directory, ".pcb-keep12"))
    os.remove(os.path.join(directory, ".pcb-fifo01"))
    for name in (".pcb-keep12", ".plan.pcb-new-keep12"):
        os.mkdir(os.path.join(work, name))
        with open(os.path.join(work, name, "thesis.txt"), "w") as f:
            f.write("chapter 2")
    beside = {name: snapshot(os.path.join(work, name))
              for name in (".pcb-keep12", ".plan.pcb-new-keep12")}
    code, lines, _ = plans.failures("small", directory)
    expect(problems, code == 0 and plans.which(directory) == "small",
           f"beside: exit {code}, {lines}")
    expect(problems, {name: snapshot(os.path.join(work, name)) for name in beside} == beside,
           "beside: the user's directories changed")


def together_into_new(plans, work, problems, rounds=3, runs=4):
    """Runs started together into a directory that is not there yet: one
    after the other, every one of them succeeds, one whole plan stays."""
    for turn in range(rounds):
        parent = os.path.join(work, f"race{turn}")
        os.mkdir(parent)
        directory = os.path.join(parent, "new")
        started = [plans.run(("big", "small")[i % 2], directory) for i in range(runs)]
        for process in started:
            process.communicate(timeout=120)
        codes = [process.returncode for process in started]
        expect(problems, codes == [0] * runs, f"round {turn}: exits {codes}")
        expect(problems, plans.which(directory) in ("big", "small"),
               f"round {turn}: left {sorted(os.listdir(directory))}")
        expect(problems, os.listdir(parent) == ["new"], f"round {turn}: {os.listdir(parent)}")


def longest_name(plans, work, problems):
    """A plan directory of the longest name that the system allows: made,
    replaced, nothing left beside it."""
    directory = os.path.join(work, "d" * 255)
    for board in ("big", "small"):
        code, lines, errors = plans.failures(board, directory)
        expect(problems, code == 0, f"{board}: exit {code}: {errors[-300:]!r}")
        expect(problems, plans.which(directory) == board, f"{board}: not the plan")
    expect(problems, not leftovers(work), f"left {leftovers(work)}")


def other_users(plans, work, problems):
    """Another user's directory is not replaced, not even by root, and is
    named with its owner; in a directory shared by a group (set-group-ID)
    the new plan keeps the mode and the group."""
    if os.geteuid() != 0:
        return "another user's directory needs root"
    for mode in (0o777, 0o1777):
        directory = os.path.join(work, "plan-%o" % mode)
        plans.run("small", directory).wait()
        for name in os.listdir(directory):
            os.chown(os.path.join(directory, name), NOBODY, NOBODY)
        os.chown(directory, NOBODY, NOBODY)
        os.chmod(directory, mode)
        unchanged(plans, work, problems, "mode %o" % mode, directory, "big",
                  [f"Cannot write plan directory {directory}: it belongs to the user nobody"])
    directory = os.path.join(work, "team")
    os.mkdir(directory)
    os.chown(directory, 0, USERS)
    os.chmod(directory, 0o2775)
    for board in ("small", "big"):
        code, lines, _ = plans.failures(board, directory)
        status = os.stat(directory)
        expect(problems, code == 0 and plans.which(directory) == board, f"team: exit {code}")
        expect(problems, stat.S_IMODE(status.st_mode) == 0o2775 and status.st_gid == USERS,
               "team: mode %o, group %d" % (stat.S_IMODE(status.st_mode), status.st_gid))
        groups = {os.lstat(os.path.join(directory, n)).st_gid for n in os.listdir(directory)}
        expect(problems, groups == {USERS}, f"team: the files' groups {groups}")
    return None


def as_another_user(plans, work, problems):
    """A plan run by nobody into a directory of root's that anybody may
    write to: refused with the owner's name, nothing changed."""
    users = plans.user_programs
    if users.reason or os.geteuid() != 0:
        return users.reason or "a second user needs root"
    directory = os.path.join(work, "plan")
    plans.run("small", directory).wait()
    os.chmod(directory, 0o777)
    os.chmod(work, 0o755)
    for board in ("board.pos", "brel-parts.csv"):
        shutil.copyfile(os.path.join(plans.examples, board), os.path.join(work, board))
    before = snapshot(work)
    process = subprocess.run(
        [os.path.join(users.bin, "brel"), "--import", "board.pos", "--parts", "brel-parts.csv",
         "--base-hole", "10,20", "--plan", "plan"],
        cwd=work, env=users.env, preexec_fn=as_nobody, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, timeout=60)
    lines = [line for line in process.stderr.decode().splitlines() if line.startswith("Cannot ")]
    expect(problems, process.returncode == 1, f"nobody: exit {process.returncode}")
    expect(problems, lines == ["Cannot write plan directory plan: it belongs to the user root"],
           f"nobody: said {lines}")
    expect(problems, snapshot(work) == before, "nobody: files changed")
    return None

CASES = [
    ("a smaller plan over a bigger one", smaller_over_bigger),
    ("runs ended by signals at random moments", ended_at_random),
    ("two runs at once", two_at_once),
    ("a full file system", full_file_system),
    ("what is not a plan's file", not_a_plan),
    ("files of the user's with a plan's names", plan_like_names),
    ("the run's inputs in the directory", inputs_inside),
    ("the user's .pcb- entries", pcb_entries),
    ("runs started together into a new directory", together_into_new),
    ("the longest name", longest_name),
    ("another user's directory, a group's", other_users),
    ("run by another user", as_another_user),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--examples", required=True)
    options = parser.parse_args()
    user_programs = UserPrograms(os.path.abspath(options.bin))
    passed = failed = skipped = 0
    try:
        for name, case in CASES:
            work = tempfile.mkdtemp(prefix="pcb-plan-directory-")
            try:
                plans = Plans(os.path.abspath(options.bin), os.path.abspath(options.examples),
                              work)
                plans.user_programs = user_programs
                problems = []
                skip = case(plans, work, problems)
            finally:
                shutil.rmtree(work, ignore_errors=True)
            if skip:
                print(f"skip: {name}: {skip}")
                skipped += 1
                continue
            print(("FAIL: " if problems else "ok: ") + name)
            for problem in problems:
                print("    " + problem)
            failed += bool(problems)
            passed += not problems
    finally:
        user_programs.close()
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
