#!/bin/sh
# Builds the fuzzer of the release check's answers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for a fixed time over
# a few small answers written here and the same answers as a PHP service and Python write them.
# Usage: run_release_check_fuzz.sh <source folder> <work folder> <seconds>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Core)"
# shellcheck disable=SC2086
find_fuzz_cxx release-check "$work" $libs
mkdir -p "$work/corpus" "$work/seeds" "$work/outside"

updates="$src/app/services/updates"
# shellcheck disable=SC2086
fuzz_build release-check "$work/release_check_fuzz" "$src/tests/app/services/updates/fuzz/release_check_fuzz.cpp
    $updates/release_check.cpp $src/app/shell/seams/update_action_reader.cpp $src/app/shell/settings/platform_wording.cpp
    $src/app/shell/common/json_text.cpp $src/app/shell/common/number_text.cpp
    $src/app/shell/settings/safe_links.cpp $src/app/shell/settings/service_links.cpp" $libs

# The first byte chooses the installed build (its value halved) and whether the package is the
# one the answers name (odd: "%" is build 18 of com.quillmark.desktop).
printf '%%{"build":18,"enabled":true,"package":"com.quillmark.desktop","platform":"windows","warn":{"rule":"old","message":"নতুন সংস্করণ এসেছে","url":"https://example.com/download","card":{"action":"warn","title":" হালনাগাদ ","message":"m","whats_new":"w","button":"b","url":"https://example.com/u","block_at":1767225600.9}}}' >"$work/seeds/warning.json"
printf '%%{"build":18.0,"enabled":false,"package":"com.quillmark.desktop","message":"এই সংস্করণ বন্ধ","card":{"title":"বন্ধ","block_at":1e300}}' >"$work/seeds/disabled.json"
printf '%%{"build":18.0,"enabled":false,"package":"com.quillmark.desktop","message":"x","card":{"title":"t","block_at":1e-300}}' >"$work/seeds/block_at_below_a_second.json"
printf '%%{"build":18,"enabled":false,"package":"other","message":null}' >"$work/seeds/other_package.json"
printf '%%{"error":{"code":"APP_RELEASE_DISABLED","package":"com.quillmark.desktop","platform":"windows","message":7}}' >"$work/seeds/refusal.json"
fuzz_json_rewrites "$work/seeds" "$work/outside" 1

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run release-check "$work/release_check_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" \
    "$work/seeds" "$work/outside"
