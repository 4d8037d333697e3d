#!/usr/bin/env bash
# Builds and runs every test: GCC and Clang with warnings as errors, the
# sanitizer build, the Windows build (cross-built, its tests under Wine),
# then each check under tools/checks/. Each step prints one line, and below
# it the closing summaries of the test runners it ran; a step that fails
# prints its whole output (less ctest's lines for the tests that passed) and
# ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The runners' closing lines: ctest's count and the tests it did not run
# (skipped or disabled), libFuzzer's runs, memcheck's errors.
summary_lines='tests passed, [0-9]+ tests? failed out of [0-9]+|^The following tests did not run:|\((Skipped|Disabled)\)$'
summary_lines+='|^Done [0-9]+ runs in|ERROR SUMMARY:'
# Left out of a failing step's output: ctest's lines for each test started or
# passed, and the build's progress.
passing_lines='^ +Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^\[ *[0-9]+%\] '

step() {  # step LABEL COMMAND...
  local label=$1 started=$SECONDS
  shift
  if "$@" </dev/null >"$log" 2>&1; then
    echo "ok      $label ($((SECONDS - started)) s)"
    grep -E "$summary_lines" "$log" | sed 's/^/        /' || true
  else
    echo "FAILED  $label ($((SECONDS - started)) s)"
    grep -vE "$passing_lines" "$log" || true
    exit 1
  fi
}

build_and_test() {  # build_and_test PRESET
  cmake --preset "$1" -DNOXEL_REQUIRE_TERMINAL_TESTS=ON &&
    cmake --build --preset "$1" -j "$jobs" &&
    ctest --preset "$1" -j "$jobs"
}

windows_build_and_test() {
  cmake --preset windows && cmake --build --preset windows -j "$jobs" && ctest --preset windows -j "$jobs"
}

step "install the test dependencies" bash tools/install-test-deps.sh
step "build and test: dev" build_and_test dev
step "build and test: clang" build_and_test clang
step "build and test: sanitize" build_and_test sanitize
step "build and test: windows" windows_build_and_test
for check in tools/checks/*.sh; do
  step "check: ${check#tools/checks/}" bash "$check"
done
echo "all tests passed"
