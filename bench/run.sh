#!/usr/bin/env bash
# Noxel's benchmark: start-up against a minimal C program, the cost of one
# action over a long session, the write(2) calls per prompt and per record-file
# listing, and the peak resident memory. Prints each figure and its bound, and
# exits 1 if a bound is missed. Not part of the test run; rerun it with
#
#   bash bench/run.sh
#
# Needs cmake, a C++ compiler, cc, strace and GNU time (/usr/bin/time);
# hyperfine is used for a second look at the start-up when it is installed.
# Set STARTUP_PAIRS or SESSION_PAIRS to change the number of paired runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
startup_pairs=${STARTUP_PAIRS:-1000}
session_pairs=${SESSION_PAIRS:-21}
failed=0

for tool in cmake cc strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

# The record files are written with fsync: on tmpfs that costs next to
# nothing, so the figures are the program's and not the disk's.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work=$(mktemp -d /dev/shm/noxel-bench.XXXXXX)
else
  work=$(mktemp -d)
  echo "note: /dev/shm is not usable; the sessions run in $work, so fsync reaches the disk"
fi
trap 'rm -rf "$work"' EXIT

# check WHAT FIGURE BOUND: prints the figure against its bound, PASS when
# FIGURE <= BOUND.
check() {
  if awk -v x="$2" -v b="$3" 'BEGIN { exit !(x <= b) }'; then
    echo "$1: $2 (at most $3) PASS"
  else
    failed=1
    echo "$1: $2 (at most $3) FAIL"
  fi
}

echo "== build"
# The default build's flags (RelWithDebInfo, the C++ runtime linked
# statically); the tests are left out only so that they need not be built.
cmake -S "$root" -B "$build" -DNOXEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target noxel -j "$(nproc)" >/dev/null
noxel="$build/noxel"
cc -O2 -o "$work/welcome" "$root/bench/welcome.c"
cc -O2 -o "$work/pairs" "$root/bench/pairs.c"
echo "noxel: $noxel ($(${CXX:-c++} --version | head -n 1))"
echo "machine: $(uname -srm), $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"

cd "$work"

# The C program must show exactly what noxel shows, or the comparison means
# nothing.
"$noxel" </dev/null >noxel.screen 2>noxel.err && status=0 || status=$?
"$work/welcome" </dev/null >welcome.screen 2>welcome.err || true
if ! cmp -s noxel.screen welcome.screen || ! cmp -s noxel.err welcome.err || [ "$status" != 1 ]; then
  echo "bench: the C program's welcome screen differs from noxel's (or noxel did not exit 1)" >&2
  exit 2
fi

echo
echo "== start-up to the first screen: noxel </dev/null against bench/welcome.c"
if command -v hyperfine >/dev/null; then
  hyperfine -N -i --style basic --warmup 50 --runs 500 \
    -n noxel "$noxel" -n welcome.c "$work/welcome" 2>&1 | grep -v "^ *Warning"
fi
./pairs "$startup_pairs" /dev/null "$noxel" /dev/null "$work/welcome" | tee startup.txt
ratio=$(awk '/^ratio/ { print $4 }' startup.txt)
check "start-up ratio noxel / C program, median of $startup_pairs paired runs" "$ratio" 1.3

# A scripted session over a full table of 36 entries: the key at the welcome
# screen, Input, 36 names, then ACTIONS main-menu actions taken in turn from
# Output, search by number, search by name, Modify and Calculate, then Exit.
session() {
  awk -v actions="$1" 'BEGIN {
    n = 36
    printf "\n1\n%d\n", n
    for (k = 1; k <= n; ++k) printf "Guest%02d\n", k
    for (i = 0; i < actions; ++i) {
      k = i % n + 1
      kind = i % 5
      if (kind == 0) printf "2\n\n"                              # Output, key
      else if (kind == 1) printf "3\n%d\n\n0\n", k               # number, key, cancel
      else if (kind == 2) printf "4\nGuest%02d\n\n2\n", k        # name, key, no more
      else if (kind == 3) printf "5\n%d\n1\nGuest%02d\n\n", k, k # number, yes, name, key
      else printf "6\n%d\n3\n5\n\n", k                           # number, rate, payment, key
    }
    printf "7\n"
  }'
}
session 100 >s100
session 1000 >s1k
session 10000 >s10k
for s in s100 s1k s10k; do
  rm -f data1.txt data2.txt
  "$noxel" <"$s" >/dev/null || { echo "bench: session $s did not end with status 0" >&2; exit 2; }
done

echo
echo "== cost of one action over the session: 10,000 actions against 1,000 (in $work, tmpfs)"
rm -f data1.txt data2.txt
./pairs "$session_pairs" s10k "$noxel" s1k "$noxel" | tee session.txt
ratio=$(awk '/^ratio/ { print $4 }' session.txt)
per_action=$(awk '/^pairs/ { printf "%.1f", ($5 - $11) / 9000 * 1000 }' session.txt)
echo "per action (difference of the medians over 9,000 actions): $per_action us"
check "session ratio 10,000 / 1,000 actions, median of $session_pairs paired runs" "$ratio" 11

echo
echo "== write(2) calls in a session of 100 actions"
rm -f data1.txt data2.txt
strace -f -c -e trace=write "$noxel" <s100 >/dev/null 2>strace-summary.txt
cat strace-summary.txt
rm -f data1.txt data2.txt
strace -f -e trace=write -o trace.txt "$noxel" <s100 >/dev/null
lines=$(wc -l <s100)
keys=$(grep -c '^$' s100 || true)   # the session's key presses are its empty lines
reads=$((lines - keys))
# Every input line answers one prompt, flushed in one write before the read or
# key wait that takes the line; each answer read is echoed in one write. Two
# more screens are flushed without a read: the entry and Out lines of each
# Calculate, shown and at once replaced by the usage screen, and the closing
# "Thank you.". The initial input, each Modify and each Calculate write one
# record-file listing. In this session one action in five is a Modify and one
# a Calculate.
calculations=$((100 / 5))
listings=$((1 + 2 * calculations))
screen_bound=$((lines + reads + calculations + 1))
# Lines look like "write(FD, ...) = BYTES": count the calls and bytes per FD.
sed -n 's/^[0-9]* *write(\([0-9]*\),.* = \([0-9]*\)$/\1 \2/p' trace.txt | awk -v lines="$lines" -v reads="$reads" -v keys="$keys" \
  -v calculations="$calculations" -v listings="$listings" '
  { calls[$1]++; bytes[$1] += $2 }
  END {
    out = calls[1] + 0; files = 0
    for (fd in calls) if (fd + 0 > 2) files += calls[fd]
    printf "input lines %d: %d answers read, %d key presses\n", lines, reads, keys
    printf "screen: %d writes, %d bytes, %.1f bytes per write\n", out, bytes[1], bytes[1] / out
    printf "  one per prompt (%d), per echoed answer (%d), per Calculate screen replaced at once (%d), closing screen (1): %d\n",
      lines, reads, calculations, lines + reads + calculations + 1
    printf "standard error: %d writes\n", calls[2] + 0
    printf "record files: %d writes for %d listings\n", files, listings
    print out, files > "writes.txt"
  }'
read -r out files <writes.txt
check "screen writes per session" "$out" "$screen_bound"
if [ "$files" -eq "$listings" ]; then
  echo "record-file writes: $files for $listings listings, one each PASS"
else
  failed=1
  echo "record-file writes: $files for $listings listings, not one each FAIL"
fi

echo
echo "== peak resident memory (GNU time, %M)"
peak() { /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1 || true; tail -n 1 peak.txt; }
rm -f data1.txt data2.txt
printf "noxel, session of 1,000 actions:  %s KB\n" "$(peak "$noxel" <s1k)"
printf "noxel, session of 10,000 actions: %s KB\n" "$(peak "$noxel" <s10k)"
printf "noxel </dev/null:                 %s KB\n" "$(peak "$noxel" </dev/null)"
printf "C program </dev/null:             %s KB\n" "$(peak "$work/welcome" </dev/null)"

echo
if [ "$failed" = 0 ]; then
  echo "== every bound met"
else
  echo "== a bound was missed"
fi
exit "$failed"
