#!/usr/bin/env bash
# Runs at a terminal that must not edit, recorded byte for byte by script(1):
#   terminal_plain_test.sh PROGRAM JOB_FILE
#  - the job from a file, the output to the terminal: the terminal gets the
#    clearing of the screen and then exactly the transcript of a run into a
#    file (each line end as the terminal's CR LF);
#  - the job typed at a terminal whose TERM is dumb or unset: no escape
#    sequence but the clearing of the screen, and the run ends as usual;
#  - in none of these, nor with --no-history at an editing terminal, is the
#    state directory written to; at an editing terminal it is.
set -euo pipefail
program="$1"
job="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the program in a new terminal; what the terminal got goes to
# $work/terminal.  `input`: "file" (the job on standard input) or "typed"
# (the job typed at the terminal); `environment`: changes for env(1); the
# rest: the program's arguments.
record() {
  local input="$1" environment="$2"
  shift 2
  rm -rf "$work/run" "$work/state"
  mkdir "$work/run" "$work/state"
  local command
  command="cd $(printf %q "$work/run") && env $environment"
  command+=" XDG_STATE_HOME=$(printf %q "$work/state") HOME=$(printf %q "$work") SDL_VIDEODRIVER=offscreen"
  command+=" $(printf '%q ' "$program" "$@")"
  if [ "$input" = file ]; then
    command+=" < $(printf %q "$job")"
    script -q -e -c "$command" "$work/typescript" < /dev/null > /dev/null
  else
    script -q -e -c "$command" "$work/typescript" < "$job" > /dev/null
  fi
  # Without script's own first and last lines and the line end before the last.
  tail -n +2 "$work/typescript" | head -n -1 | head -c -1 > "$work/terminal"
}
state_written() { [ -n "$(ls -A "$work/state")" ]; }

( cd "$work" && mkdir file && cd file && SDL_VIDEODRIVER=offscreen "$program" < "$job" > transcript 2>/dev/null )
{ printf '\033[2J\033[H'; sed -e 's/$/\r/' "$work/file/transcript"; } > "$work/expected"

record file TERM=xterm || fail "job from a file: exit status $?"
cmp -s "$work/terminal" "$work/expected" || fail "job from a file: the terminal got other bytes than the transcript"
state_written && fail "job from a file: the state directory was written to"

for term in TERM=dumb "-u TERM"; do
  record typed "$term" || fail "$term: exit status $?"
  escapes="$({ grep -a -o $'\033[^a-zA-Z]*[a-zA-Z]' "$work/terminal" || true; } | tr -d '\033' | tr '\n' ' ')"
  [ "$escapes" = "[2J [H " ] || fail "$term: escape sequences on the terminal: $escapes"
  [ -f "$work/run/"*.bmp ] || fail "$term: no report"
  state_written && fail "$term: the state directory was written to"
done

record typed TERM=xterm --no-history || fail "--no-history: exit status $?"
state_written && fail "--no-history: the state directory was written to"
record typed TERM=xterm || fail "editing terminal: exit status $?"
state_written || fail "editing terminal: no history was kept"

[ "$failures" = 0 ] && echo "the terminal got the transcript and no editing"
exit "$failures"
