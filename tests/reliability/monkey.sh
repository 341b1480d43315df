#!/usr/bin/env bash
# monkey.sh GAME STEPS SEED: a monkey run over a fresh data folder.
data=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-monkey.XXXXXX")
trap 'rm -rf "$data"' EXIT
"$1" --monkey "$2" --seed "$3" --data-dir "$data" 2>&1 | grep '^monkey\|ERROR\|runtime error\|terminate\|Sanitizer'
exit "${PIPESTATUS[0]}"
