# Damage the store between two runs.
set -e
printf 'garbage where the preferences were %.0s' $(seq 200) > "$DATA_DIR/prefs.sqlite3"
rm -f "$DATA_DIR/prefs.sqlite3-wal" "$DATA_DIR/prefs.sqlite3-shm"
