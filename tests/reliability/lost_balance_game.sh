#!/usr/bin/env bash
# Stands in for the game in the crash loop's own test: it stores a balance it never logged, which the loop
# must refuse.
data=""
while [ $# -gt 0 ]; do
  case $1 in
    --data-dir) data=$2; shift 2 ;;
    --frames) exit 0 ;;
    *) shift ;;
  esac
done
sqlite3 "$data/prefs.sqlite3" "PRAGMA journal_mode=WAL;
  CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);
  INSERT OR REPLACE INTO prefs VALUES ('coins', 777);" >/dev/null
sleep 5
