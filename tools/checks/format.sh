#!/usr/bin/env bash
# Fails on any difference from .clang-format in the program's own sources
# (the mains and the Windows release's start program among them), its
# tests and the fuzzer. Lists the files that differ; `clang-format -i` on
# them gives the expected form.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
folders=()
for folder in common console register charging records main windows tests fuzz; do
  [ -d "$folder" ] && folders+=("$folder")
done
mapfile -t files < <({ find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f
  find . -maxdepth 1 -name '*.cpp' -type f -printf '%P\n'; } | sort)
unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'format: differs from .clang-format: %s\n' "${unformatted[@]}" >&2
  exit 1
fi
