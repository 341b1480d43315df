#!/usr/bin/env bash
# Frame times of each scene's motion (the scripted runs in bench/window/), pinned to one core, per phase:
# frames, work-time percentiles, the longest frame, the process's CPU use and its largest resident memory.
#   bench/window_bench.sh GAME [WIDTHxHEIGHT] [core]
#       in a real window drawn by SDL's software renderer (no GPU) under a virtual X server; work time is
#       update, draw and present, the 60 Hz pacing sleep left out
#   bench/window_bench.sh --headless GAME [core]
#       headless, where no frame is rasterised: the frame cost of update, routines, tweens and the draw list
set -eu
headless=0
if [ "${1:-}" = "--headless" ]; then
  headless=1
  shift
fi
game=$(realpath "${1:-build/release/quintaro}")
if [ $headless = 1 ]; then
  core=${2:-14}
else
  size=${2:-1280x720}
  core=${3:-14}
fi
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for s in "$here"/window/*.script; do
  name=$(basename "$s" .script)
  run=(taskset -c "$core" "$game" --seed 7 --data-dir "$data/$name" --script "$s")
  if [ $headless = 1 ]; then
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "${run[@]}" --headless 2>&1
  else
    SDL_AUDIODRIVER=dummy QUINTARO_SET_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 ${size}x24" "${run[@]}" 2>&1
  fi | awk '/^phase/ { if (!shown) print; shown = 1; next } /^[a-z0-9-]+ +[0-9]+ / { print }
      /\.script:[0-9]+: / { print "FAILED " $0 }'
done | awk '!(/^phase/ && seen++)'
