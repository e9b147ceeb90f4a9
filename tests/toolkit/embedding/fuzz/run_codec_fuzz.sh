#!/bin/sh
# Builds the codec fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# straight from the codec sources and runs it for a fixed time over the seed corpus.
# Usage: run_codec_fuzz.sh <source folder> <work folder> [seconds]
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped).
set -eu

src=$1
work=$2
seconds=${3:-30}

. "$src/tests/fuzz_common.sh"
find_fuzz_cxx codec "$work"
mkdir -p "$work/corpus"

codec="$src/toolkit/embedding/embedding"
sources="$src/tests/toolkit/embedding/fuzz/codec_fuzz.cpp $codec/encodable_value.cpp $codec/standard_codec.cpp"
binary="$work/codec_fuzz"
# shellcheck disable=SC2086
if fuzz_needs_rebuild "$binary" $sources "$codec/encodable_value.h" "$codec/standard_codec.h"; then
    echo "codec fuzz: building with $cxx"
    # shellcheck disable=SC2086
    "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$src/toolkit/embedding" $sources -o "$binary.tmp"
    mv "$binary.tmp" "$binary"
fi

# New inputs go to the work corpus (first folder); the committed seeds are only read.
echo "codec fuzz: running for $seconds s"
exec "$binary" -max_total_time="$seconds" -error_exitcode=1 -timeout_exitcode=1 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$src/tests/toolkit/embedding/fuzz/corpus/codec"
