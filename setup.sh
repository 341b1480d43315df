#!/usr/bin/env bash
# One-step set-up for Quintaro.
#   ./setup.sh play   install what is missing, build a release and start the game
#   ./setup.sh test   install what is missing, build (release and sanitizer) and run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev libstb-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libimagequant-dev libpng-dev libjpeg-dev
  fluidsynth libfluidsynth-dev fluid-soundfont-gm libvorbis-dev
  fontconfig fonts-bebas-neue fonts-open-sans fonts-vlgothic fonts-dejavu-core
  xvfb xauth openbox
  sqlite3 clang-14 libclang-rt-14-dev
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run as root first:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

build() {
  local preset=$1; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$(jobs)"
}

case "${1:-}" in
  play)
    install_missing
    build release
    shift
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: starting under a virtual X server (xvfb-run)."
      exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/release/quintaro "$@"
    fi
    exec ./build/release/quintaro "$@"
    ;;
  test)
    install_missing
    build release
    # The sanitizer build reuses the release build's generated assets instead of rendering them again.
    build asan -DQUINTARO_PREBUILT_ASSETS="$PWD/build/release/assets"
    # The fuzz targets are built with clang for its libFuzzer.
    build fuzz
    ctest --preset release -j "$(jobs)"
    ctest --preset asan -j "$(jobs)"
    ctest --preset fuzz -j "$(jobs)"
    ;;
  *)
    echo "usage: ./setup.sh play | test"
    exit 2
    ;;
esac
