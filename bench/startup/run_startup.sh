#!/usr/bin/env bash
# Start-up time of the program: five cold starts on a virtual X display, each reporting the
# milliseconds from process start to the engine's first frame (QUILLMARK_TRACE_STARTUP=1).
# Prints every figure and the median; the target is under 1000 ms.
#   bench/startup/run_startup.sh [bin folder]     (default: build/release/bin)
# Each run is a fresh process with fresh user folders. With DROP_CACHES=1 (and the right to)
# the page cache is dropped before each run too, so libraries come from disk; that slows
# everything else on the machine for a while, so it is not the default.
# Runs itself under xvfb-run when no display is set.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BIN="$(cd "${1:-$here/../../build/release/bin}" && pwd)"
RUNS="${RUNS:-5}"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$BIN"
fi
[ -x "$BIN/Quillmark" ] || { echo "no $BIN/Quillmark" >&2; exit 1; }
[ -f "$BIN/data/app.so" ] || { echo "no $BIN/data/app.so" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QUILLMARK_TRACE_STARTUP=1 QUILLMARK_DRY_RUN_URLS=1
unset QUILLMARK_ENGINE_SWITCHES

drop_caches() {
  [ "${DROP_CACHES:-0}" = 1 ] || return 0
  sync
  if [ -w /proc/sys/vm/drop_caches ]; then echo 3 >/proc/sys/vm/drop_caches 2>/dev/null || true; fi
}

figures=()
for ((run = 1; run <= RUNS; run++)); do
  drop_caches
  log="$work/run$run.log"
  "$BIN/Quillmark" >"$log" 2>&1 &
  pid=$!
  ms=""
  for ((i = 0; i < 300; i++)); do
    ms="$(sed -n 's/^first-frame-ms \([0-9]*\)$/\1/p' "$log" | head -n 1)"
    [ -n "$ms" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$ms" ]; then
    echo "run $run: no first frame" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "run $run: first-frame-ms $ms"
  figures+=("$ms")
  # Each start is a first instance: the one before has ended and released its name.
done
median="$(printf '%s\n' "${figures[@]}" | sort -n | sed -n "$(( (RUNS + 1) / 2 ))p")"
echo "median first-frame-ms $median (target < 1000)"
