#!/usr/bin/env bash
# Builds the Debian package of the suite, checks it with lintian when asked,
# installs it with dpkg into a scratch root, finds every program and manual
# page of the machines there and runs a job with the installed brel: the
# same transcript and report as the built one.
#   package_test.sh BUILD_DIR JOB_FILE lintian|no-lintian MACHINE...
set -euo pipefail
build="$1"
job="$2"
check="$3"
shift 3
machines=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

( cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log" 2>&1 ) || {
  cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb="$(ls "$work"/package/*.deb)"

# Debian's package checker: any error or warning fails the test.  An override
# shipped in the package must have a comment line giving its reason above it.
if [ "$check" = lintian ]; then
  command -v lintian > /dev/null || { echo "lintian is not installed"; exit 1; }
  status=0
  lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2> "$work/lintian.err" || status=$?
  if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.log"; then
    cat "$work/lintian.log" "$work/lintian.err"; echo "lintian finds fault with the package"; exit 1
  fi
  dpkg-deb -x "$deb" "$work/contents"
  overrides="$work/contents/usr/share/lintian/overrides/pcb-route-planner"
  if [ -f "$overrides" ] && ! awk '
      /^[[:space:]]*$/ { reason = 0; next }
      /^#/ { reason = 1; next }
      !reason { print "lintian override " NR " without a reason: " $0; bad = 1 }
      END { exit bad }' "$overrides"; then
    exit 1
  fi
fi

# The window's library, which the programs open only when they show one, is
# among the package's dependencies.
depends="$(dpkg-deb -f "$deb" Depends)"
[[ ", $depends," == *", libsdl2-2.0-0 (>= "* ]] || {
  echo "the package does not depend on libsdl2-2.0-0: $depends"; exit 1; }

# A dpkg database of its own, so that nothing is installed on this machine.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null -i "$deb" > "$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"; echo "the package did not install"; exit 1; }
for program in "${machines[@]}"; do
  [ -x "$root/usr/bin/$program" ] || { echo "no $program installed"; exit 1; }
done
dpkg --root="$root" -s pcb-route-planner | grep -q '^Status: install ok installed' || {
  echo "dpkg does not list the package as installed"; exit 1; }
for file in README.md copyright changelog.gz; do
  [ -f "$root/usr/share/doc/pcb-route-planner/$file" ] || { echo "no $file installed"; exit 1; }
done
for program in "${machines[@]}"; do
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || { echo "no manual page of $program installed"; exit 1; }
done

mkdir "$work/installed" "$work/built"
( cd "$work/installed" && SDL_VIDEODRIVER=offscreen "$root/usr/bin/brel" < "$job" > out.txt 2>/dev/null )
( cd "$work/built" && SDL_VIDEODRIVER=offscreen "$build/bin/brel" < "$job" > out.txt 2>/dev/null )
cmp "$work/installed/out.txt" "$work/built/out.txt" || { echo "the transcripts differ"; exit 1; }
cmp "$work/installed/brel.bmp" "$work/built/brel.bmp" || { echo "the reports differ"; exit 1; }
echo "the package installs and its brel runs a job"
