#!/bin/sh
# Builds the fuzzer of the point-file readers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for a fixed time over
# small CSV, TXT and PTS files written by the seed maker.
# Usage: run_point_file_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Gui Qt6Core) -lgmpxx -lgmp"
# shellcheck disable=SC2086
find_fuzz_cxx point-file "$work" $libs
mkdir -p "$work/corpus"

points="$src/app/survey_points"
# shellcheck disable=SC2086
fuzz_build point-file "$work/point_file_fuzz" "$src/tests/app/survey_points/fuzz/point_file_fuzz.cpp
    $points/point_import.cpp $points/point_reread.cpp $points/survey_point_file.cpp
    $points/point_table.cpp $src/app/freeform/survey/survey_import.cpp
    $src/app/shell/common/bengali_text.cpp $src/app/shell/common/geodesy.cpp
    $src/app/shell/common/number_text.cpp $src/app/shell/common/text_forms.cpp
    $src/app/shell/enums/map_enums.cpp
    $src/app/storage/core/json_bytes.cpp" $libs
fuzz_seeds "$work/seeds" "$seed_maker" points
fuzz_outside_seeds points "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run point-file "$work/point_file_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside"
