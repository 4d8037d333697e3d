#!/usr/bin/env bash
# Noxel's benchmark: start-up against a minimal C program (to the end of
# input, and to the key wait on a pseudo-terminal), a paste at a prompt on a
# pseudo-terminal and the writes that echo it, the cost of one action
# over long sessions, a session against the replay of its own system calls
# (the floor), the fsyncs per action on the disk, the write(2) calls per
# prompt and per record-file listing, and the peak resident memory.
# Prints each figure and its bound, and exits 1 if a bound is missed. Not part
# of the test run; rerun it with
#
#   bash bench/run.sh
#
# Needs cmake, a C++ compiler, cc, strace and GNU time (/usr/bin/time).
# The counts can be changed: STARTUP_PAIRS, PTY_PAIRS, SESSION_PAIRS,
# LONG_PAIRS, PASTE_CHARS, PASTE_RUNS, DISK_ACTIONS, DISK_RUNS,
# MEMORY_SAMPLES, BENCH_JOBS.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
startup_pairs=${STARTUP_PAIRS:-2000}
pty_pairs=${PTY_PAIRS:-1000}
session_pairs=${SESSION_PAIRS:-41}
long_pairs=${LONG_PAIRS:-7}
paste_chars=${PASTE_CHARS:-100000}
paste_runs=${PASTE_RUNS:-11}
disk_actions=${DISK_ACTIONS:-1000}
disk_runs=${DISK_RUNS:-3}
memory_samples=${MEMORY_SAMPLES:-5}
jobs=${BENCH_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
failed=0

for tool in cmake cc strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

# The record files are written with fsync: on tmpfs that costs next to
# nothing, so the session figures are the program's and not the disk's. The
# disk gets a row of its own.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work=$(mktemp -d /dev/shm/noxel-bench.XXXXXX)
else
  work=$(mktemp -d)
  echo "note: /dev/shm is not usable; the sessions run in $work, so fsync reaches the disk"
fi
mkdir -p "$root/build"
build=$(mktemp -d "$root/build/bench.XXXXXX")
disk=$(mktemp -d "$root/build/bench-disk.XXXXXX")
trap 'rm -rf "$work" "$build" "$disk"' EXIT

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

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "== build (a fresh folder, the default build type)"
# The default build's flags (RelWithDebInfo, the C++ runtime linked
# statically); the tests are left out only so that they need not be built.
cmake -S "$root" -B "$build" -DNOXEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target noxel -j "$jobs" >/dev/null
noxel="$build/noxel"
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
cc -O2 -o "$work/welcome" "$root/bench/welcome.c"
cc -O2 -DREAD_CLOCK -o "$work/welcome_clock" "$root/bench/welcome.c"
cc -O2 -o "$work/pairs" "$root/bench/pairs.c"
cc -O2 -o "$work/pty_pairs" "$root/bench/pty_pairs.c"
cc -O2 -o "$work/paste" "$root/bench/paste.c"
echo "noxel: $noxel ($build_type), $compiler: $("$compiler" --version | head -n 1)"
echo "C programs: $(cc --version | head -n 1), -O2"
echo "machine: $(uname -srm), $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"

cd "$work"

# The C program must show exactly what noxel shows, or the comparison means
# nothing.
"$noxel" </dev/null >noxel.screen 2>noxel.err && status=0 || status=$?
"$work/welcome" </dev/null >welcome.screen 2>welcome.err || true
if ! cmp noxel.screen welcome.screen >&2 || ! cmp noxel.err welcome.err >&2 || [ "$status" != 1 ]; then
  echo "bench: the C program's output differs from noxel </dev/null (or noxel did not exit 1: $status)" >&2
  exit 2
fi
# The key wait comes after the welcome screen's last line.
last_bytes=$(tail -n 1 welcome.screen)

echo
echo "== start-up to the end of input: noxel </dev/null against bench/welcome.c"
./pairs "$startup_pairs" /dev/null "$noxel" /dev/null "$work/welcome" | tee startup.txt
ratio=$(awk '/^ratio/ { print $4 }' startup.txt)
check "start-up ratio noxel / C program, median of $startup_pairs paired runs" "$ratio" 1.10
echo "-- the same C program reading the clock once first, as noxel must (no bound)"
./pairs "$startup_pairs" /dev/null "$noxel" /dev/null "$work/welcome_clock"
echo "-- what that one clock reading costs the C program (no bound)"
./pairs "$startup_pairs" /dev/null "$work/welcome_clock" /dev/null "$work/welcome"

echo
echo "== interactive start: to the welcome screen's key wait on a pseudo-terminal"
# Both programs must show the same bytes there, or pty_pairs refuses.
./pty_pairs "$pty_pairs" "$last_bytes" "$noxel" -- "$work/welcome" key | tee pty.txt

echo
echo "== a paste of $paste_chars characters at the name prompt on a pseudo-terminal, then Enter"
mkdir run-paste && cd run-paste
# A letter, and a wide character of three bytes (U+738B).
for character in a $'\xe7\x8e\x8b'; do
  ../paste "$paste_runs" "$paste_chars" "$character" "$noxel" | tee ../paste.txt
  per_char=$(awk '/^paste/ { print $(NF - 3) }' ../paste.txt)
  check "paste, us per character ($character)" "$per_char" 1
done
# The writes that echo the paste, against the reads that bring its keys in:
# each read's keys are echoed in at most one write. noxel is the process
# that opens its terminal for the keys (or reads descriptor 0); counted from
# its name prompt to the Enter's echo (the main menu's clear after it is
# left out).
strace -f -e trace=openat,read,write -o ../paste-trace.txt ../paste 1 "$paste_chars" a "$noxel" >/dev/null
cd .. && rm -rf run-paste
# The keys are read from the program's own non-blocking descriptor of the
# terminal where it could open one, else from standard input.
awk '
  !pid && /openat\(.*"\/dev\/pts\/[0-9]+", .*O_NONBLOCK.* = [0-9]+$/ { pid = $1; keys = "read(" $NF ", " }
  !pid && / read\(0, / { pid = $1; keys = "read(0, " }
  $1 != pid { next }
  / write\(1, .*Name \(One string only\):/ { at_prompt = 1; next }
  !at_prompt { next }
  index($0, " " keys) { reads++ }
  / write\(1, / && !/"\\33\[H/ { writes++ }
  END { print reads + 0, writes + 0 > "paste-writes.txt" }
' paste-trace.txt
read -r paste_reads paste_writes <paste-writes.txt
echo "paste: $paste_reads reads of keys, $paste_writes writes of echo"
# No read found means the trace was misread, not that the paste was free.
[ "$paste_reads" -gt 0 ] || { echo "bench: no read of the pasted keys in the trace" >&2; exit 2; }
check "paste, writes of echo against reads of keys" "$paste_writes" "$paste_reads"

# A scripted session over a full table of 36 entries: the key at the welcome
# screen, Input, 36 names, then ACTIONS main-menu actions taken in turn from
# Output, search by number, search by name, Modify and Calculate, then Exit.
# What it holds, counted as it is written, goes to FILE.counts: input lines,
# key presses, Modifies, Calculates and Exits.
session() {
  awk -v actions="$1" -v counts="$2.counts" 'BEGIN {
    n = 36
    printf "\n1\n%d\n", n; lines = 3; keys = 1
    for (k = 1; k <= n; ++k) printf "Guest%02d\n", k
    lines += n
    for (i = 0; i < actions; ++i) {
      k = i % n + 1
      kind = i % 5
      if (kind == 0) { printf "2\n\n"; lines += 2; keys += 1 }                                # Output, key
      else if (kind == 1) { printf "3\n%d\n\n0\n", k; lines += 4; keys += 1 }                 # number, key, cancel
      else if (kind == 2) { printf "4\nGuest%02d\n\n2\n", k; lines += 4; keys += 1 }          # name, key, no more
      else if (kind == 3) { printf "5\n%d\n1\nGuest%02d\n\n", k, k; lines += 5; keys += 1; modifies++ } # number, yes, name, key
      else { printf "6\n%d\n3\n5\n\n", k; lines += 5; keys += 1; calculates++ }               # number, rate, payment, key
    }
    printf "7\n"; lines += 1; exits = 1
    print lines, keys, modifies + 0, calculates + 0, exits > counts
  }' >"$2"
}
session 100 s100
session 1000 s1k
session 10000 s10k
session 100000 s100k
session "$disk_actions" sdisk
for s in s100 s1k s10k; do
  mkdir "run-$s"
  (cd "run-$s" && "$noxel" <"../$s" >/dev/null) ||
    { echo "bench: session $s did not end with status 0" >&2; exit 2; }
  rm -rf "run-$s"
done

# long_session NAME BIG SMALL BIG_ACTIONS SMALL_ACTIONS PAIRS
long_session() {
  echo
  echo "== $1 against $2 actions (each run in a fresh folder on $(df --output=fstype . | tail -n 1))"
  ./pairs "$6" "$2" "$noxel" "$3" "$noxel" | tee "$1.txt"
  ratio=$(awk '/^ratio/ { print $4 }' "$1.txt")
  per_action=$(awk -v n=$(($4 - $5)) '/^difference/ { printf "%.1f", $4 / n * 1000 }' "$1.txt")
  echo "per action: $per_action us (median of the per-pair differences, over $(($4 - $5)) actions)"
  check "session ratio $4 / $5 actions, median of $6 paired runs" "$ratio" 11
}
long_session "10k-1k" s10k s1k 10000 1000 "$session_pairs"
long_session "100k-10k" s100k s10k 100000 10000 "$long_pairs"

echo
echo "== the replay floor: the session of 10,000 actions against its own system calls, replayed"
# noxel runs the session once under strace, through a pipe, in a fresh
# folder here (tmpfs); from that trace, bench/replay_derive.awk derives the
# calls bench/replay.c makes again with no program logic: the floor (the
# reads of the input, the screens, each record file's open, write, fsync,
# link and close, the folder flushes), and the floor with the file layer's
# other calls around each listing. Each replay must leave the same screens
# and record files as the traced run.
mkdir run-trace
(cd run-trace && strace -xx -s 65536 -o ../session.trace "$noxel" <../s10k | cat >../session.screen)
for keep in floor files; do
  awk -v keep="$keep" -f "$root/bench/replay_derive.awk" session.trace >"replay-$keep.h" 2>"replay-$keep.calls"
  cc -O2 -DREPLAY_SESSION="\"$work/replay-$keep.h\"" -o "replay-$keep" "$root/bench/replay.c"
  mkdir run-replay
  (cd run-replay && "../replay-$keep" <../s10k >../replay.screen) ||
    { echo "bench: the replay ($keep) did not end with status 0" >&2; exit 2; }
  for made in data1.txt data2.txt; do
    cmp "run-trace/$made" "run-replay/$made" >&2 ||
      { echo "bench: the replay ($keep) leaves another $made than noxel" >&2; exit 2; }
  done
  cmp session.screen replay.screen >&2 ||
    { echo "bench: the replay ($keep) shows other screens than noxel" >&2; exit 2; }
  rm -rf run-replay
done
rm -rf run-trace
read -r _ _ replay_modifies replay_calculates _ <s10k.counts
# Columns of replay-*.calls: the call, how many the trace holds, how many
# the replay makes.
awk -v listings=$((1 + replay_modifies + replay_calculates)) '
  FILENAME ~ /floor/ { floor[$1] = $3; traced[$1] = $2 }
  FILENAME ~ /files/ { files[$1] = $3 }
  END {
    for (c in traced) {
      all += traced[c]; in_floor += floor[c]; in_files += files[c]
    }
    printf "system calls: %d in the trace, %d in the floor, %d in the floor with the file layer'"'"'s others\n", all, in_floor, in_files
    printf "file-layer calls in the replay with them, beyond the floor: %d, %.1f per listing (%d listings)\n",
      in_files - in_floor, (in_files - in_floor) / listings, listings
    for (c in files) if (files[c] != floor[c]) printf "  %s: %d\n", c, files[c] - floor[c]
  }' replay-floor.calls replay-files.calls
echo "-- noxel against the floor"
./pairs "$session_pairs" s10k "$noxel" s10k "$work/replay-floor" | tee floor.txt
ratio=$(awk '/^ratio/ { print $4 }' floor.txt)
awk '/^pairs/ { printf "per action: noxel %.1f us, the floor %.1f us\n", $5 / 10, $11 / 10 }' floor.txt
check "session of 10,000 actions, noxel / its replay floor, median of $session_pairs paired runs" "$ratio" 1.5
echo "-- noxel against the floor with the file layer's other calls: the program's own work (no bound)"
./pairs "$session_pairs" s10k "$noxel" s10k "$work/replay-files" | tee files.txt
awk '/^difference/ { printf "the program'"'"'s own work: %.1f us per action\n", $4 / 10 }' files.txt
echo "-- the floor with the file layer's other calls against the floor: what those calls cost (no bound)"
./pairs "$session_pairs" s10k "$work/replay-files" s10k "$work/replay-floor" | tee calls.txt
awk -v listings=$((1 + replay_modifies + replay_calculates)) '/^difference/ {
  printf "the file layer'"'"'s other calls: %.1f us per action, %.1f us per listing\n", $4 / 10, $4 * 1000 / listings
}' calls.txt

echo
echo "== a session of $disk_actions actions on the disk ($(df --output=fstype "$disk" | tail -n 1), $disk)"
for i in $(seq "$disk_runs"); do
  rm -f "$disk"/data1.txt "$disk"/data2.txt
  start=$(date +%s%N)
  (cd "$disk" && "$noxel" <"$work/sdisk" >/dev/null)
  echo $(( ($(date +%s%N) - start) / 1000 ))
done | median >disk-us.txt
rm -f "$disk"/data1.txt "$disk"/data2.txt
(cd "$disk" && strace -f -c -e trace=fsync,fdatasync -o "$work/fsync.txt" "$noxel" <"$work/sdisk" >/dev/null)
fsyncs=$(awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' fsync.txt)
read -r _ _ disk_modifies disk_calculates _ <sdisk.counts
awk -v us="$(cat disk-us.txt)" -v n="$disk_actions" -v f="$fsyncs" -v m="$disk_modifies" -v c="$disk_calculates" 'BEGIN {
  printf "median of %d runs: %.0f ms, %.0f us per action\n", '"$disk_runs"', us / 1000, us / n
  printf "fsync calls: %d, %.2f per action (%d Modifies and %d Calculates, each writing a listing; 1 initial listing)\n", f, f / n, m, c
}'

echo
echo "== write(2) calls in a session of 100 actions"
mkdir run-writes && cd run-writes
strace -f -c -e trace=write "$noxel" <../s100 >/dev/null 2>../strace-summary.txt
rm -f data1.txt data2.txt
strace -f -e trace=write -o ../trace.txt "$noxel" <../s100 >/dev/null
cd .. && rm -rf run-writes
cat strace-summary.txt
read -r lines keys modifies calculates exits <s100.counts
reads=$((lines - keys))
# Every input line answers one prompt, flushed in one write before the read or
# key wait that takes the line; each answer read is echoed in one write. Two
# more screens are flushed without a read: the entry and Out lines of each
# Calculate, shown and at once replaced by the usage screen, and the closing
# "Thank you." of Exit. The initial input, each Modify and each Calculate
# write one record-file listing.
listings=$((1 + modifies + calculates))
screen_bound=$((lines + reads + calculates + exits))
# Lines look like "write(FD, ...) = BYTES": count the calls and bytes per FD.
sed -n 's/^[0-9]* *write(\([0-9]*\),.* = \([0-9]*\)$/\1 \2/p' trace.txt | awk -v lines="$lines" -v reads="$reads" -v keys="$keys" \
  -v calculates="$calculates" -v exits="$exits" -v listings="$listings" '
  { calls[$1]++; bytes[$1] += $2 }
  END {
    out = calls[1] + 0; files = 0
    for (fd in calls) if (fd + 0 > 2) files += calls[fd]
    printf "input lines %d: %d answers read, %d key presses\n", lines, reads, keys
    printf "screen: %d writes, %d bytes, %.1f bytes per write\n", out, bytes[1], bytes[1] / out
    printf "  one per prompt (%d), per echoed answer (%d), per Calculate screen replaced at once (%d), closing screen (%d): %d\n",
      lines, reads, calculates, exits, lines + reads + calculates + exits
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
echo "== peak resident memory (GNU time, %M), median of $memory_samples samples, each in a fresh folder"
# peak INPUT PROGRAM...: the median peak in KB.
peak() {
  local input=$1
  shift
  for i in $(seq "$memory_samples"); do
    mkdir run-peak
    (cd run-peak && /usr/bin/time -f %M -o ../peak.txt "$@" <"$input" >/dev/null 2>&1) || true
    rm -rf run-peak
    tail -n 1 peak.txt
  done | median
}
printf "noxel, session of 1,000 actions:   %s KB\n" "$(peak "$work/s1k" "$noxel")"
printf "noxel, session of 10,000 actions:  %s KB\n" "$(peak "$work/s10k" "$noxel")"
printf "noxel, session of 100,000 actions: %s KB\n" "$(peak "$work/s100k" "$noxel")"
printf "noxel </dev/null:                  %s KB\n" "$(peak /dev/null "$noxel")"
printf "C program </dev/null:              %s KB\n" "$(peak /dev/null "$work/welcome")"

echo
if [ "$failed" = 0 ]; then
  echo "== every bound met"
else
  echo "== a bound was missed"
fi
exit "$failed"
