#!/usr/bin/env bash
# Start to a working home with a stored session: the real program, started as a user starts it
# after signing in once, against the local stand-in of the web service, on a virtual X display.
# Each run is a fresh process that reports, with QUILLMARK_TRACE_STARTUP=1, the milliseconds
# from its start (as the kernel recorded it, library loading included) to the engine's first
# frame ("first-frame-ms") and to the home screen painted with the stored session in its header
# and ready for use ("home-ready-ms"). Prints every run and the medians beside the target (the
# home under 1000 ms).
#   bench/startup/run_startup.sh [bin folder]   (default: build/ci/bin, else build/release/bin)
# The bin folder needs Quillmark, data/app.so, quillmark-service-stand-in and channel_probe.
# The user folders are fresh (one sign-in stored before the first run, and the offer of a
# storage folder marked as seen, as after a first start), so nothing of the real user's is
# touched. With DROP_CACHES=1 (and the right to) the page cache is
# dropped before each run too, so libraries come from disk; that slows everything else on the
# machine for a while, so it is not the default. RUNS sets the number of runs (default 5).
# Runs itself under xvfb-run when no display is set, and always on a session bus of its own
# (dbus-run-session) that starts no services: a desktop's keyring would otherwise be started on
# demand and wait on its password prompt, and a keyring already running is the real user's, whose
# session key the stored sign-in below would replace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
default="$here/../../build/ci/bin"
[ -d "$default" ] || default="$here/../../build/release/bin"
BIN="$(cd "${1:-$default}" && pwd)"
RUNS="${RUNS:-5}"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$BIN"
fi
# A desktop session has a session bus; without one each of Qt's attempts to reach it starts
# (and waits for) a helper process, which no user's start pays. The bus is a private one with no
# service folders, so nothing is activated on it (no keyring, no portal): the session key then
# lives in the key file, as on a desktop without a Secret Service.
if [ -z "${QM_STARTUP_PRIVATE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "dbus-run-session is needed" >&2; exit 1; }
  bus_config="$(mktemp)"
  cat >"$bus_config" <<'BUS'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
  rc=0
  QM_STARTUP_PRIVATE_BUS=1 dbus-run-session --config-file="$bus_config" -- "$0" "$BIN" || rc=$?
  rm -f "$bus_config"
  exit "$rc"
fi
for tool in Quillmark data/app.so quillmark-service-stand-in channel_probe; do
  [ -e "$BIN/$tool" ] || { echo "no $BIN/$tool" >&2; exit 1; }
done

work="$(mktemp -d)"
stand_in=""
cleanup() {
  [ -n "$stand_in" ] && kill -TERM "$stand_in" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "work kept in $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QUILLMARK_DRY_RUN_URLS=1
unset QUILLMARK_ENGINE_SWITCHES QUILLMARK_TRACE_STARTUP

# The stand-in, as the run script starts it; it prints "listening <origin>" once it listens.
exec {from_stand_in}< <(exec "$BIN/quillmark-service-stand-in" --data "$work/stand-in" \
  --log "$work/requests.log")
stand_in=$!
if ! read -r -t 20 word origin <&"$from_stand_in" || [ "$word" != listening ]; then
  echo "the stand-in of the web service did not start" >&2
  exit 1
fi
exec {from_stand_in}<&-
export QUILLMARK_SERVICE_HOST="$origin"

# One sign-in, stored the way the program stores it (through the plug-in's session store), with
# its refresh token: each start renews the session with the service, as after a real sign-in.
reply="$(curl -sf --data-urlencode identifier=demo@example.com --data-urlencode password=quillmark \
  "$origin/wp-json/quillmark/v1/auth/login")" || { echo "the sign-in failed" >&2; exit 1; }
session="$(/usr/bin/python3 -c '
import json, sys, time
r = json.loads(sys.argv[1])
print(json.dumps({"authHeader": "Bearer " + r["access_token"], "displayName": r["user"]["name"],
                  "email": r["user"]["email"], "avatarUrl": "", "refreshToken": r["refresh_token"],
                  "expiresAtMillis": int(time.time() * 1000) + 30 * 24 * 3600 * 1000}))' "$reply")"
"$BIN/channel_probe" --channel=quillmark/auth_store --method=save --args="$session" >/dev/null
"$BIN/channel_probe" --channel=quillmark/auth_store --method=load | grep -q '"authHeader"' ||
  { echo "the session was not stored" >&2; exit 1; }
# A returning user has seen the offer of a storage folder at the first start.
"$BIN/channel_probe" --channel=quillmark/native_files --method=markStorageSetupShown >/dev/null

drop_caches() {
  [ "${DROP_CACHES:-0}" = 1 ] || return 0
  sync
  if [ -w /proc/sys/vm/drop_caches ]; then echo 3 >/proc/sys/vm/drop_caches 2>/dev/null || true; fi
}

# The figure after "<name> " in a log, or nothing yet.
figure() { sed -n "s/^$1 \([0-9]*\)$/\1/p" "$2" | head -n 1; }

frames=()
homes=()
for ((run = 1; run <= RUNS; run++)); do
  drop_caches
  log="$work/run$run.log"
  : >"$log"  # there before the program opens it, for the polling below
  renewals_before="$(grep -c '^POST /wp-json/quillmark/v1/auth/refresh 200' "$work/requests.log" || true)"
  QUILLMARK_TRACE_STARTUP=1 "$BIN/Quillmark" >"$log" 2>&1 &
  pid=$!
  home=""
  for ((i = 0; i < 600; i++)); do
    home="$(figure home-ready-ms "$log")"
    [ -n "$home" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  frame="$(figure first-frame-ms "$log")"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$home" ] || [ -z "$frame" ]; then
    echo "run $run: the home did not become ready" >&2
    cat "$log" >&2
    exit 1
  fi
  renewals="$(grep -c '^POST /wp-json/quillmark/v1/auth/refresh 200' "$work/requests.log" || true)"
  if [ "$renewals" -le "$renewals_before" ]; then
    echo "run $run: the stored session was not used (no renewal asked for)" >&2
    exit 1
  fi
  echo "run $run: first-frame-ms $frame home-session-ms $(figure home-session-ms "$log")" \
    "home-shell-ms $(figure home-shell-ms "$log") home-ready-ms $home"
  frames+=("$frame")
  homes+=("$home")
  # Each start is a first instance: the one before has ended and released its name.
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(((${#} + 1) / 2))p"; }
frame_median="$(median "${frames[@]}")"
home_median="$(median "${homes[@]}")"
echo "median first-frame-ms $frame_median"
verdict="NOT met"
[ "$home_median" -lt 1000 ] && verdict="met"
echo "median home-ready-ms $home_median (target < 1000 ms: $verdict)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
