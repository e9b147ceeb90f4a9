# Shared set-up of the runner's tests on a virtual X display (sourced; run on a virtual display, on_display.sh).
# Arguments of every test: <bin folder> <output folder>.
set -u
BIN="$1"
OUT="$2"
TOOLS="${3:-}"
mkdir -p "$OUT"

if [ ! -x "$BIN/Quillmark" ]; then
  echo "SKIP: $BIN/Quillmark is not built"
  exit 77
fi
if [ ! -f "$BIN/data/app.so" ]; then
  echo "SKIP: the application library $BIN/data/app.so is not built"
  exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run this on a virtual display (on_display.sh)" >&2
  exit 1
fi

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill -TERM "$p" 2>/dev/null; done
  sleep 0.2
  for p in "${PIDS[@]}"; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# Nothing of the real user's is touched: every user folder lives in the work folder.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
export XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/run" XDG_DOCUMENTS_DIR="$WORK/docs"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
export QUILLMARK_DRY_RUN_URLS=1
unset QUILLMARK_ENGINE_SWITCHES QUILLMARK_TRACE_STARTUP

fail() {
  echo "FAIL: $*" >&2
  for log in "$WORK"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; } >&2
  done
  exit 1
}

# Starts the program in the background; its pid in $STARTED.
start_quillmark() {
  local log="$1"
  shift
  (cd "$WORK" && exec "$BIN/Quillmark" "$@") >"$WORK/$log.log" 2>&1 &
  STARTED=$!
  PIDS+=("$STARTED")
}

# The visible main window of a process, waiting up to $2 seconds; its id in $WINDOW.
wait_window() {
  local pid="$1" limit="${2:-20}" i
  WINDOW=""
  for ((i = 0; i < limit * 10; i++)); do
    WINDOW="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)"
    [ -n "$WINDOW" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for a process to end; its exit code in $EXITED.
wait_exit() {
  local pid="$1" limit="${2:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXITED=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# The instance socket of the program, once something listens on it.
wait_socket() {
  local limit="${1:-20}" i s
  for ((i = 0; i < limit * 10; i++)); do
    for s in "$XDG_RUNTIME_DIR"/Quillmark-*.sock; do
      [ -S "$s" ] && { SOCKET="$s"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

geometry_of() {
  # "x y w h" of a window, as X has it.
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
