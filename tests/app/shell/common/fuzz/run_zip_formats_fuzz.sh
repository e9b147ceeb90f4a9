#!/bin/sh
# Builds the fuzzer of the ZIP reader and the formats read through it with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for
# a fixed time over small archives the seed maker writes with the program's own writers, and the
# archives of the Freeform project-file fuzzer, made by another ZIP writer.
# Usage: run_zip_formats_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Gui Qt6Core) -lgmpxx -lgmp -lzip -lpng16 -lz"
# shellcheck disable=SC2086
find_fuzz_cxx zip-formats "$work" $libs
mkdir -p "$work/corpus"

app="$src/app"
# shellcheck disable=SC2086
fuzz_build zip-formats "$work/zip_formats_fuzz" "$src/tests/app/shell/common/fuzz/zip_formats_fuzz.cpp
    $app/shell/common/zip_reader.cpp $app/shell/common/json_reader.cpp $app/shell/common/json_text.cpp
    $app/shell/common/number_text.cpp $app/shell/common/bengali_text.cpp $app/shell/common/data_url.cpp
    $app/shell/common/json_value_text.cpp
    $app/storage/core/json_bytes.cpp $app/storage/files/qmk_bundle_reader.cpp $app/storage/core/project_id.cpp
    $app/storage/files/zip_writer.cpp $app/storage/handoffs/cad_format_sniff.cpp
    $app/easy_measure/document/easy_qme_file.cpp
    $app/maps/georef/georef_kmz_writer.cpp $app/maps/georef/georef_project_zip.cpp $app/maps/render/layer_render.cpp
    $app/tools/sheet_common/sheet_project_zip.cpp $app/tools/sheet_common/sheet_project.cpp
    $app/tools/sheet_common/sheet_source_file.cpp $app/tools/sheet_common/web_project_import.cpp
    $app/tools/sheet_common/sheet_json.cpp $app/tools/sheet_common/resc_affine.cpp
    $app/primer_measure/cadopen/legacy_qme_import.cpp $app/cad/legacy_qme.cpp
    $app/primer_measure/document/measure_document.cpp
    $app/primer_measure/document/measure_document_format.cpp $app/primer_measure/document/measure_settings.cpp
    $app/primer_measure/document/measure_label_units.cpp $app/primer_measure/document/measure_item_queries.cpp
    $app/services/client/measure_defaults_service.cpp $app/shell/images/image_decoding.cpp" $libs

fuzz_seeds "$work/seeds" "$seed_maker" zip_formats
fuzz_outside_seeds zip "$work/outside" "$work/seeds"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run zip-formats "$work/zip_formats_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" "$work/outside" \
    "$src/tests/app/freeform/document/fuzz/project_file_corpus"
