#!/bin/sh
# Builds one of the imaging fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the plug-in's sources and runs it for a fixed time
# over the seeds that the seed maker (fuzz_imaging_seeds, built with the tests) writes.
# Usage: run_imaging_fuzz.sh <source folder> <work folder> <seconds> <target> <seed maker>
#   targets: image_probe region_image tiff_reader polygon
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
target=$4
seed_maker=$5

imaging="$src/plugin/imaging"
codec="$src/toolkit/embedding/embedding"
fuzz="$src/tests/plugin/imaging/fuzz"
# The probe is fast enough for whole 64 KB EXIF segments; the decoders keep libFuzzer's default.
max_len=0
malloc_mb=1024
case $target in
    image_probe)
        seeds=probe
        max_len=65536
        sources="$fuzz/image_probe_fuzz.cpp $imaging/image_probe.cpp"
        libs="-lz"
        ;;
    region_image)
        seeds=region
        sources="$fuzz/region_image_fuzz.cpp $imaging/region_image.cpp $imaging/wic_image.cpp
            $imaging/webp_image.cpp $imaging/jpeg_readers.cpp $imaging/png_readers.cpp
            $imaging/level_cache.cpp $imaging/rgba_image.cpp $imaging/wic_pixel_formats.cpp
            $imaging/image_limits.cpp $imaging/image_ops.cpp $imaging/image_bytes.cpp"
        libs="-ljpeg -lpng16 -lwebp -lz -lpthread"
        # The decoders refuse declared sizes beyond the shared limits themselves, so large images
        # run under the memory cap like any other (a positive value skips those above it).
        QM_FUZZ_IMAGE_MAX_PIXELS=${QM_FUZZ_IMAGE_MAX_PIXELS:-0}
        export QM_FUZZ_IMAGE_MAX_PIXELS
        ;;
    tiff_reader)
        seeds=tiff
        sources="$fuzz/tiff_reader_fuzz.cpp $imaging/tiff_io.cpp $imaging/image_limits.cpp
            $src/plugin/files/file_paths.cpp
            $src/plugin/core/channel_arguments.cpp $codec/encodable_value.cpp"
        libs="-ltiff $(pkg-config --libs Qt6Core)"
        ;;
    polygon)
        seeds=polygon
        sources="$fuzz/polygon_fuzz.cpp $imaging/polygon_inspection_logic.cpp
            $src/plugin/core/channel_arguments.cpp $codec/encodable_value.cpp $codec/standard_codec.cpp"
        libs="-lgeos_c"
        ;;
    *)
        echo "unknown imaging fuzz target $target"
        exit 2
        ;;
esac

. "$src/tests/fuzz_common.sh"
# shellcheck disable=SC2086
find_fuzz_cxx "$target" "$work" $libs
mkdir -p "$work/corpus"
# shellcheck disable=SC2086
fuzz_build "$target" "$work/${target}_fuzz" "$sources" $libs

fuzz_seeds "$work/seeds" "$seed_maker"

# Beside the seeds, files other programs wrote: images by libjpeg, GDAL and libtiff (the region
# and TIFF targets read a parameter trailer after the file), and for the polygon check the codec's
# committed messages, behind the byte that has them decoded.
fuzz_outside_seeds images "$work/outside-files"
rm -rf "$work/outside"
mkdir -p "$work/outside"
trailer="$work/outside-trailer"
printf '\021\034\047\062\075\110\123\136\151\164\177\212\225\240\253\266\301\314\327\342\355\370\003\016' >"$trailer"
case $seeds in
    probe) cp "$work/outside-files"/* "$work/outside/" 2>/dev/null || true ;;
    region | tiff)
        for file in "$work/outside-files"/*; do
            [ -f "$file" ] || continue
            [ "$seeds" = region ] || [ "${file%.tif}" != "$file" ] || continue
            cat "$file" "$trailer" >"$work/outside/$(basename "$file")"
        done
        ;;
    polygon)
        for file in "$src/tests/toolkit/embedding/fuzz/corpus/codec"/*; do
            { printf '\000'; cat "$file"; } >"$work/outside/$(basename "$file")"
        done
        ;;
esac

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run "$target" "$work/${target}_fuzz" "$seconds" "$malloc_mb" -max_len="$max_len" -- "$work/corpus" \
    "$work/seeds/$seeds" "$work/outside"
