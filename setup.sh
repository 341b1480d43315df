#!/usr/bin/env bash
# One-step set-up for Quintaro.
#   ./setup.sh play   install what is missing, build a release and start the game
#   ./setup.sh test   install what is missing, build (release and sanitizer) and run every test, the browser
#                     tests of the web build included
#   ./setup.sh play [--server URL] [game options]
#                     as above, with a local quintaro-server started beside the game (or the server at URL)
#   ./setup.sh web [--host ADDR] [--port N]
#                     build the web version and serve it through quintaro-server (http://127.0.0.1:8000)
#   ./setup.sh server [--db URL] [--port N] [server options]
#                     build and start quintaro-server alone, in the foreground
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev libstb-dev libcpp-httplib-dev
  libssl-dev libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libimagequant-dev libpng-dev libjpeg-dev
  fluidsynth libfluidsynth-dev fluid-soundfont-gm libvorbis-dev
  fontconfig fonts-bebas-neue fonts-open-sans fonts-vlgothic fonts-dejavu-core
  xvfb xauth openbox
  sqlite3 clang-14 libclang-rt-14-dev clang-format
  emscripten nodejs chromium tcl
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm comes with some builds of node; Debian ships it apart.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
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

# The browser build: libraries from Debian's sources (cached outside the tree), the game compiled with
# emscripten against the release build's assets, and the site put together in build/web/site.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's emcc needs Debian's acorn module
build_web() {
  local deps
  deps=$(tools/web/build-deps.sh --jobs "$(jobs)" | tail -n 1)
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINTARO_WEB_DEPS="$deps" \
    -DQUINTARO_PREBUILT_ASSETS="$PWD/build/release/assets" >/dev/null
  cmake --build build/web -j "$(jobs)"
  node tools/web/stage.mjs --build build/web --icons build/release/web_icons --out build/web/site
}

SERVER=./build/release/server/quintaro-server
SERVER_DATA="${XDG_DATA_HOME:-$HOME/.local/share}/Quintaro Studio/Quintaro Server"

# A local quintaro-server in the background on a free loopback port: sets SERVER_PID and SERVER_URL.
start_local_server() {
  local out
  out=$(mktemp)
  "$SERVER" --host 127.0.0.1 --port 0 --data "$SERVER_DATA" >"$out" 2>>"${SERVER_LOG:-/dev/null}" &
  SERVER_PID=$!
  for _ in $(seq 100); do
    SERVER_URL=$(sed -n 's|^quintaro-server listening on \(http://[^ ]*\)/$|\1|p' "$out")
    [ -n "$SERVER_URL" ] && break
    kill -0 "$SERVER_PID" 2>/dev/null || { echo "quintaro-server did not start"; rm -f "$out"; exit 1; }
    sleep 0.05
  done
  rm -f "$out"
  [ -n "$SERVER_URL" ] || { echo "quintaro-server did not say where it listens"; exit 1; }
}

# The tests' PostgreSQL: a throw-away cluster, stopped when this script ends.
start_test_postgres() {
  local out
  out=$(tools/server/pg-cluster.sh start)
  PG_DIR=$(head -n 1 <<<"$out")
  trap 'tools/server/pg-cluster.sh stop "$PG_DIR"' EXIT
  export QUINTARO_TEST_PG
  QUINTARO_TEST_PG=$(tail -n 1 <<<"$out")
}

browser_test_packages() {
  if [ ! -d tests/web/node_modules ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

case "${1:-}" in
  play)
    shift
    server_url=
    game_args=()
    while [ $# -gt 0 ]; do
      case "$1" in
        --server) server_url="${2:?--server needs an address}"; shift 2 ;;
        *) game_args+=("$1"); shift ;;
      esac
    done
    install_missing
    build release
    if [ -z "$server_url" ]; then
      mkdir -p "$SERVER_DATA"
      SERVER_LOG="$SERVER_DATA/server.log" start_local_server
      server_url=$SERVER_URL
      # The server ends with the game.
      trap 'kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null || true' EXIT
    fi
    game=(./build/release/quintaro --set "services.host=$server_url" "${game_args[@]}")
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: starting under a virtual X server (xvfb-run)."
      game=(xvfb-run -a -s "-screen 0 1920x1080x24" "${game[@]}")
    fi
    "${game[@]}"
    ;;
  test)
    install_missing
    build release
    # The sanitizer build reuses the release build's generated assets instead of rendering them again.
    build asan -DQUINTARO_PREBUILT_ASSETS="$PWD/build/release/assets"
    # The fuzz targets are built with clang for its libFuzzer.
    build fuzz
    start_test_postgres
    ctest --preset release -j "$(jobs)"
    ctest --preset asan -j "$(jobs)"
    ctest --preset fuzz -j "$(jobs)"
    build_web
    browser_test_packages
    node tests/web/run.mjs --site build/web/site
    node tests/web/dashboard.mjs
    ;;
  web)
    shift
    host=127.0.0.1
    port=8000
    while [ $# -gt 0 ]; do
      case "$1" in
        --host) host="$2"; shift 2 ;;
        --port) port="$2"; shift 2 ;;
        *) echo "usage: ./setup.sh web [--host ADDR] [--port N]"; exit 2 ;;
      esac
    done
    install_missing
    build release
    build_web
    # In the foreground: ending this process ends the server.
    exec "$SERVER" --site build/web/site --host "$host" --port "$port"
    ;;
  server)
    shift
    install_missing
    build release
    exec "$SERVER" "$@"
    ;;
  *)
    echo "usage: ./setup.sh play [--server URL] | test | web [--host ADDR] [--port N] | server [--db URL] [--port N]"
    exit 2
    ;;
esac
