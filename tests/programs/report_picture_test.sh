#!/usr/bin/env bash
# The README's report picture is what brel draws today: it is made again from
# a fresh run and compared pixel for pixel with the one in docs/.
#   report_picture_test.sh BREL
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
PCB_BREL="$1" "$here/scripts/make-report-picture" "$work/fresh.png" > /dev/null
differing="$(compare -metric AE "$here/docs/brel-report.png" "$work/fresh.png" null: 2>&1 || true)"
if [ "$differing" != 0 ]; then
  echo "docs/brel-report.png differs from a fresh run in $differing pixels;"
  echo "make it again with scripts/make-report-picture"
  exit 1
fi
echo "the README's picture matches a fresh run"
