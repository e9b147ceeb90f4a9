#!/usr/bin/env bash
# A second start hands its file over to the running instance and exits at once without a
# window; with the engine-switches variable set it runs as a further instance.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_quillmark first
FIRST=$STARTED
wait_window "$FIRST" 30 || fail "the first instance showed no window"
wait_socket 20 || fail "the first instance does not listen for a second start"

echo "plot" >"$WORK/plot.qmk"
begin=$(date +%s%N)
start_quillmark second plot.qmk
SECOND=$STARTED
seen_window=""
for ((i = 0; i < 200; i++)); do
  kill -0 "$SECOND" 2>/dev/null || break
  [ -n "$(xdotool search --pid "$SECOND" 2>/dev/null)" ] && seen_window=yes
  sleep 0.05
done
wait_exit "$SECOND" 5 || fail "the second start is still running"
elapsed_ms=$(( ($(date +%s%N) - begin) / 1000000 ))
[ "$EXITED" -eq 0 ] || fail "the second start exited with $EXITED"
[ -z "$seen_window" ] || fail "the second start created a window"
kill -0 "$FIRST" 2>/dev/null || fail "the first instance ended"
echo "second start handed over and exited 0 after ${elapsed_ms} ms"

# A start without arguments hands over too (an empty block).
start_quillmark third
wait_exit "$STARTED" 10 || fail "a start without arguments did not hand over"
[ "$EXITED" -eq 0 ] || fail "a start without arguments exited with $EXITED"

# With the engine-switches variable a further instance starts beside the first.
QUILLMARK_ENGINE_SWITCHES=3 start_quillmark further plot.qmk
FURTHER=$STARTED
wait_window "$FURTHER" 30 || fail "the further instance showed no window"
kill -0 "$FIRST" 2>/dev/null || fail "the first instance ended"

# An engine-switches value of 0 does not count: that start hands over.
QUILLMARK_ENGINE_SWITCHES=0 start_quillmark zero plot.qmk
wait_exit "$STARTED" 10 || fail "a start with the variable at 0 did not hand over"
[ "$EXITED" -eq 0 ] || fail "a start with the variable at 0 exited with $EXITED"

kill -TERM "$FURTHER" "$FIRST"
wait_exit "$FURTHER" 10 || fail "the further instance did not end on TERM"
wait_exit "$FIRST" 10 || fail "the first instance did not end on TERM"
[ "$EXITED" -eq 0 ] || fail "the first instance exited with $EXITED"
echo "PASS"
