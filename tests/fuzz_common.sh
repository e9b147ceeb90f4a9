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
    # The build's copy of nlohmann/json.hpp without its literals, as the rest of the build
    # compiles (cmake/QuillmarkLeanJson.cmake), when the build made one.
    lean_json=""
    if [ -n "${QM_LEAN_JSON_INCLUDE:-}" ] && [ -f "$QM_LEAN_JSON_INCLUDE/nlohmann/json.hpp" ]; then
        lean_json="-isystem $QM_LEAN_JSON_INCLUDE"
    fi
    qt_flags=""
    if command -v pkg-config >/dev/null 2>&1; then
        for dir in $(pkg-config --cflags-only-I Qt6Core Qt6Gui 2>/dev/null); do
            qt_flags="$qt_flags -isystem ${dir#-I}"
        done
        # The NMEA log's fuzzer reads through Qt Positioning; asked alone, so that a machine
        # without it keeps the other fuzzers' flags.
        for dir in $(pkg-config --cflags-only-I Qt6Positioning 2>/dev/null); do
            case " $qt_flags " in *" -isystem ${dir#-I} "*) ;; *) qt_flags="$qt_flags -isystem ${dir#-I}" ;; esac
        done
    fi
    echo "-fPIC -gline-tables-only -O1 -ffunction-sections -fdata-sections" \
        "-fsanitize=fuzzer-no-link,address,undefined -fsanitize-address-globals-dead-stripping" \
        "-fno-sanitize-recover=undefined -DQT_CORE_LIB -DQT_GUI_LIB -DQT_NO_DEBUG" \
        "-DPOINTERHOLDER_TRANSITION=4" \
        "$lean_json -I$src/app -I$src -I$src/toolkit/embedding -I$src/toolkit $qt_flags"
}

# True when the object is missing or older than its source or any header it was built from.
fuzz_object_stale() {
    [ -f "$1" ] && [ -f "$1.d" ] && [ -f "$1.cwd" ] || return 0
    # The compiler cache writes the dependencies relative to the folder the compile ran in, and
    # the fuzzers' tests each run in a folder of their own while they share the objects: the paths
    # are read from the folder the compile ran in, and one that names no file there makes the
    # object stale rather than passing for an unchanged one.
    object=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    (
        cd "$(cat "$object.cwd")" || exit 0
        for dep in $(sed -e '1s/^[^:]*://' -e 's/\\$//' "$object.d"); do
            [ -e "$dep" ] || exit 0
            if [ "$dep" -nt "$object" ]; then exit 0; fi
        done
        exit 1
    )
}

# Compiles each source to an object of its own (only those out of date) and links the fuzzer.
# Objects live in $QM_FUZZ_OBJECTS (one folder for all fuzzers of a build, set by CTest) or in
# the work folder; a lock per object keeps two fuzzers built side by side from compiling the same
# source twice. Up to $QM_FUZZ_JOBS (2) sources compile at once, as the test takes two of CTest's
# slots: a fuzzer of twenty sources compiled one after the other would be the last test of a cold
# run by minutes.
# Usage: fuzz_build <label> <binary> "<sources>" [link flags...]
fuzz_build() {
    label=$1
    binary=$2
    build_sources=$3
    shift 3
    objects_dir=${QM_FUZZ_OBJECTS:-$(dirname "$binary")/objects}
    mkdir -p "$objects_dir"
    flags=$(fuzz_compile_flags)
    # The compiler cache serves a clean checkout's fuzzers as it serves the rest of the build, in
    # depend mode (it reads the includes from the -MMD output instead of running the
    # preprocessor first, which a miss would pay for nothing).
    launcher=""
    if command -v ccache >/dev/null 2>&1; then launcher="env CCACHE_DEPEND=true $(command -v ccache)"; fi
    jobs_max=${QM_FUZZ_JOBS:-2}
    failed="$objects_dir/.failed.$$"
    rm -f "$failed"
    objects=""
    running=0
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
        fuzz_compile_one "$label" "$source" "$relative" "$standard" "$object" "$failed" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs_max" ]; then
            wait
            running=0
        fi
    done
    wait
    if [ -f "$failed" ]; then
        echo "$label fuzz: FAILED to compile$(tr '\n' ' ' <"$failed" | sed 's/^/ /')"
        rm -f "$failed"
        exit 1
    fi
    relink=false
    [ -x "$binary" ] || relink=true
    for object in $objects; do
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

# One object of fuzz_build, under its lock; a failure is named in the failure file.
# Usage: fuzz_compile_one <label> <source> <relative> <standard> <object> <failure file>
fuzz_compile_one() {
    (
        exec 9>"$5.lock"
        if command -v flock >/dev/null 2>&1; then flock 9; fi
        if fuzz_object_stale "$5"; then
            echo "$1 fuzz: compiling $3"
            # shellcheck disable=SC2086
            if ! $launcher "$cxx" $flags -std="$4" -MMD -MF "$5.d.tmp.$$" -c "$2" -o "$5.tmp.$$"; then
                echo "$3" >>"$6"
                exit 0
            fi
            pwd >"$5.cwd"
            mv "$5.d.tmp.$$" "$5.d"
            mv "$5.tmp.$$" "$5"
        fi
    )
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

# Writes each JSON seed of a folder again the way other programs write JSON: as a PHP service
# answers (every non-ASCII character and "/" escaped, no blanks) and pretty-printed by Python with
# the text kept as it is, so that a fuzzer starts from outside output besides the program's own.
# A seed whose JSON follows a few leading bytes (the fuzzer's own choices) gives the prefix
# length; the rewrites keep those bytes. Without python3 nothing is written.
# Usage: fuzz_json_rewrites <from folder> <to folder> [prefix bytes]
fuzz_json_rewrites() {
    mkdir -p "$2"
    command -v python3 >/dev/null 2>&1 && [ -d "$1" ] || return 0
    python3 - "$1" "$2" "${3:-0}" <<'PYTHON' || echo "seeds: the JSON rewrites failed; going on without them"
import json, os, sys
source, target, prefix = sys.argv[1], sys.argv[2], int(sys.argv[3])
for name in sorted(os.listdir(source)):
    with open(os.path.join(source, name), 'rb') as f:
        raw = f.read()
    head, body = raw[:prefix], raw[prefix:]
    try:
        value = json.loads(body.decode('utf-8'))
    except (ValueError, UnicodeDecodeError):
        continue
    stem = os.path.splitext(name)[0]
    php = json.dumps(value, ensure_ascii=True, separators=(',', ':')).replace('/', '\\/')
    pretty = json.dumps(value, ensure_ascii=False, indent=2)
    with open(os.path.join(target, stem + '-php.json'), 'wb') as f:
        f.write(head + php.encode('ascii'))
    with open(os.path.join(target, stem + '-pretty.json'), 'wb') as f:
        f.write(head + pretty.encode('utf-8'))
PYTHON
}

# Writes small real files of one format with the outside programs that make them, those that are
# here (ezdxf, GDAL, librsvg, Info-ZIP, libxml2's xmllint, libjpeg's cjpeg, libtiff), so
# that a fuzzer starts from files other programs wrote besides the program's own. Once per work
# folder; a program that is missing or fails just writes nothing.
#   dxf, kml, svg, points <folder>      files of that format
#   zip <folder> <from folder>          each ZIP of <from folder> unpacked and packed again by zip
#   html <folder> <from folder>         each HTML file of <from folder> as xmllint writes it
#   pdf <folder>                        a page of shapes and text as cairo writes it
#   images <folder>                     PNG, JPEG, BMP and TIFF files (GeoTIFF with GDAL)
# A points file starts with one byte for the fuzzer's own choices.
# Usage: fuzz_outside_seeds <kind> <folder> [from folder]
fuzz_outside_seeds() {
    kind=$1
    out=$2
    from=${3:-}
    if [ -d "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ]; then return 0; fi
    mkdir -p "$out"
    scratch="$out.scratch"
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # A small mouza plot with Bengali names, as the GIS programs take it.
    printf '%s' '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"দাগ ১২","code":"BND"},"geometry":{"type":"Polygon","coordinates":[[[90.4012,23.7801],[90.4021,23.7801],[90.4021,23.7809],[90.4012,23.7809],[90.4012,23.7801]]]}},{"type":"Feature","properties":{"name":"খুঁটি","code":"BM"},"geometry":{"type":"Point","coordinates":[90.4015,23.7805,10.5]}},{"type":"Feature","properties":{"name":"রাস্তা"},"geometry":{"type":"LineString","coordinates":[[90.401,23.78],[90.403,23.781]]}}]}' >"$scratch/plot.geojson"
    case $kind in
        dxf)
            for python in /usr/bin/python3 python3; do
                command -v "$python" >/dev/null 2>&1 || continue
                "$python" - "$out" <<'PYTHON' >/dev/null 2>&1 && break
import sys, ezdxf
out = sys.argv[1]
for version, name in (("R12", "r12"), ("R2000", "r2000"), ("R2018", "r2018")):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 6
    msp = doc.modelspace()
    msp.add_point((10, 20, 1.5))
    msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "দাগ"})
    msp.add_circle((5, 5), 2.5)
    msp.add_arc((0, 0), 10, 30, 120)
    msp.add_text("মৌজা রামপুর", dxfattribs={"height": 2.5}).set_placement((1, 1))
    if version == "R12":
        msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True)
    else:
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0), (10, 10)], close=True)
    block = doc.blocks.new("PEG")
    block.add_circle((0, 0), 1)
    msp.add_blockref("PEG", (3, 4))
    doc.saveas(f"{out}/{name}.dxf")
    if version == "R2018":
        doc.saveas(f"{out}/{name}-binary.dxf", fmt="bin")
PYTHON
            done
            ;;
        kml)
            if command -v ogr2ogr >/dev/null 2>&1; then
                ogr2ogr -f KML "$out/plot.kml" "$scratch/plot.geojson" >/dev/null 2>&1 || true
                if command -v zip >/dev/null 2>&1 && [ -f "$out/plot.kml" ]; then
                    cp "$out/plot.kml" "$scratch/doc.kml"
                    (cd "$scratch" && zip -q "$out/plot.kmz" doc.kml) || true
                fi
            fi
            ;;
        svg)
            printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80"><defs><linearGradient id="g"><stop offset="0" stop-color="#0a0"/><stop offset="1" stop-color="#00a"/></linearGradient></defs><g transform="translate(10 10) rotate(5)"><rect width="50" height="30" fill="url(#g)" stroke="black" stroke-dasharray="4 2"/><path d="M0 40 Q 30 70 60 40 T 100 40" fill="none" stroke="red"/><text x="5" y="60" font-size="12">দাগ ১২</text><circle cx="90" cy="15" r="8" opacity="0.5"/></g></svg>' >"$scratch/plot.svg"
            if command -v rsvg-convert >/dev/null 2>&1; then
                rsvg-convert -f svg -o "$out/plot-cairo.svg" "$scratch/plot.svg" >/dev/null 2>&1 || true
            fi
            if command -v xmllint >/dev/null 2>&1; then
                xmllint --format "$scratch/plot.svg" >"$out/plot-xmllint.svg" 2>/dev/null || true
            fi
            ;;
        pdf)
            printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120"><rect x="10" y="10" width="80" height="50" fill="#3a6" stroke="black"/><text x="20" y="90" font-size="14">Plot 12</text><path d="M100 100 C 120 20, 180 20, 190 100" fill="none" stroke="blue" stroke-width="3"/></svg>' >"$scratch/page.svg"
            if command -v rsvg-convert >/dev/null 2>&1; then
                rsvg-convert -f pdf -o "$out/cairo-page.pdf" "$scratch/page.svg" >/dev/null 2>&1 ||
                    rm -f "$out/cairo-page.pdf"
            fi
            ;;
        points)
            if command -v ogr2ogr >/dev/null 2>&1; then
                ogr2ogr -f CSV "$scratch/points.csv" "$scratch/plot.geojson" -lco GEOMETRY=AS_XYZ \
                    -where "code = 'BM'" >/dev/null 2>&1 &&
                    { printf '\000'; cat "$scratch/points.csv"; } >"$out/ogr-points.csv" || true
                ogr2ogr -f CSV "$scratch/wkt.csv" "$scratch/plot.geojson" -lco GEOMETRY=AS_WKT \
                    >/dev/null 2>&1 && { printf '\001'; cat "$scratch/wkt.csv"; } >"$out/ogr-wkt.csv" || true
            fi
            if command -v python3 >/dev/null 2>&1; then
                python3 - "$out" <<'PYTHON' >/dev/null 2>&1 || true
import csv, io, sys
rows = [["Point", "Northing", "Easting", "Elevation", "Code"],
        [1, 2534120.25, 512880.4, 10.5, "সীমানা"], [2, 2534130.75, 512890.1, 11.25, "খুঁটি"],
        [3, 2534141.5, 512870.9, 9.75, "BM"]]
for name, delimiter, encoding in (("excel.csv", ",", "utf-8-sig"), ("unicode.txt", "\t", "utf-16"),
                                  ("unicode-be.csv", ",", "utf-16-be")):
    text = io.StringIO()
    csv.writer(text, delimiter=delimiter).writerows(rows)
    data = text.getvalue().encode(encoding)
    if encoding == "utf-16-be":
        data = b"\xfe\xff" + data
    with open(f"{sys.argv[1]}/{name}", "wb") as f:
        f.write(b"\x08" + data)
PYTHON
            fi
            ;;
        zip)
            if command -v zip >/dev/null 2>&1 && command -v unzip >/dev/null 2>&1; then
                for archive in "$from"/*; do
                    [ -f "$archive" ] || continue
                    name=$(basename "$archive")
                    rm -rf "$scratch/tree"
                    mkdir -p "$scratch/tree"
                    unzip -q "$archive" -d "$scratch/tree" >/dev/null 2>&1 || continue
                    (cd "$scratch/tree" && zip -q -r -X "$out/infozip-$name" .) >/dev/null 2>&1 || true
                done
            fi
            ;;
        html)
            if command -v xmllint >/dev/null 2>&1; then
                for page in "$from"/*; do
                    [ -f "$page" ] || continue
                    xmllint --html --format "$page" >"$out/xmllint-$(basename "$page")" 2>/dev/null ||
                        rm -f "$out/xmllint-$(basename "$page")"
                done
            fi
            ;;
        images)
            # A 48 by 32 colour ramp as a binary PPM, turned into each format by libjpeg's cjpeg,
            # GDAL and libtiff's tiffcp.
            LC_ALL=C awk 'BEGIN { printf "P6\n48 32\n255\n";
                for (y = 0; y < 32; y++) for (x = 0; x < 48; x++)
                    printf "%c%c%c", 1 + int(x * 254 / 47), 1 + int(y * 254 / 31), 1 + (x + y) % 2 * 254 }' \
                >"$scratch/ramp.ppm"
            if command -v cjpeg >/dev/null 2>&1; then
                cjpeg -quality 80 "$scratch/ramp.ppm" >"$out/ramp.jpg" 2>/dev/null || rm -f "$out/ramp.jpg"
                cjpeg -progressive -grayscale "$scratch/ramp.ppm" >"$out/ramp-progressive.jpg" \
                    2>/dev/null || rm -f "$out/ramp-progressive.jpg"
            fi
            if command -v gdal_translate >/dev/null 2>&1; then
                for format in PNG:png BMP:bmp GTiff:tif; do
                    gdal_translate -q -of "${format%%:*}" "$scratch/ramp.ppm" "$out/ramp.${format#*:}" \
                        >/dev/null 2>&1 || true
                done
                gdal_translate -q -of GTiff -a_srs EPSG:4326 -a_ullr 90.40 23.79 90.41 23.78 \
                    -co COMPRESS=DEFLATE "$scratch/ramp.ppm" "$out/ramp-geo.tif" >/dev/null 2>&1 || true
                rm -f "$out"/*.aux.xml
            fi
            if command -v tiffcp >/dev/null 2>&1 && [ -f "$out/ramp.tif" ]; then
                tiffcp -c lzw -t -w 16 -l 16 "$out/ramp.tif" "$out/ramp-tiled-lzw.tif" >/dev/null 2>&1 || true
            fi
            ;;
    esac
    rm -rf "$scratch"
    return 0
}
