#!/usr/bin/env bash
# What the hardening flags cost at start-up: builds noxel twice in fresh build
# folders, once as it is built by default (hardened) and once the same but
# with -DNOXEL_HARDENING=OFF, and times `noxel </dev/null` of each in paired,
# alternating runs (bench/pairs.c). Prints the median of the per-pair ratios
# hardened / unhardened and exits 1 if it is above its bound. A third build,
# hardened and linked with -z now, shows what immediate binding would add (no
# bound: binding stays lazy). Not part of the test run; rerun it with
#
#   bash bench/hardening.sh
#
# Needs cmake, a C++ compiler and cc. Set HARDENING_PAIRS (default 5000) to
# change the number of paired runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds="$root/build/bench-hardening"
pairs_count=${HARDENING_PAIRS:-5000}
bound=1.02

# shellcheck source=bench/variant_builds.sh
source "$root/bench/variant_builds.sh"

echo "== build"
build hardened
build unhardened -DNOXEL_HARDENING=OFF
build bindnow -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,now
hardened="$builds/hardened/noxel"
unhardened="$builds/unhardened/noxel"
bindnow="$builds/bindnow/noxel"
cc -O2 -o "$work/pairs" "$root/bench/pairs.c"
echo "noxel: $(${CXX:-c++} --version | head -n 1)"
echo "machine: $(uname -srm), $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"

# The builds must differ in their hardening and in nothing the run shows.
protected() { readelf --dyn-syms -W "$1" | grep -cE '__stack_chk_fail|__[a-z]+_chk\b' >/dev/null; }
protected "$hardened" || { echo "bench: the hardened build has no stack protection or fortified calls" >&2; exit 2; }
! protected "$unhardened" || { echo "bench: the unhardened build is protected all the same" >&2; exit 2; }
readelf -dW "$bindnow" | grep -c 'BIND_NOW' >/dev/null || { echo "bench: the -z now build binds lazily" >&2; exit 2; }
cd "$work"
for noxel in "$hardened" "$unhardened" "$bindnow"; do
  "$noxel" </dev/null >"$(basename "$(dirname "$noxel")").screen" 2>&1 || true
done
cmp -s hardened.screen unhardened.screen && cmp -s hardened.screen bindnow.screen ||
  { echo "bench: the builds show different screens" >&2; exit 2; }

echo
echo "== start-up, noxel </dev/null: hardened against unhardened, $pairs_count pairs"
./pairs "$pairs_count" /dev/null "$hardened" /dev/null "$unhardened" | tee hardening.txt
ratio=$(awk '/^ratio/ { print $4 }' hardening.txt)

echo
echo "== start-up, noxel </dev/null: hardened with -z now against hardened, $pairs_count pairs"
./pairs "$pairs_count" /dev/null "$bindnow" /dev/null "$hardened"

echo
if awk -v x="$ratio" -v b="$bound" 'BEGIN { exit !(x <= b) }'; then
  echo "hardened / unhardened start-up, median of $pairs_count paired ratios: $ratio (at most $bound) PASS"
else
  echo "hardened / unhardened start-up, median of $pairs_count paired ratios: $ratio (at most $bound) FAIL"
  exit 1
fi
