#!/bin/sh
# Builds the fuzzer of the cached service records with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for a fixed time over
# a few small cache files written here.
# Usage: run_service_records_fuzz.sh <source folder> <work folder> <seconds>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Core) -Wl,--gc-sections"
# shellcheck disable=SC2086
find_fuzz_cxx service-records "$work" $libs
mkdir -p "$work/corpus" "$work/seeds"

client="$src/app/services/client"
# shellcheck disable=SC2086
fuzz_build service-records "$work/service_records_fuzz" "$src/tests/app/services/client/fuzz/service_records_fuzz.cpp
    $client/app_connections.cpp $client/map_hub_state.cpp $src/app/shell/seams/service_files.cpp
    $src/app/shell/common/text_forms.cpp $src/app/shell/common/bengali_text.cpp" $libs

printf '{"connections":{"revision":"7","google_desktop_client_id":"id","map_tiles_key":"k"},"fetched_at":"2026-03-01T10:20:30.123"}' >"$work/seeds/connections.json"
printf '{"global_epoch":3,"user_epoch":-1,"user_clear":"2026-01-02T03:04:05.000Z","other":[1,2,{"x":null}]}' >"$work/seeds/map_hub_state.json"
printf '{"fetched_at":"2026-13-40T99:99:99+05:30","connections":[]}' >"$work/seeds/odd_time.json"
fuzz_json_rewrites "$work/seeds" "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run service-records "$work/service_records_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside"
