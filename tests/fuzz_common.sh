# Shared steps of the fuzz runners (sourced, not run): finding a clang that links libFuzzer with
# the sanitizers, and deciding whether a fuzzer binary is older than its sources.
# Runners start libFuzzer with -error_exitcode=1 and -timeout_exitcode=1: its own default for a
# crash is 77, the code CTest reads as a skipped test, which would hide every finding.

# Sets `cxx` to a clang++ that links libFuzzer with AddressSanitizer and UBSan (extra link flags
# after the label), or exits 77 so the test counts as skipped.
# Usage: find_fuzz_cxx <label> <work folder> [link flags...]
find_fuzz_cxx() {
    label=$1
    work_dir=$2
    shift 2
    cxx=""
    for candidate in ${QM_FUZZ_CXX:-} clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14; do
        if command -v "$candidate" >/dev/null 2>&1; then
            cxx=$candidate
            break
        fi
    done
    if [ -z "$cxx" ]; then
        echo "$label fuzz: SKIPPED, clang++ not found (libFuzzer needs clang)"
        exit 77
    fi
    mkdir -p "$work_dir"
    probe_src="$work_dir/probe.cpp"
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe_src"
    if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe_src" -o "$work_dir/probe" "$@" >"$work_dir/probe.log" 2>&1; then
        echo "$label fuzz: SKIPPED, $cxx cannot link libFuzzer with the sanitizers (see $work_dir/probe.log)"
        exit 77
    fi
}

# Succeeds when the binary is missing or older than any of the given files.
# Usage: fuzz_needs_rebuild <binary> <file>...
fuzz_needs_rebuild() {
    target=$1
    shift
    [ -x "$target" ] || return 0
    for f in "$@"; do
        if [ "$f" -nt "$target" ]; then return 0; fi
    done
    return 1
}
