#!/bin/sh
# Runs the imaging fuzz targets of a fuzz build (QUILLMARK_FUZZ=ON, clang) side by side for a
# fixed time each, after writing their seed corpora with fuzz_imaging_seeds.
# Usage: run_imaging_fuzz.sh <build folder> [seconds] [target...]
#   targets: image_probe region_image tiff_reader polygon (default: all four)
# New inputs go to <build>/fuzz/corpus/<target>, findings to <build>/fuzz/findings/<target>-*,
# each run's log to <build>/fuzz/<target>.log. Exit 0: no target found anything.
set -eu

build=$1
shift
seconds=180
if [ $# -gt 0 ]; then
    seconds=$1
    shift
fi
targets=${*:-image_probe region_image tiff_reader polygon}

fuzz="$build/fuzz"
for target in $targets; do
    [ -x "$fuzz/${target}_fuzzer" ] || {
        echo "$target: $fuzz/${target}_fuzzer is not built (cmake --build $build --target ${target}_fuzzer)"
        exit 2
    }
done
[ -x "$fuzz/fuzz_imaging_seeds" ] || { echo "fuzz_imaging_seeds is not built"; exit 2; }
"$fuzz/fuzz_imaging_seeds" "$fuzz/seeds"
mkdir -p "$fuzz/findings"

seeds_of() {
    case $1 in
        image_probe) echo probe ;;
        region_image) echo region ;;
        tiff_reader) echo tiff ;;
        polygon) echo polygon ;;
    esac
}

# The probe is fast enough for whole 64 KB EXIF segments; the decoders keep libFuzzer's default.
max_len_of() {
    case $1 in
        image_probe) echo 65536 ;;
        *) echo 0 ;;
    esac
}

pids=""
for target in $targets; do
    mkdir -p "$fuzz/corpus/$target"
    echo "$target: running for $seconds s"
    # -error_exitcode and -timeout_exitcode: libFuzzer's own default (77) would read as skipped.
    "$fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" \
        -rss_limit_mb=2048 -timeout=20 \
        -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 \
        -artifact_prefix="$fuzz/findings/$target-" \
        "$fuzz/corpus/$target" "$fuzz/seeds/$(seeds_of "$target")" >"$fuzz/$target.log" 2>&1 &
    pids="$pids $!:$target"
done

status=0
for entry in $pids; do
    pid=${entry%%:*}
    target=${entry#*:}
    if wait "$pid"; then
        echo "$target: nothing found ($(grep -c '' "$fuzz/$target.log") log lines)"
    else
        echo "$target: FOUND something, see $fuzz/$target.log and $fuzz/findings/"
        status=1
    fi
done
exit $status
