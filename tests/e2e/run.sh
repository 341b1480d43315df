#!/usr/bin/env bash
# run.sh QUINTARO PREFIX [QUINTARO_SERVER]: plays PREFIX.script, or PREFIX.1.script, PREFIX.2.script ... over
# one data folder.
# A run's first lines may say, besides "# args: ...":
#   "# device: NAME"  the run plays on the data folder of device NAME (default "main"): two devices, one test;
#   "# server: up"    the game's server runs for this run (started on a free loopback port with a data folder of
#                     its own, kept for the later runs); "# server: down" stops it. While the test has a server,
#                     every run is pointed at it (--set services.host=...), also the runs it is down for.
# A test that wants a server and was given none is skipped (exit 77). The runs share QUINTARO_E2E_SHARED.
set -u
game=$1
prefix=$2
server_bin=${3:-}
root=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-e2e.XXXXXX")
server_pid=
host=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$root"' EXIT
export QUINTARO_E2E_SHARED="$root/shared"
mkdir -p "$QUINTARO_E2E_SHARED"

start_server() {
  [ -n "$server_pid" ] && return 0
  mkdir -p "$root/server"
  : > "$root/server.out"
  "$server_bin" --host 127.0.0.1 --port 0 --data "$root/server" > "$root/server.out" 2> "$root/server.err" &
  server_pid=$!
  for _ in $(seq 1 600); do  # up to a minute: a sanitizer build starts slowly
    host=$(sed -n 's|^quintaro-server listening on \(http://127\.0\.0\.1:[0-9]*\)/$|\1|p' "$root/server.out")
    [ -n "$host" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "quintaro-server did not start:"; cat "$root/server.err"
  return 1
}

runs=()
if [ -f "$prefix.script" ]; then
  runs=("$prefix.script")
else
  n=1
  while [ -f "$prefix.$n.script" ]; do runs+=("$prefix.$n.script"); n=$((n + 1)); done
fi
[ ${#runs[@]} -gt 0 ] || { echo "no script for $prefix"; exit 2; }
if grep -q '^# server: ' "${runs[@]}" && [ ! -x "$server_bin" ]; then
  echo "no quintaro-server to play against: skipped"
  exit 77
fi
for s in "${runs[@]}"; do
  device=$(sed -n 's/^# device: //p' "$s" | head -n 1)
  data="$root/device-${device:-main}"
  mkdir -p "$data"
  case $(sed -n 's/^# server: //p' "$s" | head -n 1) in
    up) start_server || exit 1 ;;
    down) stop_server ;;
  esac
  hook="${s%.script}.sh"
  if [ -f "$hook" ]; then DATA_DIR="$data" bash "$hook" || { echo "$hook failed"; exit 1; }; fi
  args=$(sed -n 's/^# args: //p' "$s" | head -n 1)
  [ -n "$host" ] && args="$args --set services.host=$host"
  # shellcheck disable=SC2086
  "$game" --headless --seed 7 --data-dir "$data" $args --script "$s" || exit 1
done
exit 0
