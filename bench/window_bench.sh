#!/usr/bin/env bash
# Frame times of each scene's motion in a real window drawn by SDL's software renderer (no GPU), under a
# virtual X server: per phase the frames, work-time percentiles (update, draw and present; the 60 Hz pacing
# sleep left out), the longest frame, the process's CPU use and its largest resident memory.
# usage: bench/window_bench.sh build/release/quintaro [WIDTHxHEIGHT] [core]
#   e.g. taskset is applied with the core given (default 14), so the figures do not depend on the load.
set -eu
game=$(realpath "${1:-build/release/quintaro}")
size=${2:-1280x720}
core=${3:-14}
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for s in "$here"/window/*.script; do
  name=$(basename "$s" .script)
  SDL_AUDIODRIVER=dummy QUINTARO_SET_RENDER_DRIVER=software \
    xvfb-run -a -s "-screen 0 ${size}x24" taskset -c "$core" "$game" --seed 7 --data-dir "$data/$name" \
    --script "$s" 2>/dev/null | awk -v n="$name" '/^phase/ { if (!shown) print; shown = 1; next } /^[a-z0-9-]+ +[0-9]+ / { print }'
done | awk '!(/^phase/ && seen++)'
