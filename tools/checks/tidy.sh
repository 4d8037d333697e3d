#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the program's own sources,
# every one the builds compile (common/ console/ register/ charging/
# records/, the mains and the Windows release's start program), not the
# tests, each with the flags of the build that compiles it: Linux, or
# Windows (mingw-w64, whose C++ headers clang is pointed at). Any finding
# fails the check.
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
# The sources a build compiles, as its compile database names them, relative
# to the source tree.
built_by() {
  grep -o "\"file\": \"$root/[^\"]*\.cpp\"" "$1/compile_commands.json" |
    sed "s|^\"file\": \"$root/||; s|\"\$||" | grep -v '^build/' | sort -u
}
mapfile -t sources < <(built_by "$build")
mapfile -t windows_sources < <(comm -13 <(printf '%s\n' "${sources[@]}") <(built_by "$windows_build"))

# One file per process, in parallel; clang-tidy exits non-zero on a finding.
# $1 the build, then the sources; the Windows build's extra flags follow a
# "--" when given.
tidy() {
  local database="$1" extra=()
  shift
  local files=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    files+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift && extra=("$@")
  if [ ${#files[@]} -gt 0 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 clang-tidy -p "$database" --quiet \
      "${extra[@]}" || return 1
  fi
}
if ! { tidy "$build" "${sources[@]}" &&
  tidy "$windows_build" "${windows_sources[@]}" -- --extra-arg=--target=x86_64-w64-mingw32 \
    --extra-arg=-isystem"$mingw_cxx" --extra-arg=-isystem"$mingw_cxx/x86_64-w64-mingw32"; } >"$log" 2>&1; then
  grep -v '^[0-9]* warnings\? generated\.$' "$log" || true
  echo "tidy: clang-tidy found something in the sources above" >&2
  exit 1
fi
