#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the program's own sources:
# console/ register/ charging/ records/, main/posix/main.cpp and the Windows
# mains (main/windows/main.cpp, windows/start_in_documents.cpp), not the
# tests, each with the flags of the build that compiles it: Linux, or Windows
# (mingw-w64, whose C++ headers clang is pointed at). Any finding fails the
# check.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/tidy"
windows_build="$root/build/tidy-windows"
mingw_cxx=/usr/lib/gcc/x86_64-w64-mingw32/12-posix/include/c++
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

if ! cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DNOXEL_BUILD_TESTS=OFF >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
if ! cmake -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DNOXEL_BUILD_TESTS=OFF >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
cd "$root"
# The sources each build compiles, as its compile database names them.
built_by() {
  find console register charging records -name '*.cpp' | sort |
    while read -r f; do grep -q "\"file\": \"$root/$f\"" "$1/compile_commands.json" && echo "$f"; done
}
mapfile -t sources < <(built_by "$build"; echo main/posix/main.cpp)
mapfile -t windows_sources < <(comm -13 <(printf '%s\n' "${sources[@]}" | sort) <(built_by "$windows_build"); echo main/windows/main.cpp
  echo windows/start_in_documents.cpp)
# One file per process, in parallel; clang-tidy exits non-zero on a finding.
if ! { printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet &&
  printf '%s\0' "${windows_sources[@]}" | xargs -0 -P "$(nproc)" -n 1 clang-tidy -p "$windows_build" --quiet \
    --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-isystem"$mingw_cxx" \
    --extra-arg=-isystem"$mingw_cxx/x86_64-w64-mingw32"; } >"$log" 2>&1; then
  grep -v '^[0-9]* warnings\? generated\.$' "$log" || true
  echo "tidy: clang-tidy found something in the sources above" >&2
  exit 1
fi
