#!/usr/bin/env bash
# Builds and runs every test: GCC and Clang with warnings as errors, the
# sanitizer build, then each check under tools/checks/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-test-deps.sh
jobs=$(nproc)
for preset in dev clang sanitize; do
  echo "== build and test: $preset"
  cmake --preset "$preset" -DNOXEL_REQUIRE_TERMINAL_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" </dev/null
done
for check in tools/checks/*.sh; do
  [ -e "$check" ] || continue
  echo "== check: $check"
  bash "$check"
done
echo "== all tests passed"
