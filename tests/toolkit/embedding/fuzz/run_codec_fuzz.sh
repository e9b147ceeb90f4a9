#!/bin/sh
# Builds the codec fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# straight from the codec sources and runs it for a fixed time over the seed corpus.
# Usage: run_codec_fuzz.sh <source folder> <work folder> [seconds]
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=${3:-30}

. "$src/tests/fuzz_common.sh"
find_fuzz_cxx codec "$work"
mkdir -p "$work/corpus"

codec="$src/toolkit/embedding/embedding"
fuzz_build codec "$work/codec_fuzz" "$src/tests/toolkit/embedding/fuzz/codec_fuzz.cpp $codec/encodable_value.cpp
    $codec/standard_codec.cpp"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the committed seeds are only read.
fuzz_run codec "$work/codec_fuzz" "$seconds" 512 -- "$work/corpus" "$src/tests/toolkit/embedding/fuzz/corpus/codec"
