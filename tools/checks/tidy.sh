#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the program's own sources:
# console/ register/ charging/ records/ and main.cpp, not the tests. Any
# finding fails the check.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/tidy"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

if ! cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DNOXEL_BUILD_TESTS=OFF >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
cd "$root"
mapfile -t sources < <(find console register charging records -name '*.cpp' | sort; echo main.cpp)
# One file per process, in parallel; clang-tidy exits non-zero on a finding.
if ! printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet >"$log" 2>&1; then
  grep -v '^[0-9]* warnings\? generated\.$' "$log" || true
  echo "tidy: clang-tidy found something in the sources above" >&2
  exit 1
fi
