# The copy keeps both values as they were; the store holds what the run stored.
set -e
copy=$(ls "$DATA_DIR"/prefs.sqlite3.damaged-* | grep -v -- '-wal$\|-shm$' | head -n 1)
[ "$(sqlite3 "$copy" "SELECT value FROM prefs WHERE key = 'coins';")" = "-1" ]
[ "$(sqlite3 "$copy" "SELECT value FROM prefs WHERE key = 'FreeAdsNumber';")" = "-9223372036854775808" ]
[ "$(sqlite3 "$DATA_DIR/prefs.sqlite3" "SELECT value FROM prefs WHERE key = 'coins';")" = "45" ]
