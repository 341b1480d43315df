# The balance is a blob: no number at all.
set -e
sqlite3 "$DATA_DIR/prefs.sqlite3" "PRAGMA journal_mode=WAL;
  CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);
  INSERT INTO prefs VALUES ('coins', X'1388'), ('MUSIC', 1);" >/dev/null
