#!/bin/sh
# Builds the fuzzer of the NMEA log path (the line gate and Qt's NMEA reader in replay mode) with
# clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) straight from the gate's source
# and runs it for a fixed time over the test log and a few small logs written here.
# Usage: run_nmea_log_fuzz.sh <source folder> <work folder> <seconds>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Positioning Qt6Core)"
# shellcheck disable=SC2086
find_fuzz_cxx nmea-log "$work" $libs
mkdir -p "$work/corpus" "$work/seeds"

# shellcheck disable=SC2086
fuzz_build nmea-log "$work/nmea_log_fuzz" "$src/tests/runner/location/fuzz/nmea_log_fuzz.cpp
    $src/runner/location/nmea_line_gate.cpp $src/runner/location/nmea_source.cpp" $libs

cp "$src/tests/runner/location/fixtures/dhaka_receiver.nmea" "$work/seeds/receiver.nmea"
# A fix without a date, a sentence with a bad checksum, GSA and VTG beside the position, and a
# fix that jumps back in time.
printf '$GPGGA,101500.00,2342.1000,N,09024.2000,E,4,14,0.6,8.0,M,-46.0,M,1.0,0001*4A\r\n' \
    >"$work/seeds/no_date.nmea"
printf '$GPRMC,101500,A,2342.1,N,09024.2,E,0.1,90.0,010126,,*00\r\n$GPGSA,A,3,01,02,03,,,,,,,,,,1.8,0.9,1.5*33\r\n$GPVTG,90.0,T,,M,0.1,N,0.2,K,A*2F\r\n' \
    >"$work/seeds/mixed.nmea"
printf '$GNRMC,235959.00,A,2342.1000,N,09024.2000,E,0.0,0.0,311226,,,A*6A\r\n$GNRMC,000000.00,A,2342.1000,N,09024.2000,E,0.0,0.0,311226,,,A*65\r\n' \
    >"$work/seeds/back_in_time.nmea"

printf '$GNRMC,043000.00,A,2344.0560,N,09023.6400,E,0.0,0.0,311226,,,D*7E\r\n$GNGST,043000.00,0.5,0.02,0.01,45.0,0.012,0.009,0.030*7A\r\n$GNGGA,043000.00,2344.0560,N,09023.6400,E,4,18,0.6,12.5,M,-46.0,M,1.0,0001*51\r\n' \
    >"$work/seeds/rtk_gst.nmea"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run nmea-log "$work/nmea_log_fuzz" "$seconds" 512 -max_len=65536 -- "$work/corpus" "$work/seeds"
