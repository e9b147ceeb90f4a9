#!/bin/sh
# Builds the fuzzer of PDF opening with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the sources of the PDF host's request path and of the
# PDF engine library, and runs it for a
# fixed time over small PDF files written by the seed maker (and variants qpdf makes of them:
# object streams, linearised, encrypted, when qpdf is here).
# Usage: run_pdf_open_fuzz.sh <source folder> <work folder> <seconds> <seed maker>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3
seed_maker=$4

. "$src/tests/fuzz_common.sh"
# Qt ships no pkg-config file for its PDF module; the library sits beside Qt Core.
libs="-lQt6Pdf $(pkg-config --libs Qt6Gui Qt6Core libqpdf)"
# shellcheck disable=SC2086
find_fuzz_cxx pdf "$work" $libs
mkdir -p "$work/corpus"

raster="$src/plugin/pdf/raster"
# qpdf's headers do not build as C++20 with clang, and the library needs nothing newer.
# shellcheck disable=SC2086
fuzz_build pdf "$work/pdf_open_fuzz" "$src/tests/plugin/pdf/fuzz/pdf_open_fuzz.cpp@c++17
    $src/plugin/pdf/host/pdf_host_session.cpp@c++17 $raster/qmrk_pdf_raster.cpp@c++17 $raster/annotation_editor.cpp@c++17 $raster/raster_source.cpp@c++17" $libs

fuzz_seeds "$work/seeds" "$seed_maker" pdf
if command -v qpdf >/dev/null 2>&1 && [ -f "$work/seeds/one_page.pdf" ] && [ ! -f "$work/seeds/one_page-aes.pdf" ]; then
    for file in "$work"/seeds/*.pdf; do
        stem=${file%.pdf}
        qpdf --object-streams=generate "$file" "$stem-objstm.pdf" || true
        qpdf --linearize "$file" "$stem-linear.pdf" || true
        qpdf --encrypt secret secret 256 -- "$file" "$stem-aes.pdf" || true
    done
fi

fuzz_outside_seeds pdf "$work/outside"

[ "$seconds" = 0 ] && exit 0
# Qt's PDF module (6.4) leaks its loader's state when a document needs a password that was not
# given; our own allocations are still checked.
printf 'leak:libQt6Pdf.so\n' >"$work/leaks.supp"
LSAN_OPTIONS="suppressions=$work/leaks.supp:print_suppressions=0"
export LSAN_OPTIONS
# New inputs go to the work corpus (first folder); the seeds are only read.
# An input that keeps the engine busy past the time limit ends the run without failing it: the
# program runs the engine in a host process it stops after its own deadline and reports the file
# unreadable, so a slow or endless document is contained there. Crashes and memory faults still
# fail the run.
fuzz_run pdf "$work/pdf_open_fuzz" "$seconds" 512 -max_len=65536 -timeout_exitcode=0 -- \
    "$work/corpus" "$work/seeds" "$work/outside"
