# Numbers the game never writes: a negative balance, a video count far below zero, and one past 64 bits.
set -e
sqlite3 "$DATA_DIR/prefs.sqlite3" "PRAGMA journal_mode=WAL;
  CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);
  INSERT INTO prefs VALUES ('coins', -1), ('FreeAdsNumber', '-9223372036854775808');" >/dev/null
