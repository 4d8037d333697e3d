#!/usr/bin/env bash
# The Debian package: builds a release, packs it with cpack -G DEB and has
# lintian judge it (any error or warning fails), unpacks the .deb into a
# temporary root and checks what it holds: a stripped and hardened binary,
# the compressed man page (the very noxel.1, formatting without a warning),
# the changelog of the package's version and the copyright file. Then runs the
# installed noxel there through a short scripted session on a set clock,
# checking its status and the roster file byte for byte. Quiet unless
# something fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/package"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "package: $*" >&2
  exit 1
}

quietly() {  # runs a command, showing its output only when it fails
  if ! "$@" >"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    fail "failed: $*"
  fi
}

quietly cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNOXEL_BUILD_TESTS=OFF
quietly cmake --build "$build" -j "$(nproc)"
quietly cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb"
debs=("$tmp"/deb/noxel_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single noxel .deb"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = noxel ] || fail "the package is not named noxel"
version=$(dpkg-deb -f "$deb" Version)
# dpkg-shlibdeps gives the C library with the least version the binary needs.
dpkg-deb -f "$deb" Depends | grep -q '^libc6 (>= [0-9]' ||
  fail "the package's dependencies were not worked out by dpkg-shlibdeps: $(dpkg-deb -f "$deb" Depends)"

# lintian refuses to run as root unless told it may (CI runs as root).
allow_root=()
[ "$(id -u)" != 0 ] || allow_root=(--allow-root)
if ! lintian "${allow_root[@]}" --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1; then
  cat "$tmp/lintian" >&2
  fail "lintian found errors or warnings in the package"
fi

quietly dpkg-deb -x "$deb" "$tmp/root"
noxel="$tmp/root/usr/bin/noxel"
doc="$tmp/root/usr/share/doc/noxel"
[ -x "$noxel" ] || fail "no usr/bin/noxel in the package"
sections=$(readelf -SW "$noxel" | grep -oE ' \.(comment|debug[a-z_.]*)' || true)
[ -z "$sections" ] || fail "the packaged binary keeps sections it should not:$sections"
if ! hardening-check --nobindnow --nocfprotection "$noxel" >"$tmp/hardening" 2>&1; then
  cat "$tmp/hardening" >&2
  fail "the packaged binary is not hardened"
fi

[ -f "$tmp/root/usr/share/man/man1/noxel.1.gz" ] || fail "no usr/share/man/man1/noxel.1.gz in the package"
page="$tmp/noxel.1"
gzip -dc "$tmp/root/usr/share/man/man1/noxel.1.gz" >"$page" || fail "the packaged man page does not unzip"
cmp -s "$page" "$root/noxel.1" || fail "the packaged man page is not noxel.1"
warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null) || fail "groff failed on the man page"
[ -z "$warnings" ] || fail "the man page gives warnings: $warnings"

[ -f "$doc/changelog.gz" ] || fail "no usr/share/doc/noxel/changelog.gz in the package"
gzip -dc "$doc/changelog.gz" >"$tmp/changelog" || fail "the packaged changelog does not unzip"
logged=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version) || fail "the packaged changelog does not parse"
[ "$logged" = "$version" ] || fail "the changelog's latest version is $logged, the package's $version"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file names no Expat licence"
[ ! -e "$doc/LICENSE" ] || fail "LICENSE is installed beside the copyright file"

# Two entries at 14:07 on 5 March 1995, entry 2 renamed Delta, then Exit.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
[ -n "$faketime_lib" ] || fail "libfaketime is not installed"
mkdir "$tmp/run"
status=0
printf '\n1\n2\nAlfa\nBravo\n5\n2\n1\nDelta\n\n7\n' |
  (cd "$tmp/run" && TZ=UTC LD_PRELOAD="$faketime_lib" FAKETIME="@1995-03-05 14:07:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 timeout 10 "$noxel" >"$tmp/screen" 2>"$tmp/errors") ||
  status=$?
[ "$status" = 0 ] || fail "the installed noxel ended with status $status: $(cat "$tmp/errors")"
[ ! -s "$tmp/errors" ] || fail "the installed noxel wrote on standard error: $(cat "$tmp/errors")"
tail -c 12 "$tmp/screen" | cmp -s - <(printf '\fThank you.\n') ||
  fail "the session did not end on Thank you. and a line end"

printf '%s\r\n' \
  '5/3/1995(2:7)' '*****************   ' \
  $'Name[1]\tAlfa' $'In[1]\t2:7' '' $'Name[2]\tBravo' $'In[2]\t2:7' '' \
  '5/3/1995(2:7)' '***************** ' 'Modified data.' \
  $'Name[1]\tAlfa' $'In[1]\t2:7 ' ' ' $'Name[2]\tDelta' $'In[2]\t2:7 ' ' ' >"$tmp/expected"
if ! cmp -s "$tmp/run/data1.txt" "$tmp/expected"; then
  echo "package: data1.txt written by the installed noxel differs; expected, then written:" >&2
  od -c "$tmp/expected" >&2
  od -c "$tmp/run/data1.txt" >&2 || true
  exit 1
fi
[ ! -e "$tmp/run/data2.txt" ] || fail "data2.txt was written by a session without Calculate"
