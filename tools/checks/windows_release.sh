#!/usr/bin/env bash
# The Windows release: cross-builds a release of noxel.exe, packs it with
# cpack (the zip and the installer), checks what the zip holds, installs the
# installer silently into a Wine prefix of its own and runs the command of
# its Start-menu shortcut twice through a short scripted session: the first
# run makes Documents\Noxel, the second finds it, and each leaves the roster
# there. Then uninstalls silently and checks that the program has gone and
# the record file has stayed. Quiet unless something fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/windows-release"
tmp=$(mktemp -d)
# Wine links the user's Documents to the home folder: a home of the check's
# own keeps the record files in it.
mkdir "$tmp/home"
export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all HOME="$tmp/home"
# Every Wine program runs in the address space Wine expects (see the script).
fixed_layout="$root/cmake/wine_fixed_layout.sh"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "windows release: $*" >&2
  exit 1
}

quietly() {  # runs a command, showing its output only when it fails
  if ! "$@" >"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    fail "failed: $*"
  fi
}

quietly cmake -S "$root" -B "$build" --toolchain "$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DNOXEL_BUILD_TESTS=OFF
quietly cmake --build "$build" -j "$(nproc)"
quietly cpack --config "$build/CPackConfig.cmake" -B "$tmp/out"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
zip="$tmp/out/noxel-$version-win64.zip"
installer="$tmp/out/noxel-$version-win64.exe"
[ -f "$zip" ] || fail "cpack made no zip"
[ -f "$installer" ] || fail "cpack made no installer"
listed=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
wanted="noxel-$version-win64/LICENSE.txt noxel-$version-win64/README.txt noxel-$version-win64/noxel.exe "
[ "$listed" = "$wanted" ] || fail "the zip holds $listed instead of $wanted"

# Wine's background services start with nothing attached, so that none of
# them keeps a pipe of this script open.
mkdir -p "$WINEPREFIX"
"$fixed_layout" wineboot -i </dev/null >/dev/null 2>&1
"$fixed_layout" wine "$installer" /S </dev/null >/dev/null 2>&1
wineserver -w
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Noxel"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Noxel/Noxel.lnk"
[ -f "$installed/noxel.exe" ] || fail "noxel.exe is not installed under Program Files\\Noxel"
[ -f "$shortcut" ] || fail "the installer made no Start-menu shortcut"

# The shortcut's program, arguments and working folder (a shell link as
# Microsoft's [MS-SHLLINK] lays it out).
mapfile -t link < <(python3 - "$shortcut" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # an item list: skipped
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x02:  # where the link leads, with its local path
    size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
    if info_flags & 0x01:
        target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
    at += size
strings = {}
width = 2 if flags & 0x80 else 1
for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        text = data[at + 2:at + 2 + count * width]
        strings[name] = text.decode("utf-16-le" if width == 2 else "latin-1")
        at += 2 + count * width
print(target)
print(strings.get("arguments", ""))
print(strings.get("folder", ""))
PYTHON
)
[ ${#link[@]} = 3 ] && [ -n "${link[0]}" ] || fail "the shortcut could not be read"
# The command as the shell would start it: from the shortcut's working
# folder, with the arguments as they stand.
printf '@cd /d "%s"\r\n@"%s" %s\r\n' "${link[2]}" "${link[0]}" "${link[1]}" >"$drive_c/shortcut.bat"

user=$("$fixed_layout" wine cmd /c 'echo %USERNAME%' </dev/null 2>/dev/null | tr -d '\r')
records="$drive_c/users/$user/Documents/Noxel"
[ ! -e "$records" ] || fail "Documents\\Noxel is there before the first start"
for run in first second; do
  status=0
  printf '\n1\n1\nAlfa\n7\n' | "$fixed_layout" wine cmd /d /c 'C:\shortcut.bat' >"$tmp/transcript" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the $run start through the shortcut ended with status $status"
  grep -q 'Thank you\.' "$tmp/transcript" || fail "the $run start did not end at Exit: $(cat "$tmp/transcript")"
  [ -f "$records/data1.txt" ] || fail "the $run start left no data1.txt in Documents\\Noxel"
  mapfile -t lines <"$records/data1.txt"
  [ ${#lines[@]} = 5 ] &&
    [[ ${lines[0]} =~ ^[0-9]+/[0-9]+/[0-9]{4}\([0-9]+:[0-9]+\)$'\r'$ ]] &&
    [ "${lines[1]}" = $'*****************   \r' ] &&
    [ "${lines[2]}" = $'Name[1]\tAlfa\r' ] &&
    [[ ${lines[3]} =~ ^In\[1\]$'\t'[0-9]+:[0-9]+$'\r'$ ]] &&
    [ "${lines[4]}" = $'\r' ] || fail "the $run start's data1.txt: $(od -c "$records/data1.txt")"
done

"$fixed_layout" wine "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1
wineserver -w
[ ! -e "$installed/noxel.exe" ] || fail "the uninstaller left noxel.exe"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
[ -f "$records/data1.txt" ] || fail "the uninstaller removed the record file"
