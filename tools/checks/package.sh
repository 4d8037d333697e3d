#!/usr/bin/env bash
# The Debian package, made as a packager makes it: the sources (the files git
# tracks or would track, as they stand) are exported to a temporary folder,
# where dpkg-buildpackage -us -uc builds the source and binary packages with
# Debian's own build flags, running the unit tests on the way; lintian judges
# the .changes, source and binaries (any error or warning fails). Then checks
# what the .deb holds: exactly the program, stripped, hardened and linked
# against Debian's shared C++ runtime, the man page
# (the very noxel.1, formatting without a warning), debian/changelog and
# debian/copyright. Installs it with dpkg into a temporary root (its
# dependencies checked against this machine's packages), runs the installed
# noxel there through a short scripted session on a set clock, checking its
# status and the roster file byte for byte, and removes it again. Prints the
# package build's count of tests; the rest only when something fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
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

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
source="$tmp/noxel-$version"
mkdir "$source"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ ! -e "$root/$file" ] || printf '%s\0' "$file"; done |
  (cd "$root" && xargs -0 tar -cf -) | tar -xf - -C "$source"

if ! (cd "$source" && dpkg-buildpackage -us -uc) >"$tmp/build.log" 2>&1; then
  # dh_auto_test runs ctest verbosely, each line of a test's output after the
  # test's number. Shown: the log less the build's progress and less all that
  # ctest wrote of the tests that passed.
  failed=$(sed -n '/^The following tests FAILED:$/,$s/^\t *\([0-9]*\) - .*/\1/p' "$tmp/build.log" | tr '\n' ' ')
  awk -v failed=" $failed" '
    /^[0-9]+: / && !index(failed, " " substr($0, 1, index($0, ":") - 1) " ") { next }
    /^$|^test [0-9]+$|^ +Start +[0-9]+: |^\[ *[0-9]+%\] |Test +#[0-9]+: .* Passed +[0-9.]+ sec$/ { next }
    { print }' "$tmp/build.log" >&2
  fail "dpkg-buildpackage failed"
fi
# The count of the tests the package build ran is the check's one line.
grep -E '^100% tests passed, 0 tests failed out of [0-9]+' "$tmp/build.log" ||
  fail "the package build ran no tests"
flags=$(cd "$source" && dpkg-buildflags --get CXXFLAGS)
grep -qF -- "$flags" "$tmp/build.log" || fail "the package was not compiled with Debian's build flags: $flags"

changes="$tmp/noxel_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
[ -f "$changes" ] || fail "dpkg-buildpackage made no $(basename "$changes")"
# lintian refuses to run as root unless told it may (CI runs as root).
allow_root=()
[ "$(id -u)" != 0 ] || allow_root=(--allow-root)
if ! lintian "${allow_root[@]}" --fail-on error,warning "$changes" >"$tmp/lintian" 2>&1; then
  cat "$tmp/lintian" >&2
  fail "lintian found errors or warnings in the source or binary package"
fi

deb="$tmp/noxel_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
[ "$(dpkg-deb -f "$deb" Package)" = noxel ] || fail "the package is not named noxel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the changelog's $version"
# dpkg-shlibdeps gives the C library with the least version the binary needs,
# and the C++ runtime, which the package takes shared from Debian so that
# Debian's updates to it reach the program.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ ^libc6\ \(\>=\ [0-9] ]] ||
  fail "the package's dependencies were not worked out by dpkg-shlibdeps: $depends"
for runtime in libgcc-s1 libstdc++6; do
  case ", $depends," in
    *", $runtime ("* | *", $runtime,"*) ;;
    *) fail "the package does not depend on Debian's $runtime: $depends" ;;
  esac
done
dpkg-deb --fsys-tarfile "$deb" | tar -tf - | grep -v '/$' >"$tmp/files"
printf '%s\n' ./usr/bin/noxel ./usr/share/doc/noxel/changelog.gz ./usr/share/doc/noxel/copyright \
  ./usr/share/man/man1/noxel.1.gz | cmp -s - <(sort "$tmp/files") ||
  fail "the package holds other files than the program, its man page, changelog and copyright: $(cat "$tmp/files")"

# Installed into a root of its own, against this machine's state of the
# packages it depends on (a status file of their stanzas, each ended by an
# empty line).
installed="$tmp/root"
admin="$installed/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates"
dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -E 's/^ *([^ :(]+).*/\1/' |
  while read -r package; do dpkg-query -s "$package" && echo; done >"$admin/status"
dpkg=(dpkg --root="$installed" --log=/dev/null)
[ "$(id -u)" = 0 ] || dpkg=(fakeroot "${dpkg[@]}" --force-not-root)
quietly "${dpkg[@]}" -i "$deb"

noxel="$installed/usr/bin/noxel"
doc="$installed/usr/share/doc/noxel"
sections=$(readelf -SW "$noxel" | grep -oE ' \.(comment|debug[a-z_.]*)' || true)
[ -z "$sections" ] || fail "the packaged binary keeps sections it should not:$sections"
if ! hardening-check --nobindnow --nocfprotection "$noxel" >"$tmp/hardening" 2>&1; then
  cat "$tmp/hardening" >&2
  fail "the packaged binary is not hardened"
fi

gzip -dc "$installed/usr/share/man/man1/noxel.1.gz" | cmp -s - "$root/noxel.1" ||
  fail "the packaged man page is not noxel.1"
warnings=$(gzip -dc "$installed/usr/share/man/man1/noxel.1.gz" | groff -man -Tutf8 -ww 2>&1 >/dev/null) ||
  fail "groff failed on the man page"
[ -z "$warnings" ] || fail "the man page gives warnings: $warnings"
gzip -dc "$doc/changelog.gz" | cmp -s - "$root/debian/changelog" ||
  fail "the packaged changelog is not debian/changelog"
cmp -s "$doc/copyright" "$root/debian/copyright" || fail "the packaged copyright file is not debian/copyright"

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

quietly "${dpkg[@]}" --purge noxel
left=$(find "$installed" -path "$installed/var" -prune -o ! -path "$installed" -print)
[ -z "$left" ] || fail "removing the package left: $left"
