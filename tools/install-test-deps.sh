#!/usr/bin/env bash
# Installs what the tests need beyond a fresh machine: libvterm for the
# terminal emulator the terminal tests read the screen through, libfaketime to
# set the clock of the real program, the tools of the quality checks and the
# benchmark (GNU time among them), and groff and dpkg-dev for the package check.
set -euo pipefail
packages=(libvterm-dev libfaketime faketime hyperfine strace valgrind clang-14 clang-format clang-tidy libclang-rt-14-dev pkg-config libgtest-dev cmake g++ time groff-base dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
