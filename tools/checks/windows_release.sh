#!/usr/bin/env bash
# The Windows release: cross-builds a release of noxel.exe, packs it with
# cpack (the zip and the installer) and checks what the zip holds: the
# program with its icon (the icons that windows/make_icon.py draws, as the
# program's first icon group), the README for Windows users with CR LF line
# ends, and the licence. Installs the installer silently into a Wine prefix
# of its own, checks the uninstall entry's icon and the Start-menu shortcut,
# and runs the shortcut's command three times through a short scripted
# session: the first run makes Documents\Noxel, the second finds it, each
# leaving the roster there, and the third, with the user's Documents moved
# elsewhere (as OneDrive moves it), leaves it in the moved folder. Then
# uninstalls silently and checks that the program has gone and the record
# files have stayed. Quiet unless something fails.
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
quietly cmake --build "$build" -j "$(($(nproc) < 8 ? $(nproc) : 8))"
quietly cpack --config "$build/CPackConfig.cmake" -B "$tmp/out"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
zip="$tmp/out/noxel-$version-win64.zip"
installer="$tmp/out/noxel-$version-win64.exe"
[ -f "$zip" ] || fail "cpack made no zip"
[ -f "$installer" ] || fail "cpack made no installer"
listed=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
wanted="noxel-$version-win64/LICENSE.txt noxel-$version-win64/README.txt noxel-$version-win64/noxel.exe "
[ "$listed" = "$wanted" ] || fail "the zip holds $listed instead of $wanted"
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && cmake -E tar xf "$zip")
unpacked="$tmp/unpacked/noxel-$version-win64"

# The README is the one for Windows users, every line ended by CR LF.
readme="$unpacked/README.txt"
grep -q '^Noxel for Windows' "$readme" || fail "the zip's README.txt is not the README for Windows users"
! LC_ALL=C grep -q $'[^\r]$\\|^$' "$readme" && [ "$(tail -c 2 "$readme" | od -An -c | tr -d ' ')" = '\r\n' ] ||
  fail "a line of the zip's README.txt does not end in CR LF"

# The program's resources (a PE image's resource tree as Microsoft's PE
# format lays it out): its first icon group, the one Explorer and the
# shortcut show, holds exactly the images of the icon the build drew.
python3 - "$unpacked/noxel.exe" "$build/noxel.ico" <<'PYTHON' || fail "noxel.exe does not carry its icon"
import struct, sys
exe = open(sys.argv[1], "rb").read()
ico = open(sys.argv[2], "rb").read()
pe = struct.unpack_from("<I", exe, 0x3C)[0]
sections, optional_size = struct.unpack_from("<H", exe, pe + 6)[0], struct.unpack_from("<H", exe, pe + 20)[0]
resources_rva = struct.unpack_from("<I", exe, pe + 24 + 112 + 2 * 8)[0]  # PE32+, the third directory
def at(rva):  # the file offset of an address in the image
    for i in range(sections):
        _, size, address, raw_size, raw = struct.unpack_from("<8sIIII", exe, pe + 24 + optional_size + 40 * i)
        if address <= rva < address + max(size, raw_size):
            return raw + rva - address
    sys.exit(f"address {rva:#x} is in no section")
if resources_rva == 0:
    sys.exit("no resources")
root = at(resources_rva)
def entries(offset):  # (id or name, offset of what it leads to) of one directory
    named, ids = struct.unpack_from("<HH", exe, root + offset + 12)
    return [struct.unpack_from("<II", exe, root + offset + 16 + 8 * k) for k in range(named + ids)]
def first_data(offset):  # down the first branch to a leaf's bytes
    while offset & 0x80000000:
        offset = entries(offset & 0x7FFFFFFF)[0][1]
    rva, size = struct.unpack_from("<II", exe, root + offset)
    return exe[at(rva):at(rva) + size]
def resources(kind):
    tree = dict(entries(0))
    if kind not in tree:
        return {}
    return {ident: first_data(value) for ident, value in entries(tree[kind] & 0x7FFFFFFF)}
icons, groups = resources(3), resources(14)
if not groups:
    sys.exit("no icon group")
group = next(iter(groups.values()))  # the first: named groups come first, then by number
count = struct.unpack_from("<H", group, 4)[0]
shown = sorted(icons[struct.unpack_from("<H", group, 6 + 14 * k + 12)[0]] for k in range(count))
drawn = sorted(ico[offset:offset + size] for size, offset in
               (struct.unpack_from("<II", ico, 6 + 16 * k + 8) for k in range(struct.unpack_from("<H", ico, 4)[0])))
if shown != drawn:
    sys.exit(f"the first icon group holds {count} images, not the {len(drawn)} of noxel.ico")
PYTHON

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

# The uninstall entry's icon, which Apps shows: the program's own.
display_icon=$("$fixed_layout" wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Noxel' \
  /v DisplayIcon </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^ *DisplayIcon *REG_SZ *//p')
[ "$display_icon" = 'C:\Program Files\Noxel\noxel.exe' ] ||
  fail "the uninstall entry's DisplayIcon is '$display_icon', not noxel.exe"

# The shortcut's program, arguments, working folder and icon (a shell link as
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
for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"),
                  (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        text = data[at + 2:at + 2 + count * width]
        strings[name] = text.decode("utf-16-le" if width == 2 else "latin-1")
        at += 2 + count * width
print(target)
print(strings.get("arguments", ""))
print(strings.get("folder", ""))
print(strings.get("icon", ""))
PYTHON
)
[ ${#link[@]} = 4 ] && [ -n "${link[0]}" ] || fail "the shortcut could not be read"
# It starts the program that looks the user's Documents up at each start,
# and shows the program's icon.
[ "${link[0]}" = 'C:\Program Files\Noxel\noxel-start.exe' ] || fail "the shortcut starts ${link[0]}"
[ "${link[3]}" = 'C:\Program Files\Noxel\noxel.exe' ] || fail "the shortcut's icon is taken from '${link[3]}'"
# The command as the shell would start it: from the shortcut's working
# folder, with the arguments as they stand.
printf '@cd /d "%s"\r\n@"%s" %s\r\n' "${link[2]}" "${link[0]}" "${link[1]}" >"$drive_c/shortcut.bat"

user=$("$fixed_layout" wine cmd /c 'echo %USERNAME%' </dev/null 2>/dev/null | tr -d '\r')
# start_through_shortcut RUN RECORDS: a session through the shortcut's
# command, which must leave its roster in the folder RECORDS.
start_through_shortcut() {
  local run=$1 records=$2 status=0
  printf '\n1\n1\nAlfa\n7\n' | "$fixed_layout" wine cmd /d /c 'C:\shortcut.bat' >"$tmp/transcript" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the $run start through the shortcut ended with status $status"
  grep -q 'Thank you\.' "$tmp/transcript" || fail "the $run start did not end at Exit: $(cat "$tmp/transcript")"
  [ -f "$records/data1.txt" ] || fail "the $run start left no data1.txt in ${records#"$drive_c/"}"
  mapfile -t lines <"$records/data1.txt"
  [ ${#lines[@]} = 5 ] &&
    [[ ${lines[0]} =~ ^[0-9]+/[0-9]+/[0-9]{4}\([0-9]+:[0-9]+\)$'\r'$ ]] &&
    [ "${lines[1]}" = $'*****************   \r' ] &&
    [ "${lines[2]}" = $'Name[1]\tAlfa\r' ] &&
    [[ ${lines[3]} =~ ^In\[1\]$'\t'[0-9]+:[0-9]+$'\r'$ ]] &&
    [ "${lines[4]}" = $'\r' ] || fail "the $run start's data1.txt: $(od -c "$records/data1.txt")"
}
records="$drive_c/users/$user/Documents/Noxel"
[ ! -e "$records" ] || fail "Documents\\Noxel is there before the first start"
start_through_shortcut first "$records"
start_through_shortcut second "$records"
# The user's Documents moved, as OneDrive's backup of it moves it: the
# shortcut follows.
moved="$drive_c/users/$user/OneDrive/Documents/Noxel"
quietly "$fixed_layout" wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
  /v Personal /t REG_EXPAND_SZ /d '%USERPROFILE%\OneDrive\Documents' /f
wineserver -w
start_through_shortcut third "$moved"

"$fixed_layout" wine "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1
wineserver -w
[ ! -e "$installed/noxel.exe" ] || fail "the uninstaller left noxel.exe"
[ ! -e "$installed/noxel-start.exe" ] || fail "the uninstaller left noxel-start.exe"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
[ -f "$records/data1.txt" ] && [ -f "$moved/data1.txt" ] || fail "the uninstaller removed a record file"
