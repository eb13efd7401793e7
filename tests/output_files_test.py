#!/usr/bin/env python3
"""The files of a run as real processes of a built program meet them: one
file named twice in other spellings, links, a named pipe, a pseudo-terminal
of the test's own, an open file behind /proc/self/fd, modes 600 and 444, a
directory that may not be written, a link planted in a shared sticky
directory (at the end of the path or on the way), the longest name, signals
while a write is held up, a file-size limit, the failures on standard
error, and a job file read with --job.  Each case checks the exit status
and the files' contents and modes afterwards.  As root the cases that need
an ordinary user run as nobody, from a copy of the program that nobody may
run wherever the checkout lies (skipped, with the reason, when no such copy
can be made); no case names the system's own devices.

    python3 output_files_test.py --bin DIR --examples DIR
"""

import argparse
import os
import pty
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import tty

NOBODY = 65534
BREL_PROGRAM = "".join(line + "\r\n" for line in [
    "X+0013Y+0026SСУ2ПСПУС", "X+0126Y+0042V005SПСПУС",
    "X-0100Y+0142V012RПСПУС", "X-0026Y-0184SСУ2ПСKHПУС"]).encode("cp866")
REFUSED_NAME = "brel: "
INTERRUPTS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
# The programs that the cases of another user run.
USER_PROGRAMS = ("brel",)
# The sanitizers' options that may name a file of the checkout.
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")


def as_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def temporary_left(directory):
    """The temporary files of a write left in a directory: ".pcb-" and six
    letters or digits (and the ".tmp" names of earlier versions)."""
    return [n for n in os.listdir(directory)
            if (n.startswith(".pcb-") and len(n) == 11 and n[5:].isalnum() and n.isascii())
            or n.endswith(".tmp")]


class UserPrograms:
    """The programs copied to a scratch directory that nobody may enter and
    run them from: the checkout may lie where nobody cannot go (a home of
    mode 700).  A program needs nothing else of the build; a sanitizer's
    suppressions file named in the environment is copied beside it.  As
    another user than root, the built programs themselves."""

    def __init__(self, bin_dir):
        self.bin = bin_dir
        self.env = dict(os.environ)
        self.scratch = None
        self.reason = None
        if os.geteuid() != 0:
            return
        try:
            self.scratch = tempfile.mkdtemp(prefix="output-files-bin-")
            os.chmod(self.scratch, 0o755)
            for program in USER_PROGRAMS:
                copy = os.path.join(self.scratch, program)
                shutil.copyfile(os.path.join(bin_dir, program), copy)
                os.chmod(copy, 0o755)
            for name in SANITIZER_OPTIONS:
                if name in self.env:
                    self.env[name] = self.copy_suppressions(self.env[name])
            self.bin = self.scratch
            self.check()
        except (OSError, subprocess.SubprocessError) as e:
            self.reason = "nobody cannot run a copy of %s in %s: %s" % (
                " ".join(USER_PROGRAMS), self.scratch or tempfile.gettempdir(), e)

    def copy_suppressions(self, options):
        parts = []
        for part in options.split(":"):
            key, _, value = part.partition("=")
            if key == "suppressions" and value:
                copy = os.path.join(self.scratch, "%d-%s" % (len(parts), os.path.basename(value)))
                shutil.copyfile(value, copy)
                os.chmod(copy, 0o644)
                part = "suppressions=" + copy
            parts.append(part)
        return ":".join(parts)

    def check(self):
        """Each copy runs as nobody, from a directory that nobody owns."""
        for program in USER_PROGRAMS:
            proc = subprocess.run([os.path.join(self.scratch, program), "--version"],
                                  cwd="/", env=self.env, preexec_fn=as_nobody,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            if proc.returncode != 0:
                raise OSError("%s --version: exit %d, %r" % (program, proc.returncode,
                                                             proc.stderr[-300:]))

    def close(self):
        if self.scratch is not None:
            shutil.rmtree(self.scratch, ignore_errors=True)


class Case:
    """A scratch directory with an rk.com that notes its starts, and the
    runs of brel in it."""

    def __init__(self, args, as_user=False):
        self.bin = args.bin
        self.env = dict(os.environ)
        self.job = os.path.join(args.examples, "brel-worked-example.txt")
        self.dir = tempfile.mkdtemp(prefix="output-files-")
        os.chmod(self.dir, 0o755)
        # rk.com notes each start in the directory.
        self.write("rk.com", b"#!/bin/sh\necho started >> rk.log\n", 0o755)
        self.user = NOBODY if as_user and os.geteuid() == 0 else None
        if self.user is not None:
            os.chown(self.dir, NOBODY, NOBODY)
            self.bin = args.user_programs.bin
            self.env = args.user_programs.env

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data, mode=0o644):
        with open(self.path(name), "wb") as f:
            f.write(data)
        os.chmod(self.path(name), mode)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def names(self, sub="."):
        return sorted(n for n in os.listdir(self.path(sub))
                      if n not in ("rk.com", "rk.log"))

    def starts(self):
        path = self.path("rk.log")
        return open(path).read().count("started") if os.path.exists(path) else 0

    def popen(self, arguments, program="brel", stdin=None, **kw):
        env = dict(self.env, SDL_VIDEODRIVER="offscreen")

        def child():
            # The interrupts as a terminal would deliver them, whatever the
            # test runner ignores.
            for s in INTERRUPTS:
                signal.signal(s, signal.SIG_DFL)
            if self.user is not None:
                as_nobody()

        return subprocess.Popen(
            [os.path.join(self.bin, program)] + arguments, cwd=self.dir,
            env=env, stdin=stdin if stdin is not None else open(self.job, "rb"),
            preexec_fn=child, **kw)

    def run(self, arguments, program="brel", stdin=None, **kw):
        kw.setdefault("stdout", subprocess.PIPE)
        kw.setdefault("stderr", subprocess.PIPE)
        proc = self.popen(arguments, program, stdin, **kw)
        out, err = proc.communicate(timeout=60)
        return proc.returncode, out or b"", err or b""

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def expect(problems, condition, what):
    if not condition:
        problems.append(what)


def mode_of(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


# ---------------------------------------------------------------- the cases

def same_file_twice(case, problems):
    """One file given to two outputs in other spellings: one line on
    standard error, status 2, nothing started, nothing written."""
    case.write("same.txt", b"old")
    os.mkdir(case.path("share"))
    os.symlink("same.txt", case.path("link.txt"))
    os.link(case.path("same.txt"), case.path("share/hard.txt"))
    for arguments in (["--save-job", "same.txt", "--program", "./same.txt"],
                      ["--program", "board.svg", "--picture", "share/../board.svg"],
                      ["--program", "brel.bmp"],
                      ["--save-job", "link.txt", "--picture", case.path("same.txt")],
                      ["--save-job", "share/hard.txt", "--program", "same.txt"]):
        before = case.names()
        status, out, err = case.run(arguments)
        what = " ".join(arguments)
        expect(problems, status == 2, "%s: exit %d" % (what, status))
        lines = err.decode().splitlines()
        expect(problems, len(lines) == 1 and lines[0].startswith(REFUSED_NAME) and
               "один и тот же файл" in lines[0], "%s: stderr %r" % (what, err))
        expect(problems, out == b"" and case.starts() == 0, "%s: the run started" % what)
        expect(problems, case.names() == before and case.read("same.txt") == b"old",
               "%s: files changed: %s" % (what, case.names()))


def link_to_a_file(case, problems):
    """A link is followed: its target replaced, the link kept."""
    os.mkdir(case.path("share"))
    case.write("share/board.prg", b"old")
    os.symlink("share/board.prg", case.path("board.prg"))
    status, _, err = case.run(["--program", "board.prg"])
    expect(problems, status == 0, "exit %d: %r" % (status, err))
    expect(problems, os.path.islink(case.path("board.prg")), "the link was replaced")
    expect(problems, case.read("share/board.prg") == BREL_PROGRAM, "the target is not the program")
    expect(problems, case.names("share") == ["board.prg"], "left %s" % case.names("share"))


def named_pipe(case, problems):
    """A named pipe is written through, and stays a pipe."""
    os.mkfifo(case.path("pipe.prg"))
    got = []
    reader = threading.Thread(target=lambda: got.append(case.read("pipe.prg")), daemon=True)
    reader.start()
    status, _, err = case.run(["--program", "pipe.prg"])
    reader.join(30)
    expect(problems, status == 0, "exit %d: %r" % (status, err))
    expect(problems, got == [BREL_PROGRAM], "the reader got %r" % got)
    expect(problems, stat.S_ISFIFO(os.lstat(case.path("pipe.prg")).st_mode), "no pipe any more")


def pseudo_terminal(case, problems):
    """A terminal device of the test's own: the picture goes through it."""
    status, _, _ = case.run(["--picture", "plain.svg"])
    picture = case.read("plain.svg")
    master, slave = pty.openpty()
    tty.setraw(slave)
    name = os.ttyname(slave)
    got = bytearray()

    def read_master():
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            got.extend(chunk)
            if got.endswith(b"</svg>\n"):
                return

    reader = threading.Thread(target=read_master, daemon=True)
    reader.start()
    status, _, err = case.run(["--picture", name])
    reader.join(30)
    expect(problems, stat.S_ISCHR(os.stat(name).st_mode), "the terminal is no device any more")
    os.close(slave)
    os.close(master)
    expect(problems, status == 0, "exit %d: %r" % (status, err))
    expect(problems, bytes(got) == picture, "the terminal got %d bytes, not the %d of the picture"
           % (len(got), len(picture)))


def open_standard_output(case, problems):
    """A link to /proc/self/fd/1 names the run's own standard output, as
    /dev/stdout does: the program follows the listing in the same file."""
    os.symlink("/proc/self/fd/1", case.path("out.prg"))
    with open(case.path("transcript.txt"), "wb") as out:
        status, _, err = case.run(["--program", "out.prg"], stdout=out)
    text = case.read("transcript.txt")
    expect(problems, status == 0, "exit %d: %r" % (status, err))
    listing = text.find("Длина оптимизированного пути".encode())
    expect(problems, 0 <= listing < text.find(BREL_PROGRAM),
           "the program does not follow the listing in the transcript")
    expect(problems, text.rstrip().endswith(b"press enter key to continue"),
           "the transcript was cut")
    expect(problems, os.path.islink(case.path("out.prg")), "the link was replaced")


def private_file(case, problems):
    """A file of mode 600 stays 600, with the new content."""
    case.write("board.prg", b"old", 0o600)
    status, _, err = case.run(["--program", "board.prg"])
    expect(problems, status == 0, "exit %d: %r" % (status, err))
    expect(problems, mode_of(case.path("board.prg")) == 0o600,
           "mode %o" % mode_of(case.path("board.prg")))
    expect(problems, case.read("board.prg") == BREL_PROGRAM, "not replaced")


def refused_write(case, problems, name, prepare):
    """A file that the user may not write: named with the system's reason
    on the console and on standard error, the old file as it was."""
    prepare()
    before = (case.read(name), mode_of(case.path(name)))
    status, out, err = case.run(["--program", name])
    line = "Cannot write control program file %s: Permission denied" % name
    expect(problems, status == 1, "exit %d" % status)
    expect(problems, line in out.decode().splitlines(), "no line on the console: %r" % out[-300:])
    expect(problems, err.decode() == line + "\n", "standard error: %r" % err)
    after = (case.read(name), mode_of(case.path(name)))
    expect(problems, after == before, "changed: %r" % (after,))
    left = temporary_left(os.path.dirname(case.path(name)))
    expect(problems, not left, "a temporary file was left: %s" % left)


def read_only_file(case, problems):
    def prepare():
        case.write("board.prg", b"old", 0o444)
        if case.user is not None:
            os.chown(case.path("board.prg"), NOBODY, NOBODY)
    refused_write(case, problems, "board.prg", prepare)


def directory_not_writable(case, problems):
    def prepare():
        os.mkdir(case.path("locked"))
        case.write("locked/board.prg", b"old", 0o666)
        if case.user is not None:
            os.chown(case.path("locked"), NOBODY, NOBODY)
        os.chmod(case.path("locked"), 0o555)
    refused_write(case, problems, "locked/board.prg", prepare)


def planted_link(case, problems):
    """A link in a shared sticky directory that another user planted is not
    followed (the kernel's own rule for such links)."""
    if os.geteuid() != 0:
        return  # a link of another owner needs root
    case.write("victim", b"old")
    os.mkdir(case.path("shared"))
    os.chmod(case.path("shared"), 0o1777)
    os.symlink("../victim", case.path("shared/board.prg"))
    os.lchown(case.path("shared/board.prg"), NOBODY, NOBODY)
    status, out, _ = case.run(["--program", "shared/board.prg"])
    expect(problems, status == 1, "exit %d" % status)
    expect(problems, b"Cannot write control program file shared/board.prg: Permission denied"
           in out, "no refusal on the console")
    expect(problems, case.read("victim") == b"old", "the planted link was followed")


def planted_directory_link(case, problems):
    """The same for a planted link to a directory on the way: the file in
    the directory it names is not replaced."""
    if os.geteuid() != 0:
        return  # a link of another owner needs root
    os.mkdir(case.path("private"))
    case.write("private/board.prg", b"old")
    os.mkdir(case.path("shared"))
    os.chmod(case.path("shared"), 0o1777)
    os.symlink("../private", case.path("shared/sub"))
    os.lchown(case.path("shared/sub"), NOBODY, NOBODY)
    for name in ("shared/sub/board.prg", case.path("shared/sub/../sub/board.prg")):
        status, _, err = case.run(["--program", name])
        expect(problems, status == 1, "%s: exit %d" % (name, status))
        expect(problems, err.decode() == "Cannot write control program file %s: Permission denied\n"
               % name, "%s: standard error %r" % (name, err))
        expect(problems, case.read("private/board.prg") == b"old", "%s: the link was followed" % name)
        expect(problems, os.listdir(case.path("private")) == ["board.prg"],
               "%s: left %s" % (name, os.listdir(case.path("private"))))


def longest_name(case, problems):
    """A name of 255 bytes, the longest that the system allows, is written
    and replaced like any other; the temporary file beside it fits."""
    name = "b" * 251 + ".prg"
    for _ in range(2):
        status, _, err = case.run(["--program", name, "--picture", "p" * 251 + ".svg"])
        expect(problems, status == 0, "exit %d: %r" % (status, err))
    expect(problems, case.read(name) == BREL_PROGRAM, "not the program")
    expect(problems, not temporary_left(case.dir), "left %s" % temporary_left(case.dir))


def failures_seen_once(case, problems):
    """Standard output in a file: the failure on standard error too; both
    in the same file: once."""
    os.mkdir(case.path("board.prg"))
    line = b"Cannot write control program file board.prg: Is a directory\n"
    with open(case.path("out.txt"), "wb") as out, open(case.path("err.txt"), "wb") as err:
        status, _, _ = case.run(["--program", "board.prg"], stdout=out, stderr=err)
    expect(problems, status == 1, "apart: exit %d" % status)
    expect(problems, case.read("err.txt") == line, "apart: standard error %r" % case.read("err.txt"))
    expect(problems, case.read("out.txt").count(line) == 1, "apart: not on the console")
    with open(case.path("both.txt"), "wb") as both:
        status, _, _ = case.run(["--program", "board.prg"], stdout=both, stderr=both)
    expect(problems, case.read("both.txt").count(line) == 1,
           "together: the line %d times" % case.read("both.txt").count(line))


def interrupted(case, problems):
    """A signal while the picture waits for the reader of its pipe: the run
    ends by the signal (a shell's status 128 + N), the program file written
    before it whole, nothing else left."""
    for number in INTERRUPTS:
        for name in case.names():
            if os.path.isfile(case.path(name)):
                os.remove(case.path(name))
        os.mkfifo(case.path("pipe.svg"))
        case.write("board.prg", b"old")
        proc = case.popen(["--program", "board.prg", "--picture", "pipe.svg"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while case.read("board.prg") != BREL_PROGRAM and time.time() < deadline:
            time.sleep(0.02)
        time.sleep(0.1)  # on its way into the pipe
        proc.send_signal(number)
        status = proc.wait(30)
        what = signal.Signals(number).name
        expect(problems, status == -number, "%s: exit %d" % (what, status))
        expect(problems, case.read("board.prg") == BREL_PROGRAM, "%s: program file" % what)
        expect(problems, case.names() == ["board.prg", "pipe.svg"], "%s: left %s" % (what, case.names()))
        os.remove(case.path("pipe.svg"))


def file_size_limit(case, problems):
    """A file-size limit below the report's size, its signal as a shell
    leaves it: the report is a file that cannot be written, named, the
    run's other files written, no temporary file left."""
    def limited():
        for s in INTERRUPTS + (signal.SIGXFSZ,):
            signal.signal(s, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))

    case.write("brel.bmp", b"old")
    proc = subprocess.Popen([os.path.join(case.bin, "brel"), "--program", "board.prg"],
                            cwd=case.dir, env=dict(case.env, SDL_VIDEODRIVER="offscreen"),
                            stdin=open(case.job, "rb"), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=limited)
    out, err = proc.communicate(timeout=60)
    expect(problems, proc.returncode == 1, "exit %d" % proc.returncode)
    expect(problems, err.decode() == "Cannot write report file brel.bmp: File too large\n",
           "standard error %r" % err)
    expect(problems, case.read("brel.bmp") == b"old" and case.read("board.prg") == BREL_PROGRAM,
           "the files: %r" % case.names())
    expect(problems, not temporary_left(case.dir), "left %s" % temporary_left(case.dir))


def job_file(case, problems):
    """A saved job with a line deleted, read with --job: one line naming the
    file's line on standard error, status 2, nothing started or written;
    the whole file gives the run of the typed job."""
    status, _, _ = case.run(["--save-job", "board.job"])
    lines = case.read("board.job").decode().split("\n")
    case.write("shifted.job", "\n".join(lines[:3] + lines[4:]).encode())
    before, starts = case.names(), case.starts()
    status, out, err = case.run(["--job", "shifted.job"], stdin=subprocess.DEVNULL)
    expect(problems, status == 2, "shifted: exit %d" % status)
    expect(problems, err.decode() == "shifted.job:4: ответ помечен «микросхема 1: код ИМС»,"
           " а спрашивается «микросхема 1: Y»\n", "shifted: %r" % err)
    expect(problems, out == b"" and case.starts() == starts and case.names() == before,
           "shifted: the run started")
    status, out, err = case.run(["--job", "board.job", "--program", "board.prg"],
                                stdin=subprocess.DEVNULL)
    expect(problems, status == 0 and case.read("board.prg") == BREL_PROGRAM,
           "whole: exit %d, %r" % (status, err))


def byte_order_mark(case, problems):
    """A job on standard input that starts with a byte order mark."""
    job = os.path.join(os.path.dirname(case.job), "vastor-worked-example.txt")
    case.write("marked.txt", b"\xef\xbb\xbf" + open(job, "rb").read())
    status, out, _ = case.run(["--program", "board.prg", "--program-format", "unix"],
                              program="vastor", stdin=open(case.path("marked.txt"), "rb"))
    expect(problems, status == 0, "exit %d" % status)
    expect(problems, case.read("board.prg").startswith("ИPLATA\n".encode()),
           "the name is %r" % case.read("board.prg")[:12])


CASES = [
    ("the same file twice", same_file_twice, False),
    ("a link to a file", link_to_a_file, False),
    ("a named pipe", named_pipe, False),
    ("a pseudo-terminal", pseudo_terminal, False),
    ("standard output by /proc/self/fd/1", open_standard_output, False),
    ("a private file", private_file, False),
    ("a read-only file", read_only_file, True),
    ("a directory not writable", directory_not_writable, True),
    ("a link planted in a shared directory", planted_link, False),
    ("a directory link planted in a shared directory", planted_directory_link, False),
    ("the longest name", longest_name, False),
    ("failures seen once", failures_seen_once, False),
    ("interrupted", interrupted, False),
    ("a file-size limit", file_size_limit, False),
    ("a job file", job_file, False),
    ("a byte order mark", byte_order_mark, False),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--examples", required=True)
    args = ap.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.examples = os.path.abspath(args.examples)
    args.user_programs = UserPrograms(args.bin)
    try:
        return run_cases(args)
    finally:
        args.user_programs.close()


def run_cases(args):
    passed = failed = skipped = 0
    for name, check, as_user in CASES:
        if as_user and args.user_programs.reason:
            skipped += 1
            print("skip %s: %s" % (name, args.user_programs.reason))
            continue
        case = Case(args, as_user)
        problems = []
        try:
            check(case, problems)
        except Exception as e:  # a broken case is a failed one
            problems.append("%s: %s" % (type(e).__name__, e))
        finally:
            case.close()
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for p in problems:
                print("  " + p)
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
