#!/usr/bin/env bash
# Renders each built manual page as man does on a UTF-8 console and fails on
# any warning of man or groff, a missing whatis entry, or a wrong version.
#   man_page_test.sh VERSION PAGE.1[.gz]...
set -euo pipefail
version="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The pages are Russian in UTF-8; an ASCII locale could not show them at all.
export LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ=
failed=0
for page in "$@"; do
  name="$(basename "${page%.gz}" .1)"
  status=0
  man --warnings -E UTF-8 -l "$page" > "$work/page.txt" 2> "$work/warnings.txt" || status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/warnings.txt" ]; then
    echo "$name: man warns (exit status $status):"; cat "$work/warnings.txt"; failed=1
  fi
  # The footer carries the suite's version, the NAME section the whatis entry.
  grep -q "^pcb-route-planner $version " "$work/page.txt" || {
    echo "$name: the footer does not give pcb-route-planner $version"; failed=1; }
  lexgrog "$page" | grep -q "^$page: \"$name - .\+\"$" || {
    echo "$name: no whatis entry: $(lexgrog "$page" 2>&1)"; failed=1; }
done
exit "$failed"
