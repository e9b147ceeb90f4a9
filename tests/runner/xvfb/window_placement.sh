#!/usr/bin/env bash
# The window reopens where it was left: moved and sized, closed as a window manager closes
# it, started again; then the same through the end of the session (TERM).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
GRAB="$TOOLS/screen_grab"
[ -x "$GRAB" ] || fail "the screen_grab tool is missing"
PLACEMENT="$XDG_DATA_HOME/Quillmark/window.json"

start_quillmark first
wait_window "$STARTED" 30 || fail "no window at the first start"
first_geometry=$(geometry_of "$WINDOW")
echo "default placement: $first_geometry"
[ "$first_geometry" != "0 0 1600 1000" ] || fail "the default window fills the screen"

xdotool windowsize "$WINDOW" 1300 900
xdotool windowmove "$WINDOW" 150 70
for ((i = 0; i < 50; i++)); do
  [ "$(geometry_of "$WINDOW")" = "150 70 1300 900" ] && break
  sleep 0.1
done
[ "$(geometry_of "$WINDOW")" = "150 70 1300 900" ] || fail "could not move the window"
sleep 0.3
"$GRAB" close "$WINDOW"
wait_exit "$STARTED" 10 || fail "the program did not end on close"
[ "$EXITED" -eq 0 ] || fail "exit code $EXITED after close"
[ -f "$PLACEMENT" ] || fail "no window.json after close"
echo "saved: $(cat "$PLACEMENT")"
grep -q '^{"version":1,"left":150,"top":70,"right":1450,"bottom":970,"maximized":false,"dpi":96,"monitor":"' "$PLACEMENT" ||
  fail "unexpected window.json: $(cat "$PLACEMENT")"

start_quillmark second
wait_window "$STARTED" 30 || fail "no window at the second start"
[ "$(geometry_of "$WINDOW")" = "150 70 1300 900" ] ||
  fail "reopened at $(geometry_of "$WINDOW") instead of 150 70 1300 900"

# The end of the session saves like a close.
xdotool windowmove "$WINDOW" 200 40
for ((i = 0; i < 50; i++)); do
  [ "$(geometry_of "$WINDOW")" = "200 40 1300 900" ] && break
  sleep 0.1
done
sleep 0.3
kill -TERM "$STARTED"
wait_exit "$STARTED" 10 || fail "the program did not end on TERM"
grep -q '"left":200,"top":40,"right":1500,"bottom":940' "$PLACEMENT" ||
  fail "TERM did not save the placement: $(cat "$PLACEMENT")"

start_quillmark third
wait_window "$STARTED" 30 || fail "no window at the third start"
[ "$(geometry_of "$WINDOW")" = "200 40 1300 900" ] ||
  fail "reopened at $(geometry_of "$WINDOW") instead of 200 40 1300 900"

# A placement file that is no placement gives the default placement again.
kill -TERM "$STARTED"
wait_exit "$STARTED" 10
echo '{"left":"x"}' >"$PLACEMENT"
start_quillmark fourth
wait_window "$STARTED" 30 || fail "no window with a malformed window.json"
[ "$(geometry_of "$WINDOW")" = "$first_geometry" ] ||
  fail "a malformed window.json gave $(geometry_of "$WINDOW"), not the default $first_geometry"
echo "PASS"
