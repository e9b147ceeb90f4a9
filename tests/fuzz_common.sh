# Shared steps of the fuzz runners (sourced, not run): finding a clang that links libFuzzer with
# the sanitizers, building a fuzzer from the reader's own sources, and running it for a bounded
# time under a memory cap.
#
# A runner is called as `run_x_fuzz.sh <source folder> <work folder> <seconds> [its own
# arguments, such as the seed maker]`; 0 seconds builds the fuzzer (and writes its seeds when the
# seed maker is built) without running it, which is what the fuzz preset's targets do.
# Runners start libFuzzer with -error_exitcode=1 and -timeout_exitcode=1: its own default for a
# crash is 77, the code CTest reads as a skipped test, which would hide every finding.

# Sets `cxx` to a clang++ that links libFuzzer with AddressSanitizer and UBSan (extra link flags
# after the label). Without one the test is skipped (exit 77) on a developer's machine, and fails
# in CI (CI=true), where a fuzz target nobody builds would go unseen.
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
        fuzz_cannot_build "$label" "clang++ not found (libFuzzer needs clang)"
    fi
    mkdir -p "$work_dir"
    probe_src="$work_dir/probe.cpp"
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe_src"
    if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe_src" -o "$work_dir/probe" "$@" >"$work_dir/probe.log" 2>&1; then
        fuzz_cannot_build "$label" "$cxx cannot link libFuzzer with the sanitizers (see $work_dir/probe.log)"
    fi
}

# Skips (77) or, in CI, fails (1) the test with the reason.
fuzz_cannot_build() {
    if [ "${CI:-}" = true ]; then
        echo "$1 fuzz: FAILED, $2; CI must build every fuzz target"
        exit 1
    fi
    echo "$1 fuzz: SKIPPED, $2"
    exit 77
}

# Include folders and flags every fuzzer compiles with. They are the same for all, so that an
# object compiled for one fuzzer serves the others (the object folder is shared). Each function
# gets a section of its own and the link drops what the fuzzer cannot reach, so a reader's source
# brings only the code the reader runs, not every dependency of its neighbours in the same file
# (start-stop-gc: the sanitizers' tables of every function would otherwise keep all of them).
fuzz_compile_flags() {
    qt_flags=""
    if command -v pkg-config >/dev/null 2>&1; then
        for dir in $(pkg-config --cflags-only-I Qt6Core Qt6Gui 2>/dev/null); do
            qt_flags="$qt_flags -isystem ${dir#-I}"
        done
    fi
    echo "-fPIC -gline-tables-only -O1 -ffunction-sections -fdata-sections" \
        "-fsanitize=fuzzer-no-link,address,undefined -fsanitize-address-globals-dead-stripping" \
        "-fno-sanitize-recover=undefined -DQT_CORE_LIB -DQT_GUI_LIB -DQT_NO_DEBUG" \
        "-DPOINTERHOLDER_TRANSITION=4" \
        "-I$src/app -I$src -I$src/toolkit/embedding -I$src/toolkit $qt_flags"
}

# True when the object is missing or older than its source or any header it was built from.
fuzz_object_stale() {
    [ -f "$1" ] && [ -f "$1.d" ] || return 0
    for dep in $(sed -e '1s/^[^:]*://' -e 's/\\$//' "$1.d"); do
        if [ "$dep" -nt "$1" ]; then return 0; fi
    done
    return 1
}

# Compiles each source to an object of its own (only those out of date) and links the fuzzer.
# Objects live in $QM_FUZZ_OBJECTS (one folder for all fuzzers of a build, set by CTest) or in
# the work folder; a lock per object keeps two fuzzers built side by side from compiling the same
# source twice.
# Usage: fuzz_build <label> <binary> "<sources>" [link flags...]
fuzz_build() {
    label=$1
    binary=$2
    build_sources=$3
    shift 3
    objects_dir=${QM_FUZZ_OBJECTS:-$(dirname "$binary")/objects}
    mkdir -p "$objects_dir"
    flags=$(fuzz_compile_flags)
    # The compiler cache serves a clean checkout's fuzzers as it serves the rest of the build.
    launcher=$(command -v ccache || true)
    objects=""
    relink=false
    [ -x "$binary" ] || relink=true
    for entry in $build_sources; do
        # "file.cpp@c++17": a source compiled to an older standard (qpdf's headers do not build
        # as C++20 with clang).
        source=${entry%@*}
        standard=c++20
        [ "$source" = "$entry" ] || standard=${entry#*@}
        relative=${source#"$src"/}
        object="$objects_dir/$(printf '%s' "$relative" | sed 's|/|__|g')"
        [ "$standard" = c++20 ] || object="$object.$standard"
        object="$object.o"
        objects="$objects $object"
        exec 9>"$object.lock"
        if command -v flock >/dev/null 2>&1; then flock 9; fi
        if fuzz_object_stale "$object"; then
            echo "$label fuzz: compiling $relative"
            # shellcheck disable=SC2086
            if ! $launcher "$cxx" $flags -std="$standard" -MMD -MF "$object.d.tmp" -c "$source" -o "$object.tmp"; then
                exec 9>&-
                echo "$label fuzz: FAILED to compile $relative"
                exit 1
            fi
            mv "$object.d.tmp" "$object.d"
            mv "$object.tmp" "$object"
        fi
        exec 9>&-
        if [ "$object" -nt "$binary" ]; then relink=true; fi
    done
    if $relink; then
        echo "$label fuzz: linking $(basename "$binary")"
        # shellcheck disable=SC2086
        if ! "$cxx" -fsanitize=fuzzer,address,undefined -Wl,--gc-sections -Wl,-z,start-stop-gc \
            $objects "$@" -o "$binary.tmp"; then
            echo "$label fuzz: FAILED to link $(basename "$binary")"
            exit 1
        fi
        mv "$binary.tmp" "$binary"
    fi
}

# Writes the seeds of one fuzzer with its seed maker (a program built with the tests, which makes
# small real files, most of them with the program's own writers), again whenever the seed maker
# is rebuilt. When only the fuzzer is built (0 seconds) and the seed maker is not, the seeds wait
# for the first run.
# Usage: fuzz_seeds <folder> <seed maker> [arguments before the folder...]
fuzz_seeds() {
    seed_folder=$1
    maker=$2
    shift 2
    if [ ! -x "$maker" ]; then
        if [ "${seconds:-}" = 0 ]; then
            echo "seeds: $maker is not built yet; they are written on the first run"
            return 0
        fi
        echo "seeds: FAILED, the seed maker $maker is not built"
        exit 1
    fi
    if [ ! -d "$seed_folder" ] || [ "$maker" -nt "$seed_folder" ]; then
        rm -rf "$seed_folder"
        mkdir -p "$seed_folder"
        "$maker" "$@" "$seed_folder"
    fi
}

# Runs the fuzzer for the given time over the corpus folders (new inputs go to the first), under
# a memory cap: a run above 2 GiB resident or a single allocation above the malloc limit (MiB) is
# a finding like a crash, and so is an input that takes more than 10 s. Extra libFuzzer flags come
# before the folders.
# Usage: fuzz_run <label> <binary> <seconds> <malloc MiB> [flags...] -- <folder>...
fuzz_run() {
    label=$1
    binary=$2
    seconds=$3
    malloc_mb=$4
    shift 4
    flags=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        flags="$flags $1"
        shift
    done
    [ $# -gt 0 ] && shift
    echo "$label fuzz: running for $seconds s"
    # shellcheck disable=SC2086
    exec "$binary" -max_total_time="$seconds" -error_exitcode=1 -timeout_exitcode=1 \
        -rss_limit_mb=2048 -malloc_limit_mb="$malloc_mb" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$(dirname "$binary")/" $flags "$@"
}
