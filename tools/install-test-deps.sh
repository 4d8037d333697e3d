#!/usr/bin/env bash
# Installs what the tests need beyond a fresh machine: libvterm for the
# terminal emulator the terminal tests read the screen through, libfaketime to
# set the clock of the real program, the tools of the quality checks and the
# benchmark (GNU time among them), for the package check what
# dpkg-buildpackage needs (build-essential, debhelper), fakeroot to install
# the package into a temporary root without being root, groff, lintian and
# hardening-check (devscripts), the Unicode Character Database
# (unicode-data) with python3 for the width table's check, and for the
# Windows build mingw-w64, Wine, GoogleTest's sources and NSIS (whose
# makensis makes the installer; python3 reads its shortcut). lintian and
# devscripts come without their recommended packages, which the check does
# not need.
set -euo pipefail
packages=(libvterm-dev libfaketime faketime hyperfine strace valgrind clang-14 clang-format clang-tidy libclang-rt-14-dev pkg-config libgtest-dev cmake g++ time groff-base dpkg-dev build-essential debhelper fakeroot unicode-data python3 g++-mingw-w64-x86-64-posix wine wine64 googletest nsis)
bare_packages=(lintian devscripts)

missing() {  # prints those of the named packages that are not installed
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_bare < <(missing "${bare_packages[@]}")
if [ $((${#missing_packages[@]} + ${#missing_bare[@]})) -gt 0 ]; then
  echo "installing: ${missing_packages[*]} ${missing_bare[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  [ ${#missing_packages[@]} = 0 ] || apt-get install -y -qq "${missing_packages[@]}"
  [ ${#missing_bare[@]} = 0 ] || apt-get install -y -qq --no-install-recommends "${missing_bare[@]}"
fi
