# Another program (or an old build) left the balance and the video count as text and as a real.
set -e
sqlite3 "$DATA_DIR/prefs.sqlite3" "PRAGMA journal_mode=WAL;
  CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);
  INSERT INTO prefs VALUES ('coins', '5000'), ('FreeAdsNumber', 3.9);" >/dev/null
