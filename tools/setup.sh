# Sourced by ./run and ./test: installs what a fresh Debian machine lacks and configures
# a build folder. Usage: setup_build DIR [cmake options...]
set -euo pipefail

# What the release build needs; the tests and benchmarks add their libraries, and the
# fuzz build a clang whose C++20 library support builds the game's code (clang 14 cannot).
# The sound library is built against but not linked: the game loads it when a window opens
# its sound (its -dev package brings the library along).
PACKAGES="build-essential cmake pkg-config zlib1g-dev libsdl2-dev libsdl2-ttf-dev \
libsdl2-mixer-dev nlohmann-json3-dev fonts-dejavu-core libcurl4-openssl-dev"
TEST_PACKAGES="libgtest-dev libbenchmark-dev"
FUZZ_PACKAGES="clang-16 libclang-rt-16-dev"

install_missing() {
  local missing=""
  for p in $*; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # Only what the build needs, without the extras that the packages recommend.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
  else
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y$missing"
    exit 1
  fi
}

setup_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
