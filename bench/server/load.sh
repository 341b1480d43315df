#!/usr/bin/env bash
# The server under load on two cores (taskset), loopback only, bounded: 10,000 simulated players (register,
# ten writes each, one leaderboard read) against SQLite, against PostgreSQL, and against two server processes
# sharing that PostgreSQL. Prints each phase's requests a second and p50/p99 latency, and the server's peak
# memory with its resident memory after each run.
#
#   bench/server/load.sh [build/release] [--players N] [--stores "sqlite postgresql postgresql-2"]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release
[ $# -gt 0 ] && [ "${1#--}" = "$1" ] && { build=$1; shift; }
players=10000
stores="sqlite postgresql postgresql-2"
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players=$2; shift 2 ;;
    --stores) stores=$2; shift 2 ;;
    *) echo "usage: bench/server/load.sh [BUILD] [--players N] [--stores LIST]"; exit 2 ;;
  esac
done
server=$build/server/quintaro-server
load=$build/bench/server/quintaro_bench_server_load
work=$(mktemp -d /tmp/quintaro-load.XXXXXX)
pids=()
pg_dir=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$pg_dir" ] && tools/server/pg-cluster.sh stop "$pg_dir"
  rm -rf "$work"
}
trap cleanup EXIT

# Cores 0 and 1 for the servers (and PostgreSQL), the rest for the players.
server_cores=0,1
load_cores=2-$(( $(nproc) - 1 ))

start_server() {  # adds the process to pids and its port to ports
  local out=$work/out.$RANDOM
  taskset -c "$server_cores" "$server" --port 0 --rate-player 0 --rate-address 0 "$@" >"$out" 2>>"$work/server.log" &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q listening "$out" 2>/dev/null && break
    sleep 0.05
  done
  ports="${ports:+$ports,}$(sed -E 's|.*:([0-9]+)/$|\1|' "$out")"
}

memory() {  # peak and current resident memory of a process, MB
  awk '/VmHWM/ {h=$2} /VmRSS/ {r=$2} END {printf "peak %.1f MB, resident at the end %.1f MB", h/1024, r/1024}' "/proc/$1/status"
}

for store in $stores; do
  pids=()
  ports=
  case $store in
    sqlite)
      start_server --data "$work/sqlite" ;;
    postgresql|postgresql-2)
      if [ -z "$pg_dir" ]; then
        cluster=$(PG_FSYNC=on taskset -c "$server_cores" tools/server/pg-cluster.sh start)
        pg_dir=$(head -n 1 <<<"$cluster")
        pg_url=$(tail -n 1 <<<"$cluster")
      fi
      # A fresh schema per run.
      schema=run_$RANDOM
      psql -q "$pg_url" -c "CREATE SCHEMA $schema" >/dev/null
      db="$pg_url&options=-csearch_path%3D$schema"
      start_server --db "$db"
      [ "$store" = postgresql-2 ] && start_server --db "$db" ;;
    *) echo "unknown store $store"; exit 2 ;;
  esac
  echo "== $store ($(tr ',' ' ' <<<"$ports" | wc -w) server process(es) on cores $server_cores, $players players)"
  # The first server's resident memory every two seconds, to see it level off.
  ( while kill -0 "${pids[0]}" 2>/dev/null; do
      awk '/VmRSS/ {printf "%d ", $2/1024}' "/proc/${pids[0]}/status" 2>/dev/null; sleep 2
    done ) >"$work/rss" &
  sampler=$!
  taskset -c "$load_cores" "$load" --ports "$ports" --players "$players" --max-seconds 300 || echo "(some requests failed)"
  kill "$sampler" 2>/dev/null || true
  for p in "${pids[@]}"; do echo "server $p: $(memory "$p")"; done
  echo "resident MB every 2 s: $(cat "$work/rss")"
  for p in "${pids[@]}"; do kill "$p"; wait "$p" 2>/dev/null || true; done
done
