#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#   scripts/fuzz.sh [seconds per target, default 60]
# A crash stops the run; its input is kept under build-fuzz/artifacts/. Copy it into
# tests/data/fuzz/<target>/ so the suite replays it from then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DBRINDLEMARK_TESTS=OFF -DBRINDLEMARK_BENCH=OFF -DBRINDLEMARK_FUZZ=ON
cmake --build "$build" --parallel "$(nproc)" --target fuzz_xls_reader fuzz_settings_store \
    fuzz_ini_reader fuzz_vcard_reader fuzz_csv_reader fuzz_snapshot_reader fuzz_xlsx_reader \
    fuzz_ods_reader

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in xls_reader settings_store ini_reader vcard_reader csv_reader snapshot_reader \
    xlsx_reader ods_reader; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"
    seeds=()
    [ -d "$root/fuzz/seeds/$target" ] && seeds+=("$root/fuzz/seeds/$target")
    [ -d "$root/tests/data/fuzz/$target" ] && seeds+=("$root/tests/data/fuzz/$target")
    echo "fuzzing $target for ${seconds}s"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=262144 -print_final_stats=1 -artifact_prefix="$artifacts" \
        "$corpus" "${seeds[@]}"
done
