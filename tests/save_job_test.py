#!/usr/bin/env python3
"""Jobs kept with --save-job come back the same: random jobs of the three
programs (refused and malformed answers, answers split over lines,
corrections, inputs cut short) are run with --save-job and --program, and the
saved file is fed back on standard input and read with --job.  The run after
the dialogue (the last parameter table, and the route to the end), the
control program file and the report must be the same, and saving the
replayed job gives the same file again.  A job whose input ended early
leaves no file.  Then the saved file is edited by one line and read with
--job: a number changed to another valid one is taken (as standard input
takes it), a byte order mark is taken, and a line deleted, a line repeated
or a resistor turned jumper without its body line is refused with status 2
and the line named.

    python3 save_job_test.py --bin DIR --runs N --seed S
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "model"))
import compare  # noqa: E402

TITLES = {"brel": "Параметры установки микросхем",
          "vastor": "Параметры установки элементов",
          "melkan": "Параметры установки микросхем"}


FILES = ["--save-job", "job.txt", "--program", "job.prg"]


def run(exe, work, stdin, job_file=None):
    """A run with its answers on standard input, or (job_file) from that
    text written to in.job and read with --job."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    arguments = FILES
    if job_file is not None:
        with open(os.path.join(work, "in.job"), "wb") as f:
            f.write(job_file)
        arguments = ["--job", "in.job"] + FILES
    proc = subprocess.run([exe] + arguments,
                          input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, cwd=work, env=env, timeout=60)
    files = {}
    for name in ("job.txt", "job.prg", "rk.log"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    path = os.path.join(work, compare.model.REPORT_NAMES[os.path.basename(exe)])
    if os.path.exists(path):
        with open(path, "rb") as f:
            files["report"] = f.read()
    return proc, files


QUESTION = "Есть ли ошибка"
HEADING = "Оптимизированный путь координатного стола"


def unwrap(text):
    """The text as written, without the line ends that the console adds
    after the 80th character of a row."""
    rows = text.split("\n")
    out = []
    for i, row in enumerate(rows):
        out.append(row)
        if i + 1 < len(rows) and len(row) != 80:
            out.append("\n")
    return "".join(out)


def after_dialogue(program, out):
    """The last parameter table, and the run from the route's heading on
    (where rows break before it depends on how often the correction
    question was asked)."""
    text = unwrap(out.decode("utf-8", "replace"))
    table = text.rfind(TITLES[program])
    question = text.find(QUESTION, table)
    route = text.find(HEADING, question)
    return text[table:question], text[route:]


def same_run(program, first, first_files, second, second_files, what):
    """What makes two runs the same run; the problems found."""
    problems = []
    if second.returncode != 0:
        problems.append("%s: exit %d %r" % (what, second.returncode, second.stderr[:200]))
    if after_dialogue(program, second.stdout) != after_dialogue(program, first.stdout):
        problems.append("%s: the run after the dialogue differs" % what)
    for name in ("job.txt", "job.prg", "report"):
        if first_files.get(name) != second_files.get(name):
            problems.append("%s: %s differs" % (what, name))
    return problems


ANSWER = re.compile(rb"   # ")


def edits(rng, program, saved):
    """One-line edits of a saved job: (what, edited text, None when it is
    taken or the line of the refusal; 0 for the end of the file)."""
    lines = saved.split(b"\n")
    numeric = [i for i, line in enumerate(lines) if ANSWER.search(line)]
    if not numeric:
        return []
    found = []
    k = rng.choice(numeric)
    later = [i for i in numeric if i > k]
    found.append(("line %d deleted" % (k + 1), b"\n".join(lines[:k] + lines[k + 1:]),
                  k + 1 if later else 0))
    k = rng.choice(numeric)
    found.append(("line %d repeated" % (k + 1), b"\n".join(lines[:k + 1] + lines[k:]), k + 2))
    xs = [i for i in numeric if lines[i].endswith(b": X")]
    if xs:
        k = rng.choice(xs)
        edited = lines[:k] + [b"123.25" + lines[k][lines[k].index(b"   # "):]] + lines[k + 1:]
        found.append(("X of line %d changed" % (k + 1), b"\n".join(edited), None))
    found.append(("a byte order mark", b"\xef\xbb\xbf" + saved, None))
    kinds = [i for i in numeric
             if lines[i].startswith(b"0   # ") and "резистор (0)".encode() in lines[i]
             and i + 1 < len(lines) and "диаметр корпуса".encode() in lines[i + 1]]
    if kinds:
        k = rng.choice(kinds)
        edited = lines[:k] + [b"1" + lines[k][1:]] + lines[k + 1:]
        found.append(("a resistor turned jumper on line %d" % (k + 1), b"\n".join(edited), k + 2))
    return found


def check_edits(exe, program, rng, saved, first, first_files):
    problems = []
    for what, text, refused_at in edits(rng, program, saved):
        work = tempfile.mkdtemp(prefix="save-job-")
        try:
            proc, files = run(exe, work, b"", job_file=text)
            if refused_at is None:
                if what == "a byte order mark":
                    problems += same_run(program, first, first_files, proc, files, what)
                    continue
                # Taken as standard input takes the same file.
                typed_dir = tempfile.mkdtemp(prefix="save-job-")
                typed, typed_files = run(exe, typed_dir, text)
                shutil.rmtree(typed_dir, ignore_errors=True)
                problems += same_run(program, typed, typed_files, proc, files, what)
                continue
            err = proc.stderr.decode("utf-8", "replace")
            where = ("in.job:%d: " % refused_at) if refused_at else "in.job: файл закончился"
            if proc.returncode != 2 or proc.stdout or not err.startswith(where) \
                    or err.count("\n") != 1:
                problems.append("%s: exit %d, %r, not refused at %r" %
                                (what, proc.returncode, err, where))
            if set(files) - {"in.job"}:
                problems.append("%s: a refused job file left %s" % (what, sorted(files)))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return problems


def check(bindir, program, text, rng):
    exe = os.path.join(bindir, program)
    first_dir = tempfile.mkdtemp(prefix="save-job-")
    second_dir = tempfile.mkdtemp(prefix="save-job-")
    third_dir = tempfile.mkdtemp(prefix="save-job-")
    try:
        first, first_files = run(exe, first_dir, text.encode("utf-8"))
        if first.returncode == 1:
            if "job.txt" in first_files or "job.prg" in first_files:
                return ["a job that ended early left a file"]
            return []
        if first.returncode != 0 or "job.txt" not in first_files:
            return ["first run: exit %d, no job file" % first.returncode]
        saved = first_files["job.txt"]
        second, second_files = run(exe, second_dir, saved)
        problems = same_run(program, first, first_files, second, second_files,
                            "the replay on standard input")
        third, third_files = run(exe, third_dir, b"", job_file=saved)
        problems += same_run(program, first, first_files, third, third_files,
                             "the replay with --job")
        problems += check_edits(exe, program, rng, saved, first, first_files)
        return problems
    finally:
        for d in (first_dir, second_dir, third_dir):
            shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--runs", type=int, default=150)
    ap.add_argument("--seed", default="save-job")
    args = ap.parse_args()
    passed = failed = 0
    for i in range(args.runs):
        program = compare.ALL_PROGRAMS[i % len(compare.ALL_PROGRAMS)]
        text = compare.make_case(args.seed, i, program)
        rng = random.Random("%s/%d/edits" % (args.seed, i))
        problems = check(args.bin, program, text, rng)
        if problems:
            failed += 1
            print("FAIL case %d (%s): input %r" % (i, program, text))
            for p in problems:
                print("  " + p)
        else:
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
