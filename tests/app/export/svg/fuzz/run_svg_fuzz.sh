#!/bin/sh
# Builds the fuzzer of the SVG reader with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the reader's sources and runs it for a fixed time over
# small pictures written by the seed maker.
# Usage: run_svg_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Gui Qt6Core) -lgmpxx -lgmp"
# shellcheck disable=SC2086
find_fuzz_cxx svg "$work" $libs
mkdir -p "$work/corpus"

svg="$src/app/export/svg"
common="$src/app/shell/common"
drawing="$src/app/export/drawing"
# shellcheck disable=SC2086
fuzz_build svg "$work/svg_fuzz" "$src/tests/app/export/svg/fuzz/svg_fuzz.cpp $svg/svg_document.cpp
    $svg/svg_images.cpp $svg/svg_style.cpp $svg/svg_text.cpp $svg/svg_tree.cpp $svg/svg_values.cpp
    $drawing/pd_vector_canvas.cpp $drawing/pd_hex_colour.cpp $common/pd_json.cpp
    $src/app/shell/images/pd_data_url.cpp $common/json_text.cpp $common/json_reader.cpp $common/text_forms.cpp $common/number_text.cpp
    $common/bengali_text.cpp" $libs
fuzz_seeds "$work/seeds" "$seed_maker" svg
fuzz_outside_seeds svg "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run svg "$work/svg_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside"
