# A store of 5000 coins that this run may read but not write (root ignores the mode, not the immutable flag).
set -e
sqlite3 "$DATA_DIR/prefs.sqlite3" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);
  INSERT INTO prefs VALUES ('coins', 5000);" >/dev/null
chmod 0444 "$DATA_DIR/prefs.sqlite3"
if [ "$(id -u)" -eq 0 ]; then chattr +i "$DATA_DIR/prefs.sqlite3"; fi
