# Installs the Debian packages named as arguments that are not installed yet.
# Sourced by the other scripts.
pcb_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq >&2
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# What building the programs needs: the compiler and CMake, SDL2 for the
# window, the console font the screen's glyphs come from, GoogleTest.
PCB_BUILD_PACKAGES=(g++ make cmake pkg-config libsdl2-dev console-setup-linux gzip libgtest-dev)
PCB_BUILD_PACKAGES+=(libedit-dev)  # the line editor of the terminal: BSD editline, wide characters
PCB_BUILD_PACKAGES+=(nettle-dev)  # SHA-256 of the files that a plan directory's record lists
PCB_BUILD_PACKAGES+=(libunistring-dev)  # character classes and terminal widths of outside text
# What the tests need besides: a real terminal (tmux), a real X display with
# screenshots and key presses (Xvfb, ImageMagick, xdotool), python3 for the
# reference model.
PCB_TEST_PACKAGES=(python3 tmux xvfb xauth imagemagick xdotool x11-utils)
PCB_TEST_PACKAGES+=(bsdutils)  # script(1): a terminal recorded byte for byte
PCB_TEST_PACKAGES+=(lintian man-db groff-base dpkg-dev binutils)  # the package check: lintian, the manual pages rendered by man, dpkg-shlibdeps and strip for cpack
PCB_BENCH_PACKAGES=(libbenchmark-dev)  # Google Benchmark, for scripts/bench
PCB_BENCH_PACKAGES+=(hyperfine)  # whole runs timed from their start, for scripts/bench-start
PCB_TEST_PACKAGES+=(librsvg2-bin)  # rsvg-convert: the route picture rendered to PNG
PCB_TEST_PACKAGES+=(libxml2-utils)  # xmllint: the route picture checked as XML
PCB_TEST_PACKAGES+=(w3c-sgml-lib)  # the SVG 1.1 DTD the route picture is checked against
PCB_TEST_PACKAGES+=(fonts-dejavu-core)  # the route picture's label font, whose widths the labels are placed by
PCB_FUZZ_PACKAGES=(clang libclang-rt-14-dev)  # scripts/fuzz: clang++ and its libFuzzer and sanitizer runtimes
