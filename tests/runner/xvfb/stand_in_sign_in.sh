#!/usr/bin/env bash
# The way in on a fresh machine: the program started as the run script starts it, with no
# service address set, gets a local stand-in of the web service on 127.0.0.1 (said in one line),
# a user signs in on the program's own sign-in page with the keyboard (after coming back to the
# window with one click into the e-mail field), the home screen asks the
# stand-in for its records with the new session, and the stand-in ends with the program.
# Extra arguments: <tools folder> <the start script>.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
START="$4"
GRAB="$TOOLS/screen_grab"
[ -x "$GRAB" ] || fail "the screen_grab tool is missing"
[ -x "$BIN/quillmark-service-stand-in" ] || fail "the stand-in service is not built"
unset QUILLMARK_SERVICE_HOST
export QM_STAND_IN_LOG="$WORK/requests.log"

(cd "$WORK" && exec "$START" "$BIN") >"$WORK/app.log" 2>&1 &
STARTED=$!
PIDS+=("$STARTED")
wait_window "$STARTED" 60 || fail "no window"
[ "$(grep -c '^run: no service address set' "$WORK/app.log")" -eq 1 ] || fail "no line saying so"
origin="$(sed -n 's/^run: no service address set.* runs at \(http:[^ ]*\) .*/\1/p' "$WORK/app.log")"
port="${origin##*:}"
[ "$origin" = "http://127.0.0.1:$port" ] || fail "the stand-in is not on 127.0.0.1: '$origin'"
listeners="$(ss -Hltn "sport = :$port" | awk '{print $4}' | sort -u)"
[ "$listeners" = "127.0.0.1:$port" ] || fail "the stand-in listens on: $listeners"
[ -f "$XDG_DATA_HOME/quillmark-service-stand-in/accounts.json" ] ||
  fail "the stand-in keeps no data in its folder"

# The sign-in page, once the start-up veil has gone and the records were asked for.
for ((i = 0; i < 300; i++)); do
  grep -q '^GET /wp-json/quillmark/v1/app-connections 200' "$WORK/requests.log" 2>/dev/null && break
  sleep 0.1
done
sleep 3
read -r x y w h <<<"$(geometry_of "$WINDOW")"
"$GRAB" grab "$OUT/stand_in_sign_in.png" "$x" "$y" "$w" "$h" >/dev/null || fail "screen_grab failed"
grep -q '/auth/login' "$WORK/requests.log" && fail "signed in before anything was typed"

# The keyboard is in the e-mail field as the page opens; Enter goes on to the password. The two
# fields are found where the pictures before and after that Enter differ (their focus outlines).
xdotool windowfocus --sync "$WINDOW"
sleep 1
"$GRAB" grab "$WORK/first.png" >/dev/null || fail "screen_grab failed"
xdotool key Return
sleep 1
"$GRAB" grab "$WORK/second.png" >/dev/null || fail "screen_grab failed"
mapfile -t bands < <("$GRAB" bands "$WORK/first.png" "$WORK/second.png")
# The e-mail field above, the password field below (a label between them may shift a pixel).
[ "${#bands[@]}" -ge 2 ] || fail "the focus did not move from one field to the next: ${bands[*]}"
read -r _ ex0 ey0 ex1 ey1 <<<"${bands[0]}"

# The user leaves the window, then comes back with a click into the e-mail field: that first
# click puts the keyboard there (a window manager brings the window forward as it passes the
# click on; without one the test does that part).
root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
xdotool windowfocus --sync "$root"
sleep 0.5
xdotool mousemove $(((ex0 + ex1) / 2)) $(((ey0 + ey1) / 2)) click 1
xdotool windowfocus --sync "$WINDOW"
sleep 0.5
xdotool type --delay 40 "demo@example.com"
xdotool key Return
xdotool type --delay 40 "quillmark"
xdotool key Return
for ((i = 0; i < 300; i++)); do
  grep -q '^GET /wp-json/quillmark-community/v1/notifications/summary 200 bearer' \
    "$WORK/requests.log" && break
  sleep 0.1
done
grep -q '^POST /wp-json/quillmark/v1/auth/login 200' "$WORK/requests.log" ||
  fail "no successful sign-in"
grep -q '^GET /wp-json/wp/v2/users/me 200 bearer' "$WORK/requests.log" ||
  fail "the signed-in user's profile was not read"
grep -q '^GET /wp-json/quillmark-community/v1/notifications/summary 200 bearer' \
  "$WORK/requests.log" || fail "the home screen did not ask for its counters signed in"
sleep 2
"$GRAB" grab "$OUT/stand_in_home.png" "$x" "$y" "$w" "$h" >/dev/null || fail "screen_grab failed"

# Closing the program ends the stand-in.
"$GRAB" close "$WINDOW" || fail "could not close the window"
wait_exit "$STARTED" 30 || fail "the program did not end"
for ((i = 0; i < 50; i++)); do
  [ -z "$(ss -Hltn "sport = :$port")" ] && break
  sleep 0.1
done
[ -z "$(ss -Hltn "sport = :$port")" ] || fail "the stand-in outlived the program"
echo "PASS: signed in against $origin; screenshots in $OUT"
