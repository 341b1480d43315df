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
done | awk '/first-frame-ms/ {print "f", $2} /peak-rss-mb/ {print "m", $2}' | sort -k1,1 -k2,2n |
  awk '$1 == "f" {f[++n] = $2} $1 == "m" && $2 > m {m = $2}
  END { printf "first frame: min %.1f / median %.1f / max %.1f ms over %d runs; peak memory %.1f MB\n",
        f[1], f[int((n + 1) / 2)], f[n], n, m }'
