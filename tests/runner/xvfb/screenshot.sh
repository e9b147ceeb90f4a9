#!/usr/bin/env bash
# The program draws something: a screenshot of the display with its window, kept for a
# person to look at, must show more than a handful of colours inside the window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
GRAB="$TOOLS/screen_grab"
[ -x "$GRAB" ] || fail "the screen_grab tool is missing"

QUILLMARK_TRACE_STARTUP=1 start_quillmark app
wait_window "$STARTED" 30 || fail "no window"
grep -Eq '^first-frame-ms [0-9]+$' "$WORK/app.log" || fail "no start-up trace line"
echo "start-up: $(grep -E '^first-frame-ms' "$WORK/app.log")"
sleep 1.5  # let the first frames settle
read -r x y w h <<<"$(geometry_of "$WINDOW")"
png="$OUT/runner_screenshot.png"
result=$("$GRAB" grab "$png" "$x" "$y" "$w" "$h") || fail "screen_grab failed"
colours=${result#colours }
echo "screenshot: $png (window $x,$y ${w}x$h, $colours colours)"
[ "$colours" -gt 8 ] || fail "the window looks blank: $colours colours"
echo "PASS"
