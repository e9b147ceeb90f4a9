#!/bin/sh
# Builds the fuzzer of the service HTML reader with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) straight from the reader's sources and runs it for a fixed time over
# a few small fragments written here.
# Usage: run_html_fragment_fuzz.sh <source folder> <work folder> <seconds>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3

. "$src/tests/fuzz_common.sh"
# The link checks use only the plain https rules; the service-wide settings beside them stay out.
libs="-lgumbo $(pkg-config --libs Qt6Core) -Wl,--gc-sections"
# shellcheck disable=SC2086
find_fuzz_cxx html-fragment "$work" $libs
mkdir -p "$work/corpus" "$work/seeds"

# shellcheck disable=SC2086
fuzz_build html-fragment "$work/html_fragment_fuzz" "$src/tests/app/shell/html/fuzz/html_fragment_fuzz.cpp
    $src/app/shell/html/html_fragment.cpp $src/app/shell/settings/safe_links.cpp" $libs

printf '<p>নোটিশ <b>bold <i>both</i></b><br>line</p>' >"$work/seeds/styled.html"
printf '<a href="https://example.com/x">link</a> <a href="javascript:alert(1)">bad</a>' >"$work/seeds/links.html"
printf '<ul><li>one<li>two</ul><script>x()</script><u>under</u>&amp;&lt;&#x9a6;' >"$work/seeds/lists.html"
printf '<table><tr><td>cell<div><p><b><i><u>deep' >"$work/seeds/unclosed.html"
fuzz_outside_seeds html "$work/outside" "$work/seeds"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run html-fragment "$work/html_fragment_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds" \
    "$work/outside"
