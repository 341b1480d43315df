# The file still holds what it held; then it may be written again.
set -e
if [ "$(id -u)" -eq 0 ]; then chattr -i "$DATA_DIR/prefs.sqlite3"; fi
chmod 0644 "$DATA_DIR/prefs.sqlite3"
[ "$(sqlite3 "$DATA_DIR/prefs.sqlite3" "SELECT value FROM prefs WHERE key = 'coins';")" = "5000" ]
