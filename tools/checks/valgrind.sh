#!/usr/bin/env bash
# Runs a whole scripted session of the plain noxel build (no sanitizers)
# through a pipe under valgrind memcheck, and fails on any memory error and
# on definite, indirect or possible leaks. What the statically linked C++
# runtime keeps for itself shows as "still reachable", which is no leak.
# Prints memcheck's error summary; the whole log only on a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/valgrind"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/log"

if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOXEL_BUILD_TESTS=OFF &&
  cmake --build "$build" -j "$(nproc)" --target noxel; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

# Welcome key, Input with three entries, Add, Output, both searches (found
# and not found), Modify, Calculate, Exit. A key press is one whole line.
session=(
  "" 1 3 Alfa Bravo Charlie
  1 4 Delta
  2 ""
  3 2 "" 9 "" 0
  4 Bravo "" 1 Nobody "" 2
  5 2 1 Echo ""
  6 1 2.50 20 ""
  7
)
cd "$work"
status=0
printf '%s\n' "${session[@]}" |
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 \
    --log-file="$work/memcheck" "$build/noxel" >"$work/transcript" 2>"$log" || status=$?
if [ "$status" -ne 0 ] || ! grep -q 'ERROR SUMMARY: 0 errors' "$work/memcheck" ||
  [ ! -s data1.txt ] || [ ! -s data2.txt ]; then
  cat "$work/memcheck" "$log"
  tail -n 20 "$work/transcript"
  echo "valgrind: the session failed (status $status) or memcheck found errors" >&2
  exit 1
fi
grep -m 1 'ERROR SUMMARY' "$work/memcheck"
