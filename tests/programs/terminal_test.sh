#!/usr/bin/env bash
# Drives a program in a real terminal (tmux, 80 columns): the operator types
# and edits, and the screen is read back and compared whole.
#   terminal_test.sh [--term TERM|--no-term] [--arg ARGUMENT]... PROGRAM CASE...
# Each CASE names three files:
#   CASE.keys    what is typed, one answer a line with Enter after it.  {Name}
#                in a line is the key of that name in tmux (Left, BSpace, Up,
#                F3, C-c ...); a line that ends in {} gets no Enter.  Before
#                each line the test waits until the screen has settled.
#   CASE.screen  the screen at the end of the run
#   CASE.status  (when there) the exit status; otherwise 0
# A run that ends with 0 has written its report and nothing else, any other
# run no file at all; after each run the terminal's settings are those from
# before it.  The cases run one after the other, each in a new terminal, with
# one scratch home and state directory: a later case has the answers of the
# earlier ones.  The program's history file is there at the end only when the
# terminal edits (a TERM other than dumb) and --no-history was not given.
set -euo pipefail
term=keep
arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --term) term="$2"; shift 2 ;;
    --no-term) term=unset; shift ;;
    --arg) arguments+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
program="$1"
shift
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work="$(mktemp -d)"
socket="pcb-terminal-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/home" "$work/state"
history="$work/state/pcb-route-planner/$(basename "$program")_history"

screen() { tmux -L "$socket" capture-pane -p -t run; }
settle() {
  # Waits until the screen has stayed the same for half a second.
  local before="" now same=0
  for _ in $(seq 1 200); do
    sleep 0.1
    now="$(screen)"
    if [ "$now" = "$before" ] && [ -n "$now" ]; then
      same=$((same + 1))
      [ "$same" -ge 5 ] && return 0
    else
      same=0
    fi
    before="$now"
  done
}
# Types one line of a keys file.
type_line() {
  local rest="$1" enter=1
  if [[ "$rest" == *'{}' ]]; then
    enter=0
    rest="${rest%'{}'}"
  fi
  while [ -n "$rest" ]; do
    if [[ "$rest" =~ ^\{([A-Za-z0-9-]+)\}(.*)$ ]]; then
      tmux -L "$socket" send-keys -t run "${BASH_REMATCH[1]}"
    elif [[ "$rest" =~ ^([^{]+)(.*)$ ]]; then
      tmux -L "$socket" send-keys -t run -l "${BASH_REMATCH[1]}"
    else
      echo "cannot type: $rest"
      exit 1
    fi
    rest="${BASH_REMATCH[2]}"
  done
  if [ "$enter" = 1 ]; then tmux -L "$socket" send-keys -t run Enter; fi
}

failed=0
fail() { echo "$case: $*"; failed=1; }
for case in "$@"; do
  run="$work/run"
  rm -rf "$run" "$work/status" "$work/stty.before" "$work/stty.after"
  mkdir "$run"
  # Something on the terminal first, so that the clearing shows.  The shell
  # outlives Ctrl+C to tell the program's status.
  {
    echo '#!/usr/bin/env bash'
    echo "trap : INT"
    printf 'export HOME=%q XDG_STATE_HOME=%q SDL_VIDEODRIVER=offscreen\n' \
      "$work/home" "$work/state"
    case "$term" in
      keep) ;;
      unset) echo "unset TERM" ;;
      *) printf 'export TERM=%q\n' "$term" ;;
    esac
    printf 'stty -a > %q\n' "$work/stty.before"
    echo "printf 'left on the screen before the run\n'"
    printf 'cd %q\n' "$run"
    printf '%q ' "$program" "${arguments[@]}"
    echo
    printf 'echo "$?" > %q\n' "$work/status"
    printf 'stty -a > %q\n' "$work/stty.after"
    echo "sleep 30"
  } > "$work/start"
  chmod +x "$work/start"
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 60 -s run "$work/start"

  while IFS= read -r line || [ -n "$line" ]; do
    settle
    type_line "$line"
  done < "$case.keys"

  for _ in $(seq 1 100); do
    [ -s "$work/stty.after" ] && break
    sleep 0.1
  done
  settle
  actual="$(screen | sed -e 's/[[:space:]]*$//')"
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [ "$actual" != "$(cat "$case.screen")" ]; then
    fail "the screen differs from $case.screen:"
    diff <(printf '%s\n' "$actual") "$case.screen" || true
  fi
  expected_status=0
  [ -f "$case.status" ] && expected_status="$(cat "$case.status")"
  status="$(cat "$work/status" 2>/dev/null || echo none)"
  [ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"
  files="$(cd "$run" && ls -A)"
  if [ "$expected_status" = 0 ]; then
    reports=("$run"/*.bmp)
    if [ "$files" != "$(basename "${reports[0]}")" ] || [ "$(stat -c %s "${reports[0]}")" != 38462 ]; then
      fail "not one report of 38462 bytes but: $files"
    fi
  elif [ -n "$files" ]; then
    fail "files written: $files"
  fi
  if ! cmp -s "$work/stty.before" "$work/stty.after"; then
    fail "the terminal's settings have changed:"
    diff "$work/stty.before" "$work/stty.after" || true
  fi
done

keeps_history=1
case "$term" in dumb | unset) keeps_history=0 ;; esac
for argument in "${arguments[@]}"; do
  [ "$argument" = --no-history ] && keeps_history=0
done
if [ "$keeps_history" = 1 ] && [ ! -s "$history" ]; then
  echo "no history was kept in $history"
  failed=1
fi
if [ "$keeps_history" = 0 ] && [ -n "$(ls -A "$work/state")" ]; then
  echo "the state directory was written to: $(ls -A -R "$work/state")"
  failed=1
fi
[ "$failed" = 0 ] && echo "the terminal showed what was expected"
exit "$failed"
