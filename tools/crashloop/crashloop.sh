#!/usr/bin/env bash
# The crash loop: the game plays a scripted run that moves coins (round.script, repeated), is killed with
# SIGKILL at a random moment, and the store is checked before the next start:
#   - it opens without a damaged-store rename, passes SQLite's integrity check, and the game starts on it;
#   - no key the store held before the run is lost (but for the analytics events and outbox items the game
#     itself hands to its server and forgets: online.event.*, online.outbox.*);
#   - the stored balance is one the game committed (its ledger in the log), at or after the last balance a
#     second reader (polling the store from another process) saw.
# Every fifth run starts from an empty folder and is killed during the first start; the write-ahead log is
# folded back after every commit, so kills also land inside checkpoints.
#
#   tools/crashloop/crashloop.sh GAME [--runs N] [--seed S] [--dir DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
game=${1:?usage: crashloop.sh GAME [--runs N] [--seed S] [--dir DIR]}
shift
runs=20
seed=1
dir=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
command -v sqlite3 >/dev/null || { echo "crashloop: sqlite3 is missing (apt-get install sqlite3)" >&2; exit 2; }

if [ -z "$dir" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-crashloop.XXXXXX")
  trap 'rm -rf "$dir"' EXIT
fi
mkdir -p "$dir"
data="$dir/data"
store="$data/prefs.sqlite3"
RANDOM=$seed
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# The play: 40 rounds, each with its own balance, so the ledger's values are told apart.
script="$dir/play.script"
: > "$script"
for r in $(seq 1 40); do sed "s/COINS/$((1000 + r * 37))/" "$here/round.script" >> "$script"; done

fail() {
  echo "crashloop: run $run: $*" >&2
  echo "crashloop: the folder is kept in $dir" >&2
  trap - EXIT
  exit 1
}

sql() { sqlite3 -cmd ".timeout 5000" "$@"; }
keys() { [ -f "$store" ] && sql "$store" "SELECT key FROM prefs ORDER BY key;" 2>/dev/null || true; }
coins() { [ -f "$store" ] && sql "$store" "SELECT value FROM prefs WHERE key = 'coins';" 2>/dev/null || true; }

kills=0
for run in $(seq 1 "$runs"); do
  first=0
  if [ $((run % 5)) -eq 1 ]; then
    rm -rf "$data"
    first=1
  fi
  mkdir -p "$data"
  before_keys=$(keys)
  start_coins=$(coins)
  [ -n "$start_coins" ] || start_coins=1000

  # A second reader: whatever balance it sees was committed and must survive the kill.
  : > "$dir/seen"
  rm -f "$dir/stop"
  (
    while [ ! -f "$dir/stop" ]; do
      v=$(coins)
      [ -n "$v" ] && echo "$v" >> "$dir/seen"
      sleep 0.01
    done
  ) &
  reader=$!

  "$game" --headless --seed "$run" --data-dir "$data" --set prefs.checkpointPages=1 --script "$script" \
    > /dev/null 2> "$dir/log" &
  pid=$!
  if [ $first -eq 1 ]; then ms=$((RANDOM % 400)); else ms=$((RANDOM % 3000)); fi
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  touch "$dir/stop"
  wait "$reader" || true
  if [ "$status" -ne 137 ]; then
    # The run ended before the kill came: only a script that played to its end is fine.
    [ "$status" -eq 0 ] || fail "the game exited with status $status before the kill: $(tail -n 3 "$dir/log")"
  else
    kills=$((kills + 1))
  fi

  # The store as the next start finds it.
  if [ -f "$store" ]; then
    check=$(sql "$store" "PRAGMA integrity_check;" 2>&1) || fail "the store does not open: $check"
    [ "$check" = "ok" ] || fail "integrity check: $check"
    after_keys=$(keys)
    lost=$(comm -23 <(echo "$before_keys") <(echo "$after_keys") | grep -v -e '^$' -e '^online\.event\.' -e '^online\.outbox\.' || true)
    [ -z "$lost" ] || fail "keys lost: $lost"
  elif [ -n "$before_keys" ]; then
    fail "the store is gone"
  fi
  stored=$(coins)
  if [ -n "$stored" ]; then
    # The ledger: the balance at the start, then every value the game logged before committing it.
    { echo "$start_coins"; sed -n 's/^wallet: coins -\{0,1\}[0-9]* -> \(-\{0,1\}[0-9]*\)$/\1/p' "$dir/log"; } > "$dir/ledger"
    verdict=$(awk -v stored="$stored" '
      NR == FNR { ledger[++n] = $1; next }
      { seen[++m] = $1 }
      END {
        # Where the reader got to: its values matched in order along the ledger.
        p = 1
        for (i = 1; i <= m; i++) { while (p <= n && ledger[p] != seen[i]) p++; if (p > n) { print "seen " seen[i] " is not in the ledger"; exit } }
        for (j = p; j <= n; j++) if (ledger[j] == stored) { print "ok"; exit }
        print "stored " stored " is not a balance committed at or after the last one seen (" (m ? seen[m] : "none") ")"
      }' "$dir/ledger" "$dir/seen")
    [ "$verdict" = "ok" ] || fail "$verdict"
  fi

  # The game itself starts on that store without moving it aside.
  "$game" --headless --seed "$run" --data-dir "$data" --frames 3 > /dev/null 2> "$dir/start.log" ||
    fail "the game does not start after the kill: $(tail -n 3 "$dir/start.log")"
  if grep -q 'damaged\|cannot be used\|cannot be written' "$dir/start.log" || ls "$data"/*.damaged-* >/dev/null 2>&1; then
    fail "the store was reported damaged: $(grep 'damaged\|cannot' "$dir/start.log" | head -n 1)"
  fi
done
echo "crashloop: $runs runs, $kills kills with SIGKILL: every store opened, no key lost, every balance committed"
