#!/bin/sh
# Builds the project document fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the sources and runs it for a fixed time over the
# seed corpus.
# Usage: run_document_fuzz.sh <source folder> <work folder> [seconds]
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped).
set -eu

src=$1
work=$2
seconds=${3:-30}

. "$src/tests/fuzz_common.sh"
find_fuzz_cxx document "$work"
mkdir -p "$work/corpus"

doc="$src/app/freeform/document"
common="$src/app/shell/common"
sources="$src/tests/app/freeform/document/fuzz/document_fuzz.cpp $doc/json_field_reader.cpp $doc/boundary_records.cpp
$doc/annotation_records.cpp $doc/plot_records.cpp $doc/map_layer_records.cpp $doc/mouza_records.cpp
$doc/id_generator.cpp $doc/project_document.cpp
$doc/project_decoding.cpp $doc/workspace_settings.cpp $common/json_reader.cpp $common/json_text.cpp $common/number_text.cpp
$src/app/shell/enums/freeform_enums.cpp"
binary="$work/document_fuzz"
# shellcheck disable=SC2086
if fuzz_needs_rebuild "$binary" $sources "$doc"/*.h "$common/json_reader.h" "$common/json_text.h" "$common/number_text.h"; then
    echo "document fuzz: building with $cxx"
    # shellcheck disable=SC2086
    "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$src/app" $sources -lgmpxx -lgmp -o "$binary.tmp"
    mv "$binary.tmp" "$binary"
fi

# Inputs stay small: the shared JSON copy and text writers recurse once per nesting level.
echo "document fuzz: running for $seconds s"
exec "$binary" -max_total_time="$seconds" -error_exitcode=1 -timeout_exitcode=1 -max_len=16384 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$src/tests/app/freeform/document/fuzz/corpus"
