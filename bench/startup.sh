#!/usr/bin/env bash
# Start-up to the first presented home frame, and peak memory, over a few runs of the real binary.
# usage: bench/startup.sh build/release/quintaro [runs]
set -eu
game=${1:-build/release/quintaro}
runs=${2:-5}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mode=()
if [ -z "${DISPLAY:-}" ]; then
  echo "(no display: measuring headless; run under xvfb-run for the window)"
  mode=(--headless)
fi
for i in $(seq "$runs"); do
  "$game" "${mode[@]}" --data-dir "$data/$i" --frames 60 --report 2>/dev/null
done | awk '/first-frame-ms/ {f[NR]=$2; n++; s+=$2} /peak-rss-mb/ {if ($2 > m) m = $2}
  END { printf "first frame: mean %.1f ms over %d runs; peak memory %.1f MB\n", s / n, n, m }'
