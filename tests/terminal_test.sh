#!/usr/bin/env bash
# Drives a program in a real terminal (tmux, 80 columns): the operator types,
# the terminal echoes, and the screen is read back and compared whole.
#   terminal_test.sh PROGRAM EXPECTED_SCREEN KEYS_FILE
# KEYS_FILE holds one typed line per line; before each line the test waits
# until the screen has settled.
set -euo pipefail
program="$1"
expected="$2"
keys="$3"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work="$(mktemp -d)"
socket="pcb-terminal-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Something on the terminal first, so that the clearing shows.
cat > "$work/start" <<SCRIPT
#!/usr/bin/env bash
printf 'left on the screen before the run\n'
cd "$work"
SDL_VIDEODRIVER=offscreen "$program"
echo "\$?" > "$work/status"
sleep 30
SCRIPT
chmod +x "$work/start"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 60 -s run "$work/start"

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

while IFS= read -r line || [ -n "$line" ]; do
  settle
  tmux -L "$socket" send-keys -t run -l "$line"
  tmux -L "$socket" send-keys -t run Enter
done < "$keys"

for _ in $(seq 1 100); do
  [ -s "$work/status" ] && break
  sleep 0.1
done
settle
actual="$(screen | sed -e 's/[[:space:]]*$//')"
if [ "$actual" != "$(cat "$expected")" ]; then
  echo "The screen differs from $expected:"
  diff <(printf '%s\n' "$actual") "$expected" || true
  exit 1
fi
status="$(cat "$work/status" 2>/dev/null || echo none)"
if [ "$status" != 0 ]; then
  echo "exit status $status, expected 0"
  exit 1
fi
reports=("$work"/*.bmp)
if [ ! -f "${reports[0]}" ] || [ "$(stat -c %s "${reports[0]}")" != 38462 ]; then
  echo "no report of 38462 bytes was written"
  exit 1
fi
echo "the terminal showed what was expected"
