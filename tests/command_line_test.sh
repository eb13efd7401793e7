#!/usr/bin/env bash
# The command line of a built program, as a shell starts it:
#   command_line_test.sh PROGRAM JOB_FILE
#  - --help and --version: exit 0, their text, no start of rk.com, no file;
#  - a command line that cannot be used: exit 2, one line on standard error
#    pointing to --help, nothing on standard output, no rk.com, no file;
#  - standard output that cannot be written: "PROGRAM: write error: ..." on
#    standard error and exit 1;
#  - an rk.com that reads standard input does not take the job's answers;
#  - files that cannot be written (no room for them): named on the console,
#    the old files intact, no temporary file left, exit 1.
set -euo pipefail
program="$1"
job="$2"
name="$(basename "$program")"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fresh() {
  local dir
  dir="$(mktemp -d)"
  printf '#!/bin/sh\nread line\necho "started, read [$line]" >> starts.log\n' > "$dir/rk.com"
  chmod +x "$dir/rk.com"
  echo "$dir"
}
listing() { ls -A "$1" | grep -v -x -e rk.com -e out.txt -e err.txt | tr '\n' ' '; }

for arguments in "--help" "--version"; do
  dir="$(fresh)"
  ( cd "$dir" && "$program" $arguments < "$job" > out.txt 2> err.txt ) && status=0 || status=$?
  [ "$status" = 0 ] || fail "$arguments: exit $status"
  [ -s "$dir/out.txt" ] && [ ! -s "$dir/err.txt" ] || fail "$arguments: output"
  [ -z "$(listing "$dir")" ] || fail "$arguments: left $(listing "$dir")"
  grep -q $'\e' "$dir/out.txt" && fail "$arguments: the screen was cleared"
  rm -rf "$dir"
done
dir="$(fresh)"
( cd "$dir" && "$program" --version > out.txt )
grep -q -x "$name [0-9]*\.[0-9]*\.[0-9]*" "$dir/out.txt" || fail "--version: $(cat "$dir/out.txt")"
rm -rf "$dir"

for arguments in "--bogus" "--route" "--route=fast" "job.txt" "--program=" "--side top"; do
  dir="$(fresh)"
  ( cd "$dir" && "$program" $arguments < "$job" > out.txt 2> err.txt ) && status=0 || status=$?
  [ "$status" = 2 ] || fail "$arguments: exit $status, not 2"
  [ ! -s "$dir/out.txt" ] || fail "$arguments: wrote to standard output"
  [ "$(wc -l < "$dir/err.txt")" = 1 ] && grep -q -e "^$name: .*$name --help" "$dir/err.txt" ||
    fail "$arguments: standard error: $(cat "$dir/err.txt")"
  [ -z "$(listing "$dir")" ] || fail "$arguments: left $(listing "$dir")"
  rm -rf "$dir"
done

# rk.com reads a line: it gets an empty input, the job stays whole.  The
# one file the run writes is the report, whose name the machine gives; the
# runs below look for that name.
dir="$(fresh)"
( cd "$dir" && SDL_VIDEODRIVER=offscreen "$program" < "$job" > out.txt 2> err.txt ) && status=0 || status=$?
[ "$status" = 0 ] || fail "reading rk.com: exit $status"
[ "$(cat "$dir/starts.log")" = $'started, read []\nstarted, read []' ] || fail "rk.com read: $(cat "$dir/starts.log")"
report="$(cd "$dir" && ls -A | grep -v -x -e rk.com -e starts.log -e out.txt -e err.txt || true)"
case "$report" in
  *$'\n'* | "") fail "reading rk.com: wrote \"$report\", not one report"; report=report.bmp ;;
  *.bmp) ;;
  *) fail "reading rk.com: the report $report is not a .bmp" ;;
esac
rm -rf "$dir"

# Standard output on a full disk.
dir="$(fresh)"
( cd "$dir" && SDL_VIDEODRIVER=offscreen "$program" < "$job" > /dev/full 2> err.txt ) && status=0 || status=$?
[ "$status" = 1 ] || fail "/dev/full: exit $status, not 1"
grep -q -x "$name: write error: No space left on device" "$dir/err.txt" || fail "/dev/full: $(cat "$dir/err.txt")"
[ -f "$dir/$report" ] || fail "/dev/full: the run did not go on to the report"
( cd "$dir" && "$program" --help > /dev/full 2> err.txt ) && status=0 || status=$?
[ "$status" = 1 ] || fail "--help on /dev/full: exit $status, not 1"
rm -rf "$dir"

# No room for the files: file size limited to 0, the signal of that ignored.
dir="$(fresh)"
printf 'old program\n' > "$dir/board.prg"
printf 'old job\n' > "$dir/board.job"
# Only the program runs under the limit; its output goes through a pipe.
set +e
( cd "$dir" && trap '' XFSZ && ulimit -f 0 &&
  SDL_VIDEODRIVER=offscreen exec "$program" --program board.prg --save-job board.job \
    < "$job" 2> /dev/null ) | cat > "$dir/out.txt"
status="${PIPESTATUS[0]}"
set -e
[ "$status" = 1 ] || fail "no room: exit $status, not 1"
grep -q "^Cannot write job file board.job: File too large$" "$dir/out.txt" || fail "no room: no job file message"
grep -q "^Cannot write control program file board.prg: File too large$" "$dir/out.txt" || fail "no room: no program file message"
grep -q "^Cannot write report file $report: File too large$" "$dir/out.txt" || fail "no room: no report message"
[ "$(cat "$dir/board.prg")" = "old program" ] && [ "$(cat "$dir/board.job")" = "old job" ] || fail "no room: old files changed"
[ "$(listing "$dir")" = "board.job board.prg starts.log " ] || fail "no room: left $(listing "$dir")"
rm -rf "$dir"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all command-line checks passed"
