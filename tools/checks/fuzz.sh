#!/usr/bin/env bash
# Builds the dialogue fuzzer (Clang 14, libFuzzer, ASan, UBSan), checks that
# its record-file reader refuses broken listings, replays every saved
# regression input, then fuzzes for a bounded time over a copy of the seed
# corpus. Any finding fails the check; the input is kept under
# build/fuzz/findings/ for fuzz/regressions/.
# NOXEL_FUZZ_SECONDS sets the fuzzing time (default 60). Quiet but for
# libFuzzer's closing count of runs, unless something fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"
seconds="${NOXEL_FUZZ_SECONDS:-60}"
work="$(mktemp -d)"
# The fuzzer's own work directories go here, so that a crashed run leaves
# none behind on /dev/shm.
shm="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
export NOXEL_FUZZ_DIR="$shm"
trap 'rm -rf "$work" "$shm"' EXIT
log="$work/log"

quietly() {
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: failed: $*" >&2
    exit 1
  fi
}

quietly cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOXEL_FUZZ=ON -DNOXEL_SANITIZE=ON -DNOXEL_WARNINGS_AS_ERRORS=ON -DNOXEL_BUILD_TESTS=OFF
quietly cmake --build "$build" -j "$(nproc)" --target noxel_dialogue_fuzzer noxel_record_shapes_test
quietly "$build/fuzz/noxel_record_shapes_test"

fuzzer="$build/fuzz/noxel_dialogue_fuzzer"
findings="$build/findings"
mkdir -p "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

shopt -s nullglob
regressions=("$root"/fuzz/regressions/*.txt)
if [ ${#regressions[@]} -gt 0 ]; then
  quietly "$fuzzer" -artifact_prefix="$findings/" "${regressions[@]}"
fi

cp -r "$root/fuzz/corpus" "$work/corpus"
quietly "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$root/fuzz/dialogue.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
  "$work/corpus"
grep -E '^Done [0-9]+ runs in' "$log" || true
