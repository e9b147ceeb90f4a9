#!/bin/sh
# Builds the fuzzer of the mouza map archive's answers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for a fixed time over
# a few small answers written here, the same answers as a PHP service and Python write them, and
# the offline listings of the tests.
# Usage: run_mouza_archive_fuzz.sh <source folder> <work folder> <seconds>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Core)"
# shellcheck disable=SC2086
find_fuzz_cxx mouza-archive "$work" $libs
mkdir -p "$work/corpus" "$work/seeds" "$work/outside"

archive="$src/app/maps/archive"
# shellcheck disable=SC2086
fuzz_build mouza-archive "$work/mouza_archive_fuzz" "$src/tests/app/maps/archive/fuzz/mouza_archive_fuzz.cpp
    $archive/mouza_archive_client.cpp $archive/mouza_favorites.cpp
    $src/app/services/client/http_client.cpp $src/app/shell/common/json_text.cpp
    $src/app/shell/common/text_forms.cpp" $libs

# The first byte chooses the answer's status and character set ("D": 200, UTF-8).
printf 'D{"folder_token":"f1","files":[{"name":"রামপুর মৌজা.pdf","isFolder":false,"mimeType":"application/pdf","modifiedTime":"2026-03-01T10:20:30.000Z","size":2048,"token":"t1","previewUrl":"https://example.com/p/1.jpg"},{"name":"ঢাকা","isFolder":true,"token":"t2","size":null,"previewUrl":null}]}' >"$work/seeds/listing.json"
printf 'D{"divisions":[{"id":1,"name":"ঢাকা","short":"ঢা","icon":"fa-city","token":"d1"},{"name":"খুলনা","token":"d2"}],"source1_token":"s1","source3_token":"s3"}' >"$work/seeds/divisions.json"
printf 'D{"drive_api_keys":["k1","",  "k2"]}' >"$work/seeds/config.json"
printf 'D{"files":[{"name":"a","size":1e300},{"name":"b","size":-12.7}]}' >"$work/seeds/sizes.json"
printf '\204{"code":"rest_no_route","message":"No route was found"}' >"$work/seeds/refused.json"
fuzz_json_rewrites "$work/seeds" "$work/outside" 1

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run mouza-archive "$work/mouza_archive_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" \
    "$work/seeds" "$work/outside"
