# The data folder's store file belongs to another program: its own table, none of the game's.
set -e
sqlite3 "$DATA_DIR/prefs.sqlite3" "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');" >/dev/null
