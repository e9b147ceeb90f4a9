#!/bin/sh
# Builds the fuzzer of the tools' document readers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for a fixed time over
# the documents the seed maker writes with the tools' own writers.
# Usage: run_tool_documents_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Gui Qt6Core) -lgmpxx -lgmp -lz"
# shellcheck disable=SC2086
find_fuzz_cxx tool-documents "$work" $libs
mkdir -p "$work/corpus"

app="$src/app"
common="$app/shell/common"
enums="$app/shell/enums"
primer="$app/primer_measure/document"
easy="$app/easy_measure/model"
sketch="$app/tools/hand_sketch/document"
land="$app/tools/land_measurement"
# shellcheck disable=SC2086
fuzz_build tool-documents "$work/tool_documents_fuzz" "$src/tests/app/fuzz/tool_documents_fuzz.cpp
    $common/bengali_text.cpp $common/json_reader.cpp $common/json_text.cpp $common/number_text.cpp
    $common/store_file.cpp
    $common/text_forms.cpp $common/data_url.cpp $common/json_value_text.cpp $enums/calculator_enums.cpp $enums/easy_measure_enums.cpp
    $enums/freeform_enums.cpp $enums/land_measurement_enums.cpp $enums/map_enums.cpp
    $enums/print_desk_enums.cpp $enums/sheet_tool_enums.cpp
    $primer/measure_document.cpp $primer/measure_document_format.cpp $primer/measure_item_queries.cpp
    $primer/measure_label_units.cpp $primer/measure_settings.cpp $app/cad/cad_view_edits.cpp
    $app/survey_points/survey_points.cpp $app/storage/primer_store/measure_project_text.cpp
    $app/cad/cad_packed_record.cpp $app/storage/core/json_bytes.cpp
    $app/cad/cad_drawing_model.cpp $app/cad/cad_object_list.cpp $app/measuring/side_marks.cpp
    $app/services/client/measure_defaults_service.cpp
    $app/shell/seams/service_files.cpp $app/storage/files/qmk_bundle_writer.cpp
    $easy/easy_document.cpp $easy/easy_json_rules.cpp $easy/easy_view.cpp $easy/easy_view_settings.cpp
    $app/export/print_page/model/pd_document.cpp $common/pd_json.cpp
    $app/export/print_page/model/pd_payload.cpp
    $app/tools/tetrawise/solver/tw_work_state.cpp $app/tools/tetrawise/solver/tw_number_text.cpp
    $land/lm_document.cpp $land/lm_area.cpp $land/lm_calculation.cpp $land/lm_exact_shape.cpp
    $land/lm_keys.cpp $land/lm_parts.cpp $app/geometry/measure_geometry.cpp
    $app/geometry/least_squares.cpp
    $app/freeform/measure/shape_solver.cpp
    $sketch/sketch_document.cpp $sketch/sketch_annotations.cpp $sketch/sketch_records.cpp
    $sketch/sketch_values.cpp $app/storage/tool_stores/sketch_document.cpp
    $app/tools/map_scrubber/scr_recipe.cpp
    $app/calculators/khatian/khatian_draft.cpp $app/calculators/khatian/calculator_records.cpp
    $app/memo/memo_records.cpp $app/memo/memo_rich_text.cpp
    $app/tools/sheet_common/sheet_project.cpp $app/tools/sheet_common/sheet_json.cpp
    $app/tools/sheet_common/sheet_source_file.cpp" $libs
fuzz_seeds "$work/seeds" "$seed_maker" tool_documents
fuzz_json_rewrites "$work/seeds" "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run tool-documents "$work/tool_documents_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside"
