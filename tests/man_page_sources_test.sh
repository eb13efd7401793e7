#!/usr/bin/env bash
# make_man_page refuses sources that do not fit, naming the file and the
# line, and writes nothing then: each case changes brel's sources by one
# edit.  The sources as they are give brel's page.
#   man_page_sources_test.sh MAKE_MAN_PAGE SOURCE_DIR
set -euo pipefail
make_page="$1"
root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# refused WHAT MESSAGE NAME PAGE PIECES: the run with these sources ends with
# status 1 and MESSAGE (a grep pattern) on standard error, and writes nothing.
refused() {
  local status=0
  rm -f "$work/out.1"
  "$make_page" "$3" 1.0.0 "$4" "$5" "$work/out.1" 2> "$work/err.txt" || status=$?
  [ "$status" = 1 ] || fail "$1: exit $status, not 1"
  grep -q -e "$2" "$work/err.txt" || fail "$1: $(cat "$work/err.txt")"
  [ ! -e "$work/out.1" ] || fail "$1: a page was written"
}
edited() { sed "$2" "$1" > "$work/$3"; echo "$work/$3"; }

page="$root/man/planner.1.in"
pieces="$root/brel/brel.man"
"$make_page" brel 1.0.0 "$page" "$pieces" "$work/brel.1" || fail "the sources as they are: refused"

refused "a piece missing" "planner.1.in:[0-9]*: no value @summary@ here" \
  brel "$page" "$(edited "$pieces" '/^.\\"@piece summary$/,/^.\\"@end$/d' brel.man)"
refused "a piece of another name" "the piece sumary of brel is used nowhere on its page" \
  brel "$page" "$(edited "$pieces" 's/^.\\"@piece summary$/&\nx\n.\\"@end\n.\\"@piece sumary/' brel.man)"
refused "a block piece inside a line" "planner.1.in:[0-9]*: @description@ is more than one line" \
  brel "$(edited "$page" 's/^@name@ \\- @summary@$/@name@ \\- @description@/' planner.1.in)" "$pieces"
refused "an option without its entry" "no entry .\\\\\"@option offset" \
  brel "$(edited "$page" 's/^.\\"@option offset$/.\\"@named/' planner.1.in)" "$pieces"
refused "an entry of no option" "planner.1.in:[0-9]*: no option --fast in the option table" \
  brel "$(edited "$page" 's/^.\\"@option offset$/.\\"@option fast/' planner.1.in)" "$pieces"
refused "an entry twice" "planner.1.in:[0-9]*: a second entry of --side" \
  brel "$(edited "$page" 's/^.\\"@option offset$/.\\"@option side/' planner.1.in)" "$pieces"
refused "a block left open" "planner.1.in:[0-9]*: a block without its" \
  brel "$(edited "$page" '$a .\\"@named' planner.1.in)" "$pieces"
refused "a line of no piece" "brel.man:1: a line outside every" \
  brel "$page" "$(edited "$pieces" '1i text' brel.man)"
refused "a machine of no list" "no machine kestrel in machines.txt" kestrel "$page" "$pieces"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "make_man_page refuses every source that does not fit"
