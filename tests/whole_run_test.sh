#!/usr/bin/env bash
# Whole runs of a program as an operator starts it, with the job fed from a
# file:  whole_run_test.sh PROGRAM JOB_FILE
#  - with the offscreen screen: exit 0, one file written, the report of
#    38462 bytes, and the outside program "rk.com" of the current directory
#    started twice;
#  - with no display at all: "Graphics error:", exit 0, no report, one start,
#    and on standard error our words only, none of the display libraries';
#  - a batch run does not load SDL2, which only a window needs;
#  - without "rk.com": the same run;
#  - a report that cannot be written: one line naming it, exit 1;
#  - an input that ends early: exit 1, no report.
set -euo pipefail
program="$1"
job="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fresh() {
  local dir
  dir="$(mktemp -d)"
  printf '#!/bin/sh\necho "started with %s arguments" >> starts.log\n' '$#' > "$dir/rk.com"
  chmod +x "$dir/rk.com"
  echo "$dir"
}
starts() { if [ -f "$1/starts.log" ]; then wc -l < "$1/starts.log"; else echo 0; fi; }

# What a run left in the directory besides rk.com, its log and the shell's
# files.
written() { (cd "$1" && ls -A | grep -v -x -e rk.com -e starts.log -e out.txt -e err.txt || true); }

# The offscreen screen: the batch mode.  The one file written is the
# report, whose name the machine gives; the runs below look for that name.
dir="$(fresh)"
( cd "$dir" && SDL_VIDEODRIVER=offscreen "$program" < "$job" > out.txt 2> err.txt ) && status=0 || status=$?
[ "$status" = 0 ] || fail "offscreen run: exit $status"
report="$(written "$dir")"
case "$report" in
  *$'\n'* | "") fail "offscreen run: wrote \"$report\", not one report"; report=report.bmp ;;
  *.bmp) [ "$(stat -c %s "$dir/$report")" = 38462 ] || fail "offscreen run: $report is not 38462 bytes" ;;
  *) fail "offscreen run: the report $report is not a .bmp" ;;
esac
[ "$(starts "$dir")" = 2 ] || fail "offscreen run: rk.com started $(starts "$dir") times, not 2"
grep -q '^started with 0 arguments$' "$dir/starts.log" 2>/dev/null || fail "rk.com got arguments"
grep -q '^press enter key to continue$' "$dir/out.txt" || fail "offscreen run: no listing"
# A batch run never opens a window, and does not load the library of one.
( cd "$dir" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$dir/ld" SDL_VIDEODRIVER=offscreen "$program" \
    < "$job" > /dev/null 2>&1 ) || fail "offscreen run with the loader's account failed"
ls "$dir"/ld.* > /dev/null 2>&1 || fail "the loader gave no account of the run"
! grep -q 'libSDL2' "$dir"/ld.* 2>/dev/null || fail "a batch run loaded SDL2"
rm -f "$dir"/ld.*
# Again in the same directory: the report is replaced, nothing else is left.
( cd "$dir" && SDL_VIDEODRIVER=offscreen "$program" < "$job" > /dev/null 2>&1 ) || fail "second run failed"
[ "$(written "$dir")" = "$report" ] || fail "files left behind: $(written "$dir")"
rm -rf "$dir"

# No display: the screen cannot be opened.
dir="$(fresh)"
( cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
    "$program" < "$job" > out.txt 2> err.txt ) && status=0 || status=$?
[ "$status" = 0 ] || fail "no display: exit $status"
[ ! -e "$dir/$report" ] || fail "no display: a report was written"
[ "$(starts "$dir")" = 1 ] || fail "no display: rk.com started $(starts "$dir") times, not 1"
# The failure line is the last one, whole on one console row.
last="$(tail -n 1 "$dir/out.txt")"
case "$last" in
  "Graphics error:"*SDL_VIDEODRIVER=offscreen*) ;;
  *) fail "no display: the last lines are not the graphics error: $last" ;;
esac
# Standard error has at most our one line on what SDL found.
if [ "$(wc -l < "$dir/err.txt")" -gt 1 ] || { [ -s "$dir/err.txt" ] && ! grep -q '^SDL: ' "$dir/err.txt"; }; then
  fail "no display: standard error holds more than our line: $(cat "$dir/err.txt")"
fi
rm -rf "$dir"

# No rk.com: nothing changes.
dir="$(fresh)"
rm "$dir/rk.com"
( cd "$dir" && SDL_VIDEODRIVER=offscreen "$program" < "$job" > /dev/null 2>&1 ) || fail "run without rk.com failed"
[ -f "$dir/$report" ] || fail "run without rk.com: no report"
rm -rf "$dir"

# The report cannot be written.
dir="$(fresh)"
mkdir "$dir/$report"
( cd "$dir" && SDL_VIDEODRIVER=offscreen "$program" < "$job" > out.txt 2>&1 ) && status=0 || status=$?
[ "$status" = 1 ] || fail "unwritable report: exit $status, not 1"
grep -q "^Cannot write report file $report: " "$dir/out.txt" || fail "unwritable report: no message"
rm -rf "$dir"

# The input ends before the job is complete.
dir="$(fresh)"
( cd "$dir" && head -c 5 "$job" | SDL_VIDEODRIVER=offscreen "$program" > out.txt 2>&1 ) && status=0 || status=$?
[ "$status" = 1 ] || fail "early end: exit $status, not 1"
[ ! -e "$dir/$report" ] || fail "early end: a report was written"
rm -rf "$dir"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all whole-run checks passed"
