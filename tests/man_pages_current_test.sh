#!/usr/bin/env bash
# The manual pages kept in man/ are the ones the build writes from their
# sources (man/planner.1.in, NAME/NAME.man and the option table):
#   man_pages_current_test.sh BUILT_DIR SOURCE_DIR MACHINE...
set -euo pipefail
built="$1"
source="$2"
shift 2
failed=0
for machine in "$@"; do
  if ! diff -u "$source/$machine.1" "$built/$machine.1"; then
    echo "man/$machine.1 is not the page its sources give (above);" \
      "cmake --build build --target update_man_pages writes it"
    failed=1
  fi
done
exit "$failed"
