#!/usr/bin/env python3
"""Randomized differential test of the programs against the reference model
in model.py (brel, vastor and melkan).

Each run makes a random job (with refused answers, malformed tokens, answers
split over lines, empty lines, corrections and inputs cut short), runs the
real program on it in a fresh directory and compares its whole standard
output byte for byte, its exit status, the report picture outside the text
cells and the number of starts of rk.com with what the model expects.

    python3 compare.py --bin DIR --runs N --seed S [--program NAME|all]

With --listed NAME... it only compares the machines of the model with those
of the suite's list: status 1 for a machine of the model that the list does
not have, 77 (a skipped test) for a machine of the list that the model does
not have and that the comparison leaves out, else 0.
"""

import argparse
import concurrent.futures
import difflib
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402

# The programs the model has: each one's dialogue, control program and report.
ALL_PROGRAMS = tuple(model.DIALOGUES)

MALFORMED_REAL = ["abc", "1.", "--5", "1e999", "-1e400", ".", "1,5", "0x1A",
                  "inf", "nan", "1e", "5a", "+-1", "e5", "1.2.3", "+", "-",
                  "1e+", "12..5", "١٢"]
MALFORMED_INT = ["abc", "5.0", "1e1", "+", "--5", "99999999999999999999",
                 "32768", "-32769", "0x10", "7a", "1.", "-"]

RK_SCRIPT = "#!/bin/sh\necho started >> rk.log\n"
# The script written once, before the cases run at once, and linked into
# each case's directory: a file being written while another thread forks
# is open for writing in that child until it executes, and a run that then
# starts it meets ETXTBSY (its start not counted).
RK_MASTER = None


def put_rk(rk):
    if RK_MASTER is not None:
        os.link(RK_MASTER, rk)
        return
    with open(rk, "w") as f:
        f.write(RK_SCRIPT)
    os.chmod(rk, 0o755)


class Gen:
    """Builds the typed lines of one job, following the questions the
    program is going to ask, so that most runs get through the dialogue."""

    def __init__(self, rng, program):
        self.rng = rng
        self.program = program
        self.lines = []
        self.coords = []

    # -- small pieces
    def chance(self, p):
        return self.rng.random() < p

    def pick(self, seq):
        return self.rng.choice(seq)

    def skip_lines(self):
        if not self.chance(0.12):
            return
        for _ in range(self.rng.randint(1, 2)):
            self.lines.append(self.pick(
                ["", "   ", "\t", " \t ", " " * 130 + "77"]))

    def decorate(self, token):
        """A line that answers with token, possibly with blanks around it,
        junk behind it or the line limit right behind it."""
        r = self.rng.random()
        lead = ""
        if self.chance(0.15):
            lead = self.pick([" ", "  ", "\t", " \t"])
        if r < 0.6:
            return lead + token
        if r < 0.8:
            return lead + token + self.pick(
                [" abc", "\t5 6", "  1e999", " ;", " " + "x" * 140,
                 " Ж"])
        if r < 0.9 and len(token) < 100:
            pad = " " * (126 - len(token))
            return pad + token + "987"
        return lead + token + "   "

    def answer(self, token):
        self.skip_lines()
        self.lines.append(self.decorate(token))

    def refusals(self, malformed, out_of_range, p=0.25):
        while self.chance(p):
            self.skip_lines()
            pool = malformed if (not out_of_range or self.chance(0.4)) \
                else out_of_range
            tok = self.pick(pool)
            if self.chance(0.2):
                tok = tok + " 5"
            self.lines.append(tok)
            p *= 0.6

    def real_q(self, token, bad=(), p=0.25):
        self.refusals(MALFORMED_REAL, list(bad), p)
        self.answer(token)

    def int_q(self, token, bad=(), p=0.25):
        self.refusals(MALFORMED_INT, list(bad), p)
        self.answer(token)

    def two_q(self, a, b):
        while self.chance(0.2):
            self.skip_lines()
            self.lines.append(self.pick(
                ["abc 5", "5 abc", "1. 2", "3 --5", "7 1e999"]))
            if self.chance(0.3):
                self.lines.append("x")
        self.skip_lines()
        r = self.rng.random()
        if r < 0.5:
            self.lines.append(a + " " + b + self.pick(["", " 9", "  junk"]))
        elif r < 0.7:
            self.lines.append(a)
            self.skip_lines()
            self.lines.append(b + self.pick(["", " 1"]))
        elif r < 0.8:
            self.lines.append("\t" + a + "\t\t" + b)
        elif r < 0.9 and len(a) < 100:
            self.lines.append(a + " " * (126 - len(a)) + "555")
            self.lines.append(b)
        else:
            self.lines.append(a + "   " + b + " " * 130 + "1")

    # -- values
    def coord(self):
        r = self.rng.random()
        if r < 0.12 and self.coords:
            return self.pick(self.coords)
        if r < 0.3:
            return self.pick(["0", "10", "20", "30", "40", "50"])
        if r < 0.5:
            return str(self.rng.randint(0, 250))
        if r < 0.6:
            return "%d.5" % self.rng.randint(0, 249)
        if r < 0.75:
            return "%.2f" % self.rng.uniform(0, 250)
        if r < 0.85:
            return self.pick(["0", "250", "250.0", "0.0", "-0", "+0", "0250"])
        return self.pick([".5", "2.5e1", "1E2", "+100", "1e-400", "12.345",
                          "0.005", "249.995", "7", "14", "3.5", "13.6",
                          "99.99", "0.125"])

    def bad_coord(self):
        return ["-0.5", "250.01", "-1", "251", "300", "1e3", "-1e-300",
                "250.0000001"]

    def any_coord(self):
        r = self.rng.random()
        if r < 0.4:
            return self.coord()
        if r < 0.7:
            return self.pick(["-5", "-12.5", "-0.3", "300", "-0", "260.5",
                              "-100", "1000.5", "-7"])
        if r < 0.85:
            return "%.1f" % self.rng.uniform(-500, 800)
        return self.pick(["1e6", "-1e6", "1e250", "-1e250", "1.7e308",
                          "-1.7e308", "12345.5"])

    def base_coord(self):
        r = self.rng.random()
        if r < 0.7:
            return self.coord()
        if r < 0.85:
            return self.pick(["-12.5", "-0", "-7", "-0.3", "-100", "-0.5"])
        if r < 0.93:
            return self.pick(["300", "1000.5", "7000", "6999.9"])
        # kept apart from the large corrected element places, so that no
        # mark of an element lands on the screen relative to such a hole
        return self.pick(["40000.5", "-50000", "1e300", "-1e300", "1e5",
                          "1.6e308", "-1.6e308"])

    def count(self):
        r = self.rng.random()
        if r < 0.1:
            return 0
        if r < 0.5:
            return self.rng.randint(1, 3)
        if r < 0.8:
            return self.rng.randint(4, 8)
        return self.rng.randint(9, 20)

    def count_q(self):
        n = self.count()
        forms = [str(n), str(n), "+%d" % n, "0%d" % n]
        if n == 0:
            forms.append("-0")
        self.int_q(self.pick(forms),
                   ["21", "-1", "25", "100", "-32768"])
        return n

    def choice(self, value):
        if value == 0:
            return self.pick(["0", "0", "0.0", "-0", "0e5"])
        return self.pick(["1", "1", "1.0", "+1", "1e0", "10e-1"])

    def corrections(self):
        """Nonzero correction answers to give before the final 0."""
        r = self.rng.random()
        if r < 0.5:
            return 0
        if r < 0.85:
            return 1
        return self.rng.randint(2, 3)

    def correction_q(self, nonzero):
        if nonzero:
            tok = self.pick(["1", "1", "2", "-5", "32767", "-32768", "+1",
                             "007"])
        else:
            tok = self.pick(["0", "0", "0", "-0", "+0", "000"])
        self.int_q(tok, p=0.15)

    def name(self):
        r = self.rng.random()
        if r < 0.1:
            return ""
        if r < 0.2:
            alphabet = "abcXYZ 0123456789АБВЖЯабвжяёЁ░▒█№-_."
            return "".join(self.pick(alphabet)
                           for _ in range(self.rng.randint(100, 140)))
        if r < 0.3:
            return self.pick(["  plata 7  ", "é€ name", "ПЛАТА-1", "№5 ■",
                              " ", "a" * 79, "Б" * 80])
        alphabet = "abcdefghXYZ0123456789 ПРОГплата"
        return "".join(self.pick(alphabet)
                       for _ in range(self.rng.randint(1, 12)))

    def pauses(self):
        for _ in range(2):
            r = self.rng.random()
            if r < 0.1:
                return
            self.lines.append("" if r < 0.7 else self.pick(
                ["x", "0", "   ", "press", "1 2 3"]))
        if self.chance(0.1):
            self.lines.append("extra")

    # -- whole jobs
    def brel(self):
        n = self.count_q()
        self.two_q(self.base_coord(), self.base_coord())
        for _ in range(n):
            x, y = self.coord(), self.coord()
            self.coords.extend([x, y])
            self.real_q(x, self.bad_coord())
            self.real_q(y, self.bad_coord())
            self.real_q(self.pick(["0", "999", "12", "12.5", "12.7", "5", "7",
                                   "998.4", "0.4", "999.0", "123", "0.5"]),
                        ["-1", "999.5", "1000", "-0.1"])
            self.real_q(self.choice(self.rng.randint(0, 1)),
                        ["0.5", "2", "-1", "10"])
        for _ in range(self.corrections()):
            self.correction_q(True)
            k = self.pick([0, self.rng.randint(1, max(n, 1)),
                           self.rng.randint(1, max(n, 1)),
                           self.rng.randint(min(n + 1, 20), 20)])
            self.int_q(self.pick([str(k), str(k), "+%d" % k, "0%d" % k]),
                       ["21", "-1", "100", "32767", "-32768"])
            self.real_q(self.any_coord(), p=0.1)
            self.real_q(self.any_coord(), p=0.1)
            self.real_q(self.pick(["0", "999", "12.5", "7", "500"]),
                        ["-1", "999.5"])
            self.real_q(self.choice(self.rng.randint(0, 1)), ["0.5", "2"])
        self.correction_q(False)
        self.pauses()

    def circle_q(self):
        self.real_q(self.pick(["1", "2", "2.5", "4", "0.3", "0.5", "3.5",
                               "0.01", "1.5"]), ["0", "4.5", "-1", "4.01"])

    def vastor_element(self):
        x, y = self.coord(), self.coord()
        self.coords.extend([x, y])
        self.real_q(x, self.bad_coord())
        self.real_q(y, self.bad_coord())
        self.real_q(self.pick(["0.6", "0.5", "999", "0.05", "1", "12.5",
                               "0.8", "0.75"]), ["0", "-1", "999.5", "1000"])
        self.real_q(self.pick(["10.5", "50", "12.5", "30", "20.25", "11",
                               "10.6", "15"]), ["10.4", "50.01", "0"])
        kind = self.rng.randint(0, 1)
        self.real_q(self.choice(kind), ["2", "0.5", "-1"])
        if kind == 0:
            self.real_q(self.pick(["2.5", "4", "50", "0.1", "1.6", "3",
                                   "10", "0.3"]), ["0", "50.5", "-2"])
        self.real_q(self.pick(["1", "2", "3", "2.5", "1.5", "2.7", "3.0"]),
                    ["0", "4", "3.01", "0.99"])
        self.real_q(self.pick(["0", "1", "5", "90", "1.5", "-0", "0"]),
                    ["0.5", "-1", "0.99"])

    def vastor(self):
        self.lines.append(self.name())
        n = self.count_q()
        self.two_q(self.base_coord(), self.base_coord())
        self.circle_q()
        for _ in range(n):
            self.vastor_element()
        for _ in range(self.corrections()):
            self.correction_q(True)
            self.vastor_element()
        self.correction_q(False)
        self.pauses()

    def melkan_element(self):
        x, y = self.coord(), self.coord()
        self.coords.extend([x, y])
        self.real_q(x, self.bad_coord())
        self.real_q(y, self.bad_coord())
        self.real_q(self.choice(self.rng.randint(0, 1)), ["0.5", "2", "-1"])
        pockets = ["3", "4", "7", "123", "-1", "2.6", "0", "1e5", "99.5",
                   "-0.4", "12", "1", "2", "0.5", "1e300", "-1e20", "-0"]
        self.two_q(self.pick(pockets), self.pick(pockets))
        self.real_q(self.choice(self.rng.randint(0, 1)), ["2", "0.5", "-1"])

    def melkan(self):
        self.lines.append(self.name())
        n = self.count_q()
        self.two_q(self.base_coord(), self.base_coord())
        self.circle_q()
        for _ in range(n):
            self.melkan_element()
        for _ in range(self.corrections()):
            self.correction_q(True)
            self.melkan_element()
        self.correction_q(False)
        self.pauses()

    def text(self):
        getattr(self, self.program)()
        crlf = self.chance(0.1)
        text = ("\r\n" if crlf else "\n").join(self.lines)
        if self.lines and not self.chance(0.1):
            text += "\r\n" if crlf else "\n"
        if self.chance(0.2) and text:
            text = text[:self.rng.randint(0, len(text))]
            if text.endswith("\r"):
                text = text[:-1]
        return text


def make_case(seed, index, program):
    rng = random.Random("%s/%d/%s" % (seed, index, program))
    return Gen(rng, program).text()


# ---------------------------------------------------------------- checking

FLIP = bytes(range(255, -1, -1))


def _cell_byte(rows, offset, x):
    """The 8 pixels x..x+7 of the row that starts at offset."""
    q, shift = divmod(x, 8)
    word = (rows[offset + q] << 8) | (rows[offset + q + 1] if q < 79 else 0)
    return (word >> (8 - shift)) & 0xFF


def check_report(res, data):
    """None when the report agrees with the model outside the text cells,
    else a description of the first difference."""
    if len(data) != 38462:
        return "report is %d bytes long, not 38462" % len(data)
    if data[:62] != model.BMP_HEADER:
        for i in range(62):
            if data[i] != model.BMP_HEADER[i]:
                return "report header byte %d is %d, expected %d" % (
                    i, data[i], model.BMP_HEADER[i])
    bits = 640 * 480
    actual = int.from_bytes(data[62:].translate(FLIP), "big")
    expected = int.from_bytes(model.pack_rows(res.pixels), "big")
    mask = int.from_bytes(model.pack_rows(res.mask), "big")
    diff = (actual ^ expected) & ~mask & ((1 << bits) - 1)
    if not diff:
        rows = data[62:].translate(FLIP)
        for x, y in res.glyph_cells:
            base = (479 - y) * 80
            if not any(_cell_byte(rows, base - 80 * dy, x)
                       for dy in range(8)):
                return ("no drawn pixel in the text cell at x=%d y=%d" %
                        (x, y))
        return None
    p = bits - diff.bit_length()
    y = 479 - p // 640
    x = p % 640
    exp = (expected >> (bits - 1 - p)) & 1
    return ("report differs at %d pixels outside text cells; first at "
            "x=%d y=%d: expected %s, got %s" % (
                bin(diff).count("1"), x, y,
                "drawn" if exp else "blank", "blank" if exp else "drawn"))


def check_graphics_failure(res, out):
    """The console of a run whose graphics screen cannot be opened: the
    dialogue and listing, then "Graphics error:" with a description on one
    line (wrapped at 80 columns like all console text)."""
    head = res.stdout_to_screen.encode("utf-8")
    if not out.startswith(head):
        return "standard output differs before the graphics failure"
    rest = out[len(head):].decode("utf-8", "replace")
    if not rest.startswith("Graphics error:") or not rest.endswith("\n"):
        return "no graphics failure line: %r" % rest
    rows = rest[:-1].split("\n")
    if any(len(r) != 80 for r in rows[:-1]) or len(rows[-1]) >= 80:
        return "graphics failure line is not one console line: %r" % rest
    return None


def run_case(bindir, program, text, timeout=60, no_display=False):
    """Runs one case; returns a list of problem descriptions (empty when the
    program agrees with the model). With no_display the graphics screen
    cannot be opened."""
    res = model.run(program, text)
    if no_display and not res.complete:
        no_display = False
    exe = os.path.join(bindir, program)
    if not os.access(exe, os.X_OK):
        return ["no executable %s" % exe], res, None
    work = tempfile.mkdtemp(prefix="route-model-")
    try:
        put_rk(os.path.join(work, "rk.com"))
        env = dict(os.environ)
        env["SDL_VIDEODRIVER"] = "no-such-driver" if no_display \
            else "offscreen"
        try:
            proc = subprocess.run([exe], input=text.encode("utf-8"),
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, cwd=work, env=env,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            return ["timed out after %d s" % timeout], res, None
        problems = []
        expected = res.stdout.encode("utf-8")
        if no_display:
            msg = check_graphics_failure(res, proc.stdout)
            if msg:
                problems.append(msg)
            if proc.returncode != 0:
                problems.append("exit status %d after the graphics failure, "
                                "expected 0" % proc.returncode)
            res.rk_starts = 1
            res.complete = False
        elif proc.stdout != expected:
            problems.append("standard output differs:\n" + "".join(
                difflib.unified_diff(
                    res.stdout.splitlines(True),
                    proc.stdout.decode("utf-8", "replace").splitlines(True),
                    "expected", "actual")))
        if not no_display and proc.returncode != res.exit_code:
            problems.append("exit status %d, expected %d" % (
                proc.returncode, res.exit_code))
        try:
            with open(os.path.join(work, "rk.log")) as f:
                starts = len(f.read().splitlines())
        except OSError:
            starts = 0
        if starts != res.rk_starts:
            problems.append("rk.com started %d times, expected %d" % (
                starts, res.rk_starts))
        report = os.path.join(work, model.REPORT_NAMES[program])
        if res.complete:
            try:
                with open(report, "rb") as f:
                    data = f.read()
            except OSError:
                problems.append("no report file %s" %
                                model.REPORT_NAMES[program])
            else:
                msg = check_report(res, data)
                if msg:
                    problems.append(msg)
        elif os.path.exists(report):
            problems.append("report file written by an unfinished run")
        return problems, res, proc
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_listed(listed):
    """The machines of the model against the list (see the module's text)."""
    unknown = [name for name in ALL_PROGRAMS if name not in listed]
    missing = [name for name in listed if name not in ALL_PROGRAMS]
    if unknown:
        print("the model has machines that the list does not: "
              + " ".join(unknown))
        return 1
    if missing:
        print("the comparison leaves out what the model does not have: "
              + " ".join(missing))
        return 77
    print("the model has every listed machine: " + " ".join(listed))
    return 0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--listed", nargs="+", metavar="NAME",
                    help="only compare the model's machines with these")
    ap.add_argument("--bin", help="directory holding the programs")
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--program", default="all",
                    choices=ALL_PROGRAMS + ("all",))
    ap.add_argument("--case", type=int, default=None,
                    help="run only the case with this index")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--show-input", action="store_true",
                    help="print the input of every case")
    args = ap.parse_args(argv)
    if args.listed:
        return check_listed(args.listed)
    if not args.bin:
        ap.error("--bin is needed")

    programs = ALL_PROGRAMS if args.program == "all" else (args.program,)
    cases = []
    for i in range(args.runs):
        if args.case is not None and i != args.case:
            continue
        program = programs[i % len(programs)]
        cases.append((i, program, make_case(args.seed, i, program)))

    global RK_MASTER
    master_dir = tempfile.mkdtemp(prefix="route-model-rk-")
    RK_MASTER = os.path.join(master_dir, "rk.com")
    with open(RK_MASTER, "w") as f:
        f.write(RK_SCRIPT)
    os.chmod(RK_MASTER, 0o755)
    passed = failed = 0
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        # every tenth case is run without a display
        futures = [pool.submit(run_case, args.bin, p, t,
                               no_display=(i % 10 == 9))
                   for i, p, t in cases]
        for (i, program, text), fut in zip(cases, futures):
            problems, res, proc = fut.result()
            if args.show_input:
                print("case %d (%s) input: %r" % (i, program, text))
            if problems:
                failed += 1
                print("FAIL seed %s case %d program %s" % (
                    args.seed, i, program))
                print("input: %r" % text)
                for p in problems:
                    print(p)
                if proc is not None and proc.stderr:
                    print("standard error:")
                    print(proc.stderr.decode("utf-8", "replace"), end="")
                print()
            else:
                passed += 1
    shutil.rmtree(master_dir)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
