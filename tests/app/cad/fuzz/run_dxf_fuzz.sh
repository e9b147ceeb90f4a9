#!/bin/sh
# Builds the fuzzer of the DXF reader (ASCII and binary) with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) straight from the reader's sources and runs it for
# a fixed time over the DXF fixtures of the CAD tests and small drawings written by the seed maker.
# Usage: run_dxf_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Gui Qt6Core) -lgmpxx -lgmp"
# shellcheck disable=SC2086
find_fuzz_cxx dxf "$work" $libs
mkdir -p "$work/corpus"

cad="$src/app/cad"
common="$src/app/shell/common"
# shellcheck disable=SC2086
fuzz_build dxf "$work/dxf_fuzz" "$src/tests/app/cad/fuzz/dxf_fuzz.cpp $cad/dxf_reader.cpp $cad/dxf_tokens.cpp
    $cad/dxf_entities.cpp $cad/dxf_tables.cpp $cad/dxf_plots_lines.cpp $cad/cad_object_list.cpp
    $cad/cad_packed_record.cpp
    $cad/cad_drawing_model.cpp $cad/cad_view_edits.cpp
    $common/number_text.cpp $common/json_text.cpp" $libs
fuzz_seeds "$work/seeds" "$seed_maker" dxf
fuzz_outside_seeds dxf "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds and fixtures are only read.
fuzz_run dxf "$work/dxf_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside" "$src/tests/app/cad/fixtures"
