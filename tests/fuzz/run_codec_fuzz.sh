#!/bin/sh
# Builds the codec fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# straight from the codec sources and runs it for a fixed time over the seed corpus.
# Usage: run_codec_fuzz.sh <source folder> <work folder> [seconds]
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped).
set -eu

src=$1
work=$2
seconds=${3:-30}

cxx=""
for candidate in ${QM_FUZZ_CXX:-} clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14; do
    if command -v "$candidate" >/dev/null 2>&1; then
        cxx=$candidate
        break
    fi
done
if [ -z "$cxx" ]; then
    echo "codec fuzz: SKIPPED, clang++ not found (libFuzzer needs clang)"
    exit 77
fi

mkdir -p "$work/corpus"
probe_src="$work/probe.cpp"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe_src"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe_src" -o "$work/probe" >"$work/probe.log" 2>&1; then
    echo "codec fuzz: SKIPPED, $cxx cannot link libFuzzer with the sanitizers (see $work/probe.log)"
    exit 77
fi

codec="$src/toolkit/embedding/embedding"
sources="$src/tests/fuzz/codec_fuzz.cpp $codec/encodable_value.cpp $codec/standard_codec.cpp"
binary="$work/codec_fuzz"
rebuild=1
if [ -x "$binary" ]; then
    rebuild=0
    for f in $sources "$codec/encodable_value.h" "$codec/standard_codec.h"; do
        if [ "$f" -nt "$binary" ]; then rebuild=1; fi
    done
fi
if [ "$rebuild" = 1 ]; then
    echo "codec fuzz: building with $cxx"
    # shellcheck disable=SC2086
    "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$src/toolkit/embedding" $sources -o "$binary.tmp"
    mv "$binary.tmp" "$binary"
fi

# New inputs go to the work corpus (first folder); the committed seeds are only read.
echo "codec fuzz: running for $seconds s"
exec "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$src/tests/fuzz/corpus/codec"
