# The copy still holds the blob; the store holds what the run stored.
set -e
copy=$(ls "$DATA_DIR"/prefs.sqlite3.damaged-* | grep -v -- '-wal$\|-shm$' | head -n 1)
[ "$(sqlite3 "$copy" "SELECT quote(value) FROM prefs WHERE key = 'coins';")" = "X'1388'" ]
[ "$(sqlite3 "$copy" "SELECT value FROM prefs WHERE key = 'MUSIC';")" = "1" ]
[ "$(sqlite3 "$DATA_DIR/prefs.sqlite3" "SELECT value FROM prefs WHERE key = 'coins';")" = "1200" ]
