#!/usr/bin/env bash
# What the C++ runtime's linking costs at start-up: builds noxel twice in
# fresh build folders, as it is built by default (libstdc++ and libgcc linked
# in) and as the Debian package links it (-DNOXEL_STATIC_CXX_RUNTIME=OFF:
# both shared, from the system), and times `noxel </dev/null` of each
# against bench/welcome.c and against each other in paired, alternating runs
# (bench/pairs.c). Prints the medians; no bound: the Debian package takes
# the shared runtime so that Debian's updates to it reach the program,
# whatever it costs. Not part of the test run; rerun it with
#
#   bash bench/cxx_runtime.sh
#
# Needs cmake, a C++ compiler, cc and readelf. Set CXX_RUNTIME_PAIRS
# (default 2000) to change the number of paired runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds="$root/build/bench-cxx-runtime"
pairs_count=${CXX_RUNTIME_PAIRS:-2000}
build_jobs=$(($(nproc) < 8 ? $(nproc) : 8))

# shellcheck source=bench/variant_builds.sh
source "$root/bench/variant_builds.sh"

echo "== build"
build static
build shared -DNOXEL_STATIC_CXX_RUNTIME=OFF
static="$builds/static/noxel"
shared="$builds/shared/noxel"
cc -O2 -o "$work/pairs" "$root/bench/pairs.c"
cc -O2 -o "$work/welcome" "$root/bench/welcome.c"
echo "noxel: $(${CXX:-c++} --version | head -n 1)"
echo "machine: $(uname -srm), $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"

# The builds must differ in the runtime they load and in nothing the run shows.
needs_runtime() { readelf -dW "$1" | grep -qE 'NEEDED.*\[libstdc\+\+\.so'; }
! needs_runtime "$static" || { echo "bench: the default build loads libstdc++" >&2; exit 2; }
needs_runtime "$shared" || { echo "bench: the shared build does not load libstdc++" >&2; exit 2; }
echo "libraries the shared build loads: $(readelf -dW "$shared" | sed -n 's/.*NEEDED.*\[\(.*\)\]$/\1/p' | tr '\n' ' ')"
cd "$work"
for noxel in "$static" "$shared"; do
  "$noxel" </dev/null >"$(basename "$(dirname "$noxel")").screen" 2>&1 || true
done
cmp -s static.screen shared.screen || { echo "bench: the builds show different screens" >&2; exit 2; }

echo
echo "== start-up, noxel </dev/null: runtime linked in against bench/welcome.c, $pairs_count pairs"
./pairs "$pairs_count" /dev/null "$static" /dev/null "$work/welcome"
echo
echo "== start-up, noxel </dev/null: shared runtime against bench/welcome.c, $pairs_count pairs"
./pairs "$pairs_count" /dev/null "$shared" /dev/null "$work/welcome"
echo
echo "== start-up, noxel </dev/null: shared runtime against runtime linked in, $pairs_count pairs"
./pairs "$pairs_count" /dev/null "$shared" /dev/null "$static"
