#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the server's tests and benchmarks: initdb in a fresh temporary folder,
# run by an unprivileged user (quintaro-ci, made when missing, if this runs as root), listening only on a
# unix socket in that folder.
#   tools/server/pg-cluster.sh start      prints the folder, then the database address
#   tools/server/pg-cluster.sh stop DIR   stops that cluster and removes its folder
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "pg-cluster: PostgreSQL's server is not installed (Debian package postgresql)" >&2; exit 1; }

owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=quintaro-ci
  id "$owner" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
fi
as_owner() {
  if [ "$owner" = "$(id -un)" ]; then "$@"; else runuser -u "$owner" -- "$@"; fi
}

case "${1:-}" in
  start)
    dir=$(mktemp -d /tmp/quintaro-pg.XXXXXX)
    chown "$owner" "$dir"
    chmod 755 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" --auth=trust --username=quintaro -E UTF8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    # Durability is the store's own test; this cluster is thrown away, so it skips the disk flushes.
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=400 -c fsync=${PG_FSYNC:-off}" \
      start >/dev/null
    as_owner "$bin/createdb" -h "$dir" -U quintaro quintaro
    echo "$dir"
    echo "postgresql:///quintaro?host=$dir&user=quintaro"
    ;;
  stop)
    dir=${2:?usage: pg-cluster.sh stop DIR}
    case "$dir" in /tmp/quintaro-pg.*) ;; *) echo "pg-cluster: not a cluster of ours: $dir" >&2; exit 2 ;; esac
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  *)
    echo "usage: tools/server/pg-cluster.sh start | stop DIR" >&2
    exit 2
    ;;
esac
