#!/usr/bin/env bash
# run.sh QUINTARO PREFIX: plays PREFIX.script, or PREFIX.1.script, PREFIX.2.script ... over one data folder.
set -u
game=$1
prefix=$2
data=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-e2e.XXXXXX")
trap 'rm -rf "$data"' EXIT
runs=()
if [ -f "$prefix.script" ]; then
  runs=("$prefix.script")
else
  n=1
  while [ -f "$prefix.$n.script" ]; do runs+=("$prefix.$n.script"); n=$((n + 1)); done
fi
[ ${#runs[@]} -gt 0 ] || { echo "no script for $prefix"; exit 2; }
for s in "${runs[@]}"; do
  hook="${s%.script}.sh"
  if [ -f "$hook" ]; then DATA_DIR="$data" bash "$hook" || { echo "$hook failed"; exit 1; }; fi
  args=$(sed -n 's/^# args: //p' "$s" | head -n 1)
  # shellcheck disable=SC2086
  "$game" --headless --seed 7 --data-dir "$data" $args --script "$s" || exit 1
done
exit 0
