#!/usr/bin/env python3
"""Jobs kept with --save-job come back the same: random jobs of the three
programs (refused and malformed answers, answers split over lines,
corrections, inputs cut short) are run with --save-job and --program, and the
saved file is fed back on standard input.  The run after the dialogue (the
last parameter table to the end), the control program file and the report
must be the same, and saving the replayed job gives the same file again.  A
job whose input ended early leaves no file.

    python3 save_job_test.py --bin DIR --runs N --seed S
"""

import argparse
import os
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
REPORTS = {"brel": "brel.bmp", "vastor": "VASTOR.bmp", "melkan": "melkan.bmp"}


def run(exe, work, stdin):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    proc = subprocess.run([exe, "--save-job", "job.txt", "--program", "job.prg"],
                          input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, cwd=work, env=env, timeout=60)
    files = {}
    for name in ("job.txt", "job.prg", "rk.log"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    path = os.path.join(work, REPORTS[os.path.basename(exe)])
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


def check(bindir, program, text):
    exe = os.path.join(bindir, program)
    first_dir = tempfile.mkdtemp(prefix="save-job-")
    second_dir = tempfile.mkdtemp(prefix="save-job-")
    try:
        first, first_files = run(exe, first_dir, text.encode("utf-8"))
        if first.returncode == 1:
            if "job.txt" in first_files or "job.prg" in first_files:
                return ["a job that ended early left a file"]
            return []
        if first.returncode != 0 or "job.txt" not in first_files:
            return ["first run: exit %d, no job file" % first.returncode]
        second, second_files = run(exe, second_dir, first_files["job.txt"])
        problems = []
        if second.returncode != 0:
            problems.append("replay: exit %d" % second.returncode)
        if after_dialogue(program, second.stdout) != after_dialogue(program, first.stdout):
            problems.append("the replay's run after the dialogue differs")
        for name in ("job.txt", "job.prg", "report"):
            if first_files.get(name) != second_files.get(name):
                problems.append("the replay's %s differs" % name)
        return problems
    finally:
        shutil.rmtree(first_dir, ignore_errors=True)
        shutil.rmtree(second_dir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--runs", type=int, default=150)
    ap.add_argument("--seed", default="save-job")
    args = ap.parse_args()
    passed = failed = 0
    for i in range(args.runs):
        program = compare.ALL_PROGRAMS[i % 3]
        text = compare.make_case(args.seed, i, program)
        problems = check(args.bin, program, text)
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
