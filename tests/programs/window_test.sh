#!/usr/bin/env bash
# The graphics window as a person sees it, on a virtual X display (Xvfb):
#   window_test.sh PROGRAM
# A whole job of brel is typed on the console, which then stays open, so that
# the program waits at the end with its window shown.  The window is
# photographed and compared pixel by pixel with the report brel.bmp: outside
# the completion message they are the same picture; the message is in the
# window only.  Then Enter is pressed in the window, which must end the run
# with exit status 0.
# Exit 0 when all is well, 1 on a failure, 77 when a needed tool is missing.
set -euo pipefail
program="${1:?usage: window_test.sh PROGRAM}"

message='report saved to file brel.bmp. Press Enter key to exit and enjoy... ;)'
message_x=40
message_y=40
job='2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n0\n\n'
width=640
height=480

skip() { echo "window test skipped: $*"; exit 77; }
for tool in Xvfb xdotool xwininfo import convert timeout od awk mkfifo; do
  command -v "$tool" > /dev/null 2>&1 || skip "$tool is not installed"
done

[ -x "$program" ] || { echo "window test FAILED: $program is not an executable program"; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
watchdog_pid=""
keep="${WINDOW_TEST_KEEP:-0}"
cleanup() {
  if [ -n "$watchdog_pid" ]; then kill "$watchdog_pid" 2> /dev/null || true; fi
  # The console's end first: a program still waiting reads it as Enter.
  exec 3>&-
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2> /dev/null; then
    kill "$program_pid" 2> /dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2> /dev/null; then
    kill "$xvfb_pid" 2> /dev/null || true
    for _ in $(seq 1 20); do
      kill -0 "$xvfb_pid" 2> /dev/null || break
      sleep 0.1
    done
    kill -9 "$xvfb_pid" 2> /dev/null || true
  fi
  if [ "$keep" = 1 ]; then
    echo "the screenshot and the run's files are kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'keep=1; echo "window test FAILED: stopped by a signal or the time limit of 48 s"; exit 1' INT TERM

fail() {
  echo "window test FAILED: $*"
  for f in out.txt err.txt; do
    if [ -s "$work/run/$f" ]; then
      echo "--- last lines of the program's $f:"
      tail -n 5 "$work/run/$f" | cut -c 1-200
    fi
  done
  keep=1
  exit 1
}

# Nothing may hang: the whole test is stopped after 48 seconds (and any step
# of its own ends within 10 seconds).
(
  sleep 48 &
  sleeper=$!
  trap 'kill "$sleeper" 2> /dev/null; exit 0' TERM
  wait "$sleeper"
  kill -TERM $$ 2> /dev/null
) > /dev/null 2>&1 &
watchdog_pid=$!

# A display of our own, on the first free number from :71 on.
display=""
for n in $(seq 71 120); do
  [ -e "/tmp/.X$n-lock" ] && continue
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  : > "$work/displayfd"
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -displayfd 4 \
    4> "$work/displayfd" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # Xvfb writes the display number once it accepts connections.
  for _ in $(seq 1 50); do
    [ -s "$work/displayfd" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || break
    sleep 0.1
  done
  if [ -s "$work/displayfd" ] && kill -0 "$xvfb_pid" 2> /dev/null; then
    display=":$n"
    break
  fi
  kill "$xvfb_pid" 2> /dev/null || true
  wait "$xvfb_pid" 2> /dev/null || true
  xvfb_pid=""
done
[ -n "$display" ] || fail "no virtual display could be started (:71 to :120)"
export DISPLAY="$display"

# The run, in a fresh directory, with the console held open through a FIFO.
mkdir "$work/run"
mkfifo "$work/run/console"
(
  cd "$work/run"
  exec env -u SDL_VIDEODRIVER "$program" < console > out.txt 2> err.txt
) &
program_pid=$!
exec 3<> "$work/run/console"
printf '%b' "$job" >&3

# The report is written, then the window shows the message and waits.
window=""
for _ in $(seq 1 200); do
  kill -0 "$program_pid" 2> /dev/null || fail "the program ended before the wait for Enter"
  if [ -f "$work/run/brel.bmp" ] && [ "$(stat -c %s "$work/run/brel.bmp")" = 38462 ]; then
    window="$(timeout 5 xdotool search --onlyvisible --name '^brel$' 2> /dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
  fi
  sleep 0.1
done
[ -f "$work/run/brel.bmp" ] || fail "no report brel.bmp within 20 s"
[ "$(stat -c %s "$work/run/brel.bmp")" = 38462 ] || fail "brel.bmp is not 38462 bytes long"
[ -n "$window" ] || fail "no visible window named brel within 20 s"

# The window's inside: at 1x on this display it is the whole 640 x 480 screen;
# a bigger window shows the screen centred.
geometry="$(timeout 5 xwininfo -id "$window")" || fail "xwininfo cannot read window $window"
win_w="$(awk '/^ *Width:/ {print $2}' <<< "$geometry")"
win_h="$(awk '/^ *Height:/ {print $2}' <<< "$geometry")"
if [ -z "$win_w" ] || [ -z "$win_h" ]; then
  fail "the size of window $window is not known"
fi
if [ "$win_w" -lt "$width" ] || [ "$win_h" -lt "$height" ]; then
  fail "the window is ${win_w}x${win_h}, smaller than the ${width}x${height} screen"
fi
offset_x=$(((win_w - width) / 2))
offset_y=$(((win_h - height) / 2))
[ "$win_w" = "$width" ] && [ "$win_h" = "$height" ] ||
  echo "note: the window is ${win_w}x${win_h}; the screen is looked for at +$offset_x+$offset_y"

# The report as rows of 0 and 1 (1 = drawn), top row first: 80 bytes a row,
# bottom row first in the file, leftmost pixel in the high bit, 0 = drawn.
[ "$(head -c 2 "$work/run/brel.bmp")" = BM ] || fail "brel.bmp does not start with BM"
od -An -v -tu1 -j62 "$work/run/brel.bmp" | awk -v w="$width" -v h="$height" '
  { for (i = 1; i <= NF; i++) b[n++] = $i }
  END {
    if (n != w * h / 8) { print "bad size " n > "/dev/stderr"; exit 1 }
    for (y = 0; y < h; y++) {
      row = ""
      base = (h - 1 - y) * (w / 8)
      for (x = 0; x < w / 8; x++) {
        v = b[base + x]
        for (bit = 128; bit >= 1; bit /= 2) {
          row = row (int(v / bit) % 2 ? "0" : "1")
        }
      }
      print row
    }
  }' > "$work/report.rows" || fail "brel.bmp cannot be read"

# A screenshot as rows of 0 and 1 (1 = anything but black: drawn).
shoot() {
  rm -f "$work/shot.png" "$work/shot.pbm"
  timeout 10 import -window "$window" "$work/shot.png" 2> "$work/import.err" || return 1
  timeout 10 convert "$work/shot.png" -crop "${width}x${height}+${offset_x}+${offset_y}" +repage \
    -colorspace gray -threshold 0 -negate -compress none "pbm:$work/shot.pbm" || return 1
  # Plain PBM: "P1", width and height, then one digit a pixel (1 = black in
  # PBM, here the negated light pixels, so 1 = drawn).
  awk -v w="$width" -v h="$height" '
    { sub(/#.*/, ""); s = s $0 " " }
    END {
      n = split(s, t, /[ \t]+/)
      k = 0; field = 0
      for (i = 1; i <= n; i++) {
        if (t[i] == "") continue
        field++
        if (field == 1) { if (t[i] != "P1") exit 1; continue }
        if (field == 2) { if (t[i] != w) exit 1; continue }
        if (field == 3) { if (t[i] != h) exit 1; continue }
        bits = bits t[i]
      }
      if (length(bits) != w * h) exit 1
      for (y = 0; y < h; y++) print substr(bits, y * w + 1, w)
    }' "$work/shot.pbm" > "$work/shot.rows"
}

# Compares the two pictures; prints a summary and returns 1 on a difference.
compare() {
  awk -v w="$width" -v mx0="$message_x" -v my0="$message_y" -v len="${#message}" '
    BEGIN { mx1 = mx0 + 8 * len - 1; my1 = my0 + 7 }
    NR == FNR { report[FNR - 1] = $0; next }
    {
      y = FNR - 1
      r = report[y]
      for (x = 0; x < w; x++) {
        s = substr($0, x + 1, 1)
        d = substr(r, x + 1, 1)
        inside = x >= mx0 && x <= mx1 && y >= my0 && y <= my1
        if (inside) {
          if (s == "1") message_drawn++
          if (s == "1" && d == "0") message_only++
          continue
        }
        if (s != d) {
          if (s == "1") extra++; else missing++
          if (shown < 10) {
            list = list sprintf(" (%d,%d) window %s report %s;", x, y, s == "1" ? "drawn" : "dark", d == "1" ? "drawn" : "dark")
            shown++
          }
        }
        if (d == "1") drawn++
      }
    }
    END {
      bad = 0
      if (extra + missing > 0) {
        printf "outside the message, %d pixels differ (%d drawn in the window only, %d in the report only); the first:%s\n", extra + missing, extra, missing, list
        bad = 1
      }
      if (drawn == 0) { print "the report has no drawn pixel outside the message"; bad = 1 }
      if (message_only == 0) {
        printf "the message cells (x %d..%d, y %d..%d) hold no pixel drawn in the window only (%d drawn there)\n", mx0, mx1, my0, my1, message_drawn
        bad = 1
      }
      if (!bad) printf "the window matches the report: %d drawn pixels outside the message, %d pixels of the message\n", drawn, message_only
      exit bad
    }' "$work/report.rows" "$work/shot.rows"
}

# The last picture may reach the window a moment after the report is written:
# the window is looked at until it matches, for at most 10 seconds.
matched=0
summary="no screenshot could be taken"
deadline=$((SECONDS + 10))
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$program_pid" 2> /dev/null || fail "the program ended while its window was looked at"
  if shoot; then
    if summary="$(compare)"; then
      matched=1
      break
    fi
  else
    summary="the screenshot of window $window could not be taken or read: $(head -c 300 "$work/import.err" 2> /dev/null)"
  fi
  sleep 0.3
done
[ "$matched" = 1 ] || fail "the window does not show the report with the message: $summary"
echo "$summary"

# Enter pressed in the window ends the wait; the console is still open.
# The program may end on the key press, before xdotool sends the release to
# a window that is no longer there: xdotool's own status tells nothing then.
xdotool_status=0
timeout 5 xdotool key --window "$window" Return > "$work/xdotool.err" 2>&1 || xdotool_status=$?
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$program_pid" 2> /dev/null; then
    wait "$program_pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  [ "$xdotool_status" = 0 ] ||
    echo "xdotool ended with status $xdotool_status: $(head -c 300 "$work/xdotool.err")"
  fail "the program still waits 10 s after Enter in its window"
fi
program_pid=""
[ "$status" = 0 ] || fail "the program ended with exit status $status, not 0"

echo "window test passed"
