#!/usr/bin/env python3
"""Hostile outside text cannot break a terminal, a sheet, a picture or a
printed command.

  outside_text_test.py --bin DIR --examples DIR

A table of hostile strings (control characters C0, DEL and C1,
bidirectional controls, the line and paragraph separators, noncharacters,
wide and combining characters, bytes that are not UTF-8) goes in through
designators, values, packages, a position file's name and a program name
(--name, typed, a job file), into plans, single imports, saved and replayed
jobs.  Every output is scanned: the texts are UTF-8 without any of those
characters, the control programs hold no control character but their line
ends, every line of the terminal and the sheets takes at most 80 columns,
the pictures parse as XML.  A saved job with an odd program name replays to
the same control program.  The commands of a plan's summary, printed for a
program started as X=1/melkan into a plan directory with a name longer than
a line, are pasted into a shell and run as printed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ElementTree

HOSTILE = [
    "\x1b[2J", "\x07", "\x7f", "\u009b2J", "\u0085", "\u202etxt.exe", "\u061c",
    "\u200e", "\u2066", "\u2069", "\u2028", "\u2029", "\ufffe", "\ufdd0",
    "\U0010ffff", "電阻器電阻器", "e\u0301\u0301",
]
NOT_UTF8 = b"\xff\xfe"
BIDI = {0x061C, 0x200E, 0x200F} | set(range(0x202A, 0x202F)) | set(range(0x2066, 0x206A))

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def harmful(c):
    """A character that no output of ours may hold (but its line ends)."""
    code = ord(c)
    return (unicodedata.category(c) == "Cc" and c != "\n") or code in BIDI or \
        code in (0x2028, 0x2029) or 0xFDD0 <= code <= 0xFDEF or (code & 0xFFFE) == 0xFFFE


def columns(line):
    """The columns a terminal gives the line."""
    width = 0
    for c in line:
        if unicodedata.combining(c) or unicodedata.category(c) in ("Mn", "Me", "Cf"):
            continue
        width += 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1
    return width


def scan_text(what, data, width=None):
    """UTF-8 text of ours: well formed, nothing harmful, lines within width."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        return fail(f"{what} is not UTF-8: {error}")
    for number, line in enumerate(text.split("\n"), 1):
        bad = [f"U+{ord(c):04X}" for c in line if harmful(c)]
        if bad:
            fail(f"{what}:{number} holds {' '.join(bad)}: {line!r}")
        if width is not None and columns(line) > width:
            fail(f"{what}:{number} takes {columns(line)} columns: {line!r}")


def scan_file(path):
    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    if name.endswith(".svg"):
        scan_text(path, data)
        try:
            ElementTree.fromstring(data)
        except ElementTree.ParseError as error:
            fail(f"{path} is not XML: {error}")
    elif name.endswith(".txt"):
        scan_text(path, data, 80)
    elif name.endswith(".job"):
        scan_text(path, data)
    elif name.endswith(".prg"):
        # Code page 866 with CR LF (or UTF-8 with LF).
        text = data.decode("cp866").replace("\r\n", "\n")
        bad = [f"U+{ord(c):04X}" for c in text if harmful(c)]
        if bad:
            fail(f"{path} holds {' '.join(bad)}")


class Runs:
    def __init__(self, bin_dir, examples, work):
        self.bin = bin_dir
        self.examples = examples
        self.work = work
        self.env = dict(os.environ, SDL_VIDEODRIVER="offscreen")

    def run(self, program, arguments, stdin=b"", cwd=None, expect=0):
        where = cwd or self.work
        done = subprocess.run([os.path.join(self.bin, program)] + arguments, input=stdin,
                              capture_output=True, cwd=where, env=self.env, timeout=120)
        what = f"{program} {' '.join(map(str, arguments))}"
        if done.returncode != expect:
            fail(f"{what}: exit {done.returncode}, not {expect}: {done.stderr[-400:]!r}")
        scan_text(f"standard output of {what}", done.stdout, 80)
        scan_text(f"standard error of {what}", done.stderr)
        return done

    def scan_tree(self, top):
        for directory, _, files in os.walk(top):
            for name in files:
                scan_file(os.path.join(directory, name))


def hostile_board(path, package_of=lambda i: "DIP-14"):
    """A KiCad CSV position file of 40 parts, every hostile string in
    designators and values, one value not UTF-8."""
    rows = [b"Ref,Val,Package,PosX,PosY,Rot,Side"]
    for i in range(40):
        h = HOSTILE[i % len(HOSTILE)]
        value = f"74HC{h}" if i % 2 else "74HC00"
        rows.append(f'"U{i + 1}{h}","{value}","{package_of(i)}",{10 + (i % 8) * 30},'
                    f'{20 + (i // 8) * 45},0,top'.encode())
    rows.append(b'"U99","bad' + NOT_UTF8 + b'","DIP-14",240,240,0,top')
    with open(path, "wb") as f:
        f.write(b"\n".join(rows) + b"\n")


def plans(runs):
    """brel and melkan plan hostile boards; each job replays to its files."""
    work = runs.work
    board = os.path.join(work, b"b\xff\xfe\x1b\xc2\x9b\xe2\x80\xae.csv".decode(
        "utf-8", "surrogateescape"))
    hostile_board(board)
    with open(os.path.join(work, "brel-parts.csv"), "w") as f:
        f.write("Package,IcCode,PlaceX,PlaceY\nDIP-14,12,3.81,-7.62\n")
    runs.run("brel", ["--import", board, "--parts", "brel-parts.csv", "--base-hole", "1,1",
                      "--plan", "brel-plan"])
    # melkan: a hostile package shares a pocket with another part (a
    # warning in the sheet and on standard error), a hostile program name.
    packages = lambda i: "DIP-14" if i % 3 else "DIP\u202e-16\x1b[1m電阻"
    hostile_board(os.path.join(work, "m.csv"), packages)
    with open(os.path.join(work, "melkan-parts.csv"), "w") as f:
        f.write("Package,FirstPocket,LastPocket,PresenceCheck,PlaceX,PlaceY\n"
                "DIP-14,1,2,1,3.81,-7.62\n"
                '"DIP\u202e-16\x1b[1m電阻",2,3,0,3.81,-7.62\n')
    name = "M\x1b[31m\u009b\u202e電阻e\u0301"
    runs.run("melkan", ["--import", "m.csv", "--parts", "melkan-parts.csv", "--base-hole", "1,1",
                        "--name", name, "--table-circle", "2", "--plan", "melkan-plan"])
    # A file of the user's with a hostile name in the plan directory: named,
    # harmlessly, and nothing written.
    os.makedirs(os.path.join(work, "kept"))
    with open(os.path.join(work, "kept", "evil\u009b2J\u202etxt.exe"), "w") as f:
        f.write("mine\n")
    runs.run("brel", ["--import", board, "--parts", "brel-parts.csv", "--base-hole", "1,1",
                      "--plan", "kept"], expect=1)
    if os.listdir(os.path.join(work, "kept")) != ["evil\u009b2J\u202etxt.exe"]:
        fail(f"the plan was written beside a file of the user's: {os.listdir(os.path.join(work, 'kept'))}")
    for program, directory in (("brel", "brel-plan"), ("melkan", "melkan-plan")):
        listed = sorted(os.listdir(os.path.join(work, directory)))
        if not any(n.endswith("-setup.txt") for n in listed):
            fail(f"{program}: no set-up sheet in {listed}")
        runs.scan_tree(os.path.join(work, directory))
        for job in (n for n in listed if n.endswith(".job")):
            stem = os.path.join(directory, job[:-4])
            replay = f"{program}-{job[:-4]}"
            runs.run(program, ["--route", "shortest", "--job", stem + ".job",
                               "--program", replay + ".prg", "--picture", replay + ".svg"])
            with open(os.path.join(work, stem + ".prg"), "rb") as a, \
                    open(os.path.join(work, replay + ".prg"), "rb") as b:
                if a.read() != b.read():
                    fail(f"{stem}.job replays to another control program")
            scan_file(os.path.join(work, replay + ".svg"))


def typed_name(runs):
    """A program name with control characters, typed (standard input), saved
    and replayed: the same control program every time, the name harmless."""
    with open(os.path.join(runs.examples, "vastor-worked-example.txt"), "rb") as f:
        rest = f.read().split(b"\n", 1)[1]
    typed = "A \x1b[31mB\u009b\u202eC".encode() + b"\xff\n" + rest
    runs.run("vastor", ["--save-job", "saved.job", "--program", "typed.prg",
                        "--picture", "typed.svg"], typed)
    runs.run("vastor", ["--job", "saved.job", "--program", "replayed.prg"])
    runs.run("vastor", ["--program", "stdin.prg"], open(os.path.join(runs.work, "saved.job"),
                                                        "rb").read())
    programs = []
    for name in ("typed.prg", "replayed.prg", "stdin.prg"):
        with open(os.path.join(runs.work, name), "rb") as f:
            programs.append(f.read())
        scan_file(os.path.join(runs.work, name))
    if len(set(programs)) != 1:
        fail("the typed, replayed and fed back jobs give different control programs")
    first = programs[0].split(b"\r\n")[0]
    if first != "ИA ?[31mB??C?".encode("cp866"):
        fail(f"the program name line is {first!r}")
    for name in ("saved.job", "typed.svg"):
        scan_file(os.path.join(runs.work, name))


def pasted_commands(runs):
    """The summary's commands of melkan started as X=1/melkan, into a plan
    directory whose name is longer than a line, run as printed."""
    work = os.path.join(runs.work, "paste")
    os.makedirs(os.path.join(work, "X=1"))
    shutil.copy(os.path.join(runs.bin, "melkan"), os.path.join(work, "X=1", "melkan"))
    for name in ("retro-board.pos", "retro-melkan-parts.csv"):
        shutil.copy(os.path.join(runs.examples, name), work)
    directory = "plan-" + "x" * 90
    arguments = ["X=1/melkan", "--import", "retro-board.pos", "--parts", "retro-melkan-parts.csv",
                 "--base-hole", "5,5", "--name", "RETRO", "--table-circle", "2",
                 "--plan", directory]
    done = subprocess.run(arguments, capture_output=True, cwd=work, env=runs.env, timeout=120)
    if done.returncode != 0:
        return fail(f"melkan started as X=1/melkan: exit {done.returncode}")
    summary = done.stdout.decode("utf-8")
    jobs = summary.split("Запуск заданий:\n", 1)[1].split("Листы наладки:\n", 1)[0]
    turned = summary.split("вместе с базовым отверстием:\n", 1)[1].split("\n    (", 1)[0]
    for line in (jobs + turned).split("\n"):
        if line and not line.startswith(("./X=1/melkan ", "    ")):
            fail(f"a command line that is no command's: {line!r}")
        word = line.strip().split(" ")[0]
        if directory in line and not (word == directory + "-rotate90" or (
                word.startswith(directory + "/RETRO-") and word.endswith(".job"))):
            fail(f"the long word is not whole on a line of its own: {line!r}")
    for script in (jobs, turned):
        pasted = subprocess.run(["bash", "-c", script], capture_output=True, cwd=work,
                                env=runs.env, stdin=subprocess.DEVNULL, timeout=120)
        if pasted.returncode != 0:
            fail(f"the pasted commands failed ({pasted.returncode}): {script!r} "
                 f"{pasted.stderr[-300:]!r}")
    if not os.path.exists(os.path.join(work, "melkan.bmp")):
        fail("the pasted job command wrote no report")
    if not os.path.isfile(os.path.join(work, directory + "-rotate90", "RETRO-R90--setup.txt")):
        fail(f"the pasted plan of the other turn is not in {directory}-rotate90")
    if any(name.startswith("plan-") and name not in (directory, directory + "-rotate90")
           for name in os.listdir(work)):
        fail(f"a cut plan directory: {os.listdir(work)}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--examples", required=True)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="outside-text-")
    try:
        runs = Runs(os.path.abspath(args.bin), os.path.abspath(args.examples), work)
        plans(runs)
        typed_name(runs)
        pasted_commands(runs)
    finally:
        shutil.rmtree(work)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("every output harmless")
    return 0


if __name__ == "__main__":
    sys.exit(main())
