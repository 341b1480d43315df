# Another program (or an old build) left the balance as text and the video count far below zero.
set -e
sqlite3 "$DATA_DIR/prefs.sqlite3" "PRAGMA journal_mode=WAL;
  CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);
  INSERT INTO prefs VALUES ('coins', '5000'), ('FreeAdsNumber', -2147483648);" >/dev/null
