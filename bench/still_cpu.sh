#!/usr/bin/env bash
# CPU use of the window on a still home screen: start the game under a virtual X server, let the entry
# transition finish, then read the process's CPU time over a measured interval.
# usage: bench/still_cpu.sh build/release/quintaro [seconds]
set -eu
game=$(realpath "${1:-build/release/quintaro}")
secs=${2:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"; kill "$pid" 2>/dev/null || true' EXIT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" "$game" --data-dir "$data" >/dev/null 2>&1 &
sleep 4
pid=$(pgrep -n -f "^$game" || true)
[ -n "$pid" ] || { echo "game did not start"; exit 1; }
tick=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$secs"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
awk -v d=$(( (u1 + s1) - (u0 + s0) )) -v t="$tick" -v s="$secs" \
  'BEGIN { printf "still home screen: %.2f %% of one core over %d s\n", 100 * d / t / s, s }'
