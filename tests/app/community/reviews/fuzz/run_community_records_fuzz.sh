#!/bin/sh
# Builds the fuzzer of the community service's review records with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) straight from the readers' sources and runs it for
# a fixed time over a few small answers written here and the same answers as a PHP service and
# Python write them.
# Usage: run_community_records_fuzz.sh <source folder> <work folder> <seconds>
# Exit 0: no crash. Exit 77: no suitable clang here (the test is skipped; in CI it fails).
set -eu

src=$1
work=$2
seconds=$3

. "$src/tests/fuzz_common.sh"
libs="$(pkg-config --libs Qt6Core)"
# shellcheck disable=SC2086
find_fuzz_cxx community-records "$work" $libs
mkdir -p "$work/corpus" "$work/seeds" "$work/outside"

# shellcheck disable=SC2086
fuzz_build community-records "$work/community_records_fuzz" "$src/tests/app/community/reviews/fuzz/community_records_fuzz.cpp
    $src/app/community/reviews/community_records.cpp $src/app/services/client/rest_clients.cpp
    $src/app/services/client/http_client.cpp $src/app/shell/common/text_forms.cpp
    $src/app/shell/common/json_text.cpp" $libs

printf '{"reviews":[{"id":7,"name":"রহিম","avatar_url":null,"rating":"4","comment":"ভালো সেবা","created_at":"2026-03-01 10:20:30","helpful_count":3.6,"helpful_marked":"yes","status":"verified","is_mine":1,"whatsapp":"+880 1712-345678","show_whatsapp":true,"whatsapp_number":"০১৭১২৩৪৫৬৭৮"}],"total":"12","pages":2,"average":4.5,"count":11,"distribution":{"1":0,"2":1,"3":"2","4":4,"5":5}}' >"$work/seeds/page.json"
printf '{"review":{"id":9,"rating":9,"created_at":1767225600},"can_review":"false","reason":"একবারই মতামত দেওয়া যায়","whatsapp_default":"008801812345678"}' >"$work/seeds/permission.json"
printf '{"helpful_count":"1e400","already":"1"}' >"$work/seeds/helpful.json"
printf '{"code":"rest_forbidden","message":"Sorry","data":{"status":403,"field":"comment"}}' >"$work/seeds/refusal.json"
fuzz_json_rewrites "$work/seeds" "$work/outside"

[ "$seconds" = 0 ] && exit 0
# New inputs go to the work corpus (first folder); the seeds are only read.
fuzz_run community-records "$work/community_records_fuzz" "$seconds" 512 -max_len=65536 -- \
    "$work/corpus" "$work/seeds" "$work/outside"
