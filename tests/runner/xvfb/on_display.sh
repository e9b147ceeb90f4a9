#!/bin/bash
# Runs a command on a virtual X display of its own: on_display.sh <screen, e.g. 1600x1000x24> <command...>
# The server picks a free display number itself and tells it through a descriptor, so test runs
# side by side never take one number between them (two servers racing for one display left the
# loser's command talking to the winner's server, which refused it).
set -u
SCREEN="$1"
shift
NUMBER_FILE="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp 3>"$NUMBER_FILE" 2>"$NUMBER_FILE.log" &
SERVER=$!
stop_server() {
  kill -TERM "$SERVER" 2>/dev/null
  wait "$SERVER" 2>/dev/null
  rm -f "$NUMBER_FILE" "$NUMBER_FILE.log"
}
trap stop_server EXIT
# The number is written once the server listens; a server that ends first has failed.
while ! grep -q '[0-9]' "$NUMBER_FILE" 2>/dev/null; do
  if ! kill -0 "$SERVER" 2>/dev/null; then
    echo "the virtual X server did not start:" >&2
    cat "$NUMBER_FILE.log" >&2
    exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$(tr -dc '0-9' <"$NUMBER_FILE")"
"$@"
