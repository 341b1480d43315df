#!/usr/bin/env bash
# fullscreen_x11.sh TESTS: runs the full-screen toggle test on a virtual X server twice, without a window
# manager and under openbox (skipped, with a note, when openbox is not installed).
set -u
tests=$1
run() {
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$1"' && QUINTARO_X11_TEST=1 "$0" --gtest_filter="FullscreenX11.*"' "$tests"
}
run "true" || { echo "full screen fails without a window manager"; exit 1; }
if command -v openbox >/dev/null; then
  run "(openbox >/dev/null 2>&1 &) ; sleep 1" || { echo "full screen fails under openbox"; exit 1; }
else
  echo "openbox not installed: the window-manager case was not run"
fi
