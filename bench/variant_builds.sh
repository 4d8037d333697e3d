# Sourced by the benchmarks that compare builds of noxel made with other
# CMake options: checks the tools, makes the work folder (removed at exit)
# and gives `build`. The sourcing script sets `builds` (where the builds go)
# first, and `build_jobs` if it should not use every CPU.
for tool in cmake cc readelf; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build NAME CMAKE-ARGS...: the default build type (RelWithDebInfo), the tests
# left out, in a folder made afresh so no cached flag survives from before.
build() {
  local dir="$builds/$1"
  shift
  rm -rf "$dir"
  cmake -S "$root" -B "$dir" -DNOXEL_BUILD_TESTS=OFF "$@" >/dev/null
  cmake --build "$dir" --target noxel -j "${build_jobs:-$(nproc)}" >/dev/null
}
