# The other program's table stays, in the store and in the copy; the copy holds none of the game's.
set -e
copy=$(ls "$DATA_DIR"/prefs.sqlite3.foreign-* | grep -v -- '-wal$\|-shm$' | head -n 1)
[ "$(sqlite3 "$copy" "SELECT body FROM notes;")" = "keep me" ]
[ -z "$(sqlite3 "$copy" "SELECT name FROM sqlite_master WHERE name = 'prefs';")" ]
[ "$(sqlite3 "$DATA_DIR/prefs.sqlite3" "SELECT body FROM notes;")" = "keep me" ]
[ "$(sqlite3 "$DATA_DIR/prefs.sqlite3" "SELECT value FROM prefs WHERE key = 'coins';")" = "1300" ]
