#!/usr/bin/env bash
# Frame cost without the raster (update, routines, tweens and the draw list) in each scene's motion: the
# window bench's scripts played headless, where a frame is never rasterised, pinned to one core.
# usage: bench/frame_cost.sh build/release/quintaro [core]
set -eu
game=$(realpath "${1:-build/release/quintaro}")
core=${2:-14}
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for s in "$here"/window/*.script; do
  name=$(basename "$s" .script)
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy taskset -c "$core" "$game" --headless --seed 7 \
    --data-dir "$data/$name" --script "$s" 2>&1 | awk '/^phase/ { if (!shown) print; shown = 1; next }
      /^[a-z0-9-]+ +[0-9]+ / { print } /\.script:[0-9]+: / { print "FAILED " $0 }'
done | awk '!(/^phase/ && seen++)' | sed '1s/-ms/-ms/g'
