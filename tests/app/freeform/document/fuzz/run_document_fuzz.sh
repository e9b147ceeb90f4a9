#!/bin/sh
# Builds the project document fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the sources and runs it for a fixed time over the
# seed corpus.
# Usage: run_document_fuzz.sh <source folder> <work folder> [seconds]
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=${3:-30}

. "$src/tests/fuzz_common.sh"
find_fuzz_cxx document "$work" -lgmpxx -lgmp
mkdir -p "$work/corpus"

doc="$src/app/freeform/document"
common="$src/app/shell/common"
fuzz_build document "$work/document_fuzz" "$src/tests/app/freeform/document/fuzz/document_fuzz.cpp
    $common/json_field_reader.cpp $doc/boundary_records.cpp $doc/annotation_records.cpp $doc/plot_records.cpp
    $doc/map_layer_records.cpp $doc/mouza_records.cpp $doc/id_generator.cpp $doc/project_document.cpp
    $doc/project_decoding.cpp $doc/workspace_settings.cpp $common/json_reader.cpp $common/json_text.cpp
    $common/number_text.cpp $src/app/shell/enums/freeform_enums.cpp" -lgmpxx -lgmp

fuzz_json_rewrites "$src/tests/app/freeform/document/fuzz/corpus" "$work/outside"

[ "$seconds" = 0 ] && exit 0
# Inputs stay small: the shared JSON copy and text writers recurse once per nesting level.
fuzz_run document "$work/document_fuzz" "$seconds" 512 -max_len=16384 -- "$work/corpus" \
    "$src/tests/app/freeform/document/fuzz/corpus" "$work/outside"
