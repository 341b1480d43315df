# The damaged file is still there, under a new name.
set -e
ls "$DATA_DIR"/prefs.sqlite3.damaged-* >/dev/null
