#!/usr/bin/env bash
# The smallest size the window can be dragged to is a 1024 x 680 view below the title bar, never
# larger than the work area of its screen: when a panel takes more of the screen while the
# program runs, the minimum shrinks with the work area.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

minimum_of() {
  xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p'
}

wait_minimum() {
  local want="$1" i
  for ((i = 0; i < 300; i++)); do
    [ "$(minimum_of "$WINDOW")" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}

start_quillmark app
wait_window "$STARTED" 30 || fail "no window"
# 1024 wide; 680 + the 40-pixel title bar + the 1-pixel line above the view.
wait_minimum "1024 721" || fail "minimum $(minimum_of "$WINDOW") at the start, not 1024 721"

xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 900, 600"
wait_minimum "900 600" ||
  fail "minimum $(minimum_of "$WINDOW") on a 900 x 600 work area, not 900 600"

xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1600, 1000"
wait_minimum "1024 721" ||
  fail "minimum $(minimum_of "$WINDOW") once the work area is whole again, not 1024 721"
echo "PASS"
