#!/bin/sh
# Builds the fuzzer of the QMK bundle reader and the older projects' converter with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the reader's sources and runs it for a fixed time,
# seeded with small bundles written by the seed maker.
# Usage: run_bundle_fuzz.sh <source folder> <work folder> [seconds]
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=${3:-20}

. "$src/tests/fuzz_common.sh"
find_fuzz_cxx bundle "$work" -lz
mkdir -p "$work/corpus" "$work/seeds"

storage="$src/app/storage/files"
fuzz_build bundle "$work/bundle_fuzz" "$src/tests/app/storage/files/bundle_fuzz.cpp $storage/qmk_bundle_reader.cpp
    $src/app/shell/common/zip_reader.cpp $src/app/storage/core/json_bytes.cpp $src/app/cad/legacy_qme.cpp $src/app/storage/core/project_id.cpp" -lz

# Seeds: a sound bundle, one with sources, and damaged variants, made with the zip tool when it
# is here (the fuzzer also starts from nothing).
if command -v zip >/dev/null 2>&1 && [ ! -f "$work/seeds/sound.qmk" ]; then
    tree="$work/seed-tree"
    rm -rf "$tree"
    mkdir -p "$tree/sources"
    printf '{"version":"qmk-measure-v1","plots":[]}' >"$tree/document.json"
    printf '{"format":"quillmark-project","schemaVersion":1,"projectId":"p","toolSlug":"measure-primer","projectName":"x","savedAt":"2026-01-01T00:00:00Z","documentPath":"document.json","sourcePaths":["sources/a"]}' >"$tree/manifest.json"
    printf 'source bytes' >"$tree/sources/a"
    (cd "$tree" && zip -q -r "$work/seeds/sound.qmk" sources/a document.json manifest.json)
    (cd "$tree" && zip -q -0 "$work/seeds/stored.qmk" document.json manifest.json)
    printf '{"version":"qme-v2","plots":[],"serverId":3}' >"$tree/old.qme"
    cp "$tree/old.qme" "$work/seeds/old.qme"
    (cd "$tree" && zip -q "$work/seeds/old.zip" old.qme)
fi

[ "$seconds" = 0 ] && exit 0
# The ZIP files the project-file tests keep are real archives too.
fuzz_run bundle "$work/bundle_fuzz" "$seconds" 1024 -- "$work/corpus" "$work/seeds" \
    "$src/tests/app/freeform/document/fuzz/project_file_corpus"
