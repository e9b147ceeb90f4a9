#!/bin/sh
# Builds the fuzzer of the KML and KMZ reader with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the reader's sources and runs it for a fixed time over
# small KML and KMZ files written by the seed maker.
# Usage: run_kml_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Gui Qt6Core) -lgmpxx -lgmp -lzip -lpng16 -lz"
# shellcheck disable=SC2086
find_fuzz_cxx kml "$work" $libs
mkdir -p "$work/corpus"

app="$src/app"
# shellcheck disable=SC2086
fuzz_build kml "$work/kml_fuzz" "$src/tests/app/easy_measure/document/fuzz/kml_fuzz.cpp
    $app/easy_measure/document/easy_geo_kmz.cpp $app/maps/model/kml_geometry.cpp
    $app/maps/georef/georef_kmz_writer.cpp $app/maps/render/layer_render.cpp
    $app/shell/common/zip_reader.cpp $app/storage/files/zip_writer.cpp $app/shell/common/text_forms.cpp
    $app/shell/common/number_text.cpp $app/shell/common/json_text.cpp" $libs
fuzz_seeds "$work/seeds" "$seed_maker" kml
fuzz_outside_seeds kml "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run kml "$work/kml_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside"
