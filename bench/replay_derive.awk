# Derives bench/replay.c's table of calls from a trace of one noxel session,
# taken with
#
#   strace -xx -s 65536 -o TRACE noxel <SESSION >SCREEN
#
# (one process, every string in hexadecimal, none cut short), and prints it as
# C to standard output:
#
#   awk -v keep=floor -f bench/replay_derive.awk TRACE >calls.h
#
# keep=floor keeps the calls the session cannot do without: the reads of
# standard input, the writes of the screens, and for each record file its
# open, write, fsync, link into place and close, and each flush of the
# folder. keep=files keeps, besides those, every other call the file layer
# makes around a listing (the checks of the file's state, the lock, the
# signal mask, the size limit, the space reserved, the new file's mode), so
# that the two replays price those calls apart from the program's work.
# Everything else (the loader, the start-up, the time zone's file) is left
# out. A call of a kind not known here, a string cut short or a read longer
# than the replay's buffer stops the derivation with status 2.
#
# On standard error: the calls in the trace and the calls kept, by kind.
BEGIN {
  if (keep != "floor" && keep != "files") {
    print "replay_derive: keep=floor or keep=files" > "/dev/stderr"
    failed = 1
    exit 2
  }
  # Signal numbers by strace's names, for the masks.
  n = split("HUP INT QUIT ILL TRAP ABRT BUS FPE KILL USR1 SEGV USR2 PIPE ALRM TERM STKFLT " \
            "CHLD CONT STOP TSTP TTIN TTOU URG XCPU XFSZ VTALRM PROF WINCH IO PWR SYS RTMIN", name, " ")
  for (i = 1; i <= n; ++i) signal_number[name[i]] = i
  for (i = 1; i <= 31; ++i) signal_number["RT_" i] = 32 + i
  texts = 1; text_literal[0] = "\"\""  # text 0: the empty path
  masks = 1; mask_literal[0] = "0"     # mask 0: none given
  ops = 0
}

function fail(why) {
  printf "replay_derive: line %d: %s\n", NR, why > "/dev/stderr"
  failed = 1
  exit 2
}

# The index of a string literal in `texts`, added at its first use.
function text_index(literal) {
  if (literal !~ /^"(\\x[0-9a-f][0-9a-f])*"$/) fail("not a whole string in hexadecimal: " substr(literal, 1, 40))
  if (!(literal in text_at)) { text_at[literal] = texts; text_literal[texts++] = literal }
  return text_at[literal]
}

function byte_count(literal) { return (length(literal) - 2) / 4 }

# A path from the folder the session runs in, not one of the system's.
function relative(literal) { return substr(literal, 1, 5) != "\"\\x2f" }

# A mask as strace shows it, [INT TERM] or ~[ILL SEGV] (all but those), as a
# 64-bit constant; its index in `masks`.
function mask_index(shown,    inverted, body, count, i, bit, value, hex, digit) {
  inverted = substr(shown, 1, 1) == "~"
  body = shown; sub(/^~?\[/, "", body); sub(/\]$/, "", body)
  count = split(body, member, " ")
  for (i = 0; i < 64; ++i) bit[i] = inverted
  for (i = 1; i <= count; ++i) {
    if (!(member[i] in signal_number)) fail("signal " member[i])
    bit[signal_number[member[i]] - 1] = !inverted
  }
  hex = ""
  for (i = 60; i >= 0; i -= 4) {
    digit = bit[i] + 2 * bit[i + 1] + 4 * bit[i + 2] + 8 * bit[i + 3]
    hex = hex substr("0123456789abcdef", digit + 1, 1)
  }
  value = "0x" hex "ULL"
  if (!(value in mask_at)) { mask_at[value] = masks; mask_literal[masks++] = value }
  return mask_at[value]
}

function folder(shown) { return shown == "AT_FDCWD" ? "AT_FDCWD" : shown + 0 }

function add(call, fd, text, text2, flags, a, b) {
  op[ops++] = sprintf("{call_%s, %s, %d, %d, %s, %s, %s, %s}", call, fd, text, text2, flags, a, b, result)
  kept[call]++
}

{
  sub(/^[0-9]+ +/, "")  # the process number, when the trace was taken with -f
  open_paren = index($0, "(")
  if (open_paren == 0 || $0 ~ /^(\+\+\+|---)/) next
  call = substr($0, 1, open_paren - 1)
  seen[call]++
  # The arguments end at the first ") = ": no string (all in hexadecimal)
  # nor shown structure holds one.
  if (!match($0, /\) +=  ?(-?[0-9]+|0x[0-9a-f]+|\?)/)) fail("no result")
  args = substr($0, open_paren + 1, RSTART - open_paren - 1)
  result = substr($0, RSTART, RLENGTH)
  sub(/^\) += +/, "", result)
  gsub(/\{[^}]*\}/, "{}", args)
  argc = split(args, arg, ", ")
}

call == "read" && arg[1] == 0 {
  if (arg[3] + 0 > 65536) fail("a read longer than the replay's buffer")
  add("read", 0, 0, 0, 0, 0, arg[3])
  next
}
call == "write" && (arg[1] == 1 || arg[1] in record) {
  if (byte_count(arg[2]) != arg[3] + 0) fail("a write whose bytes are cut short")
  add("write", arg[1], text_index(arg[2]), 0, 0, 0, arg[3])
  next
}
call == "openat" && arg[1] == "AT_FDCWD" && relative(arg[2]) {
  record[result] = 1
  add("openat", "AT_FDCWD", text_index(arg[2]), 0, arg[3], argc > 3 ? arg[4] : 0, 0)
  next
}
call == "close" && arg[1] in record {
  delete record[arg[1]]
  add("close", arg[1], 0, 0, 0, 0, 0)
  next
}
call == "fsync" && arg[1] in record { add("fsync", arg[1], 0, 0, 0, 0, 0); next }
call == "linkat" {
  add("linkat", folder(arg[1]), text_index(arg[2]), text_index(arg[4]), arg[5], folder(arg[3]), 0)
  next
}
keep == "files" && call == "newfstatat" && (arg[1] in record || (arg[1] == "AT_FDCWD" && relative(arg[2]))) {
  add("newfstatat", folder(arg[1]), text_index(arg[2]), 0, arg[4], 0, 0)
  next
}
keep == "files" && call == "flock" && arg[1] in record { add("flock", arg[1], 0, 0, arg[2], 0, 0); next }
keep == "files" && call == "rt_sigprocmask" {
  add("rt_sigprocmask", 0, arg[2] == "NULL" ? 0 : mask_index(arg[2]), 0, arg[1], arg[3] != "NULL", 0)
  next
}
keep == "files" && call == "prlimit64" && arg[2] == "RLIMIT_FSIZE" {
  add("prlimit64", 0, 0, 0, arg[2], 0, 0)
  next
}
keep == "files" && call == "fallocate" && arg[1] in record {
  add("fallocate", arg[1], 0, 0, arg[2], arg[3], arg[4])
  next
}
keep == "files" && call == "umask" { add("umask", 0, 0, 0, 0, arg[1], 0); next }
keep == "files" && call == "fchmod" && arg[1] in record { add("fchmod", arg[1], 0, 0, 0, arg[2], 0); next }
keep == "files" && call == "faccessat2" {
  add("faccessat2", folder(arg[1]), text_index(arg[2]), 0, arg[4], arg[3], 0)
  next
}
# The file layer's other calls on a record file, left out of the floor; a
# call of any other kind on one is not known here.
call ~ /^(newfstatat|flock|rt_sigprocmask|prlimit64|fallocate|umask|fchmod|faccessat2)$/ { next }
arg[1] in record { fail("a call on a record file not known here: " call) }

END {
  if (failed) exit 2
  printf "/* Derived by bench/replay_derive.awk (keep=%s) from a trace of noxel. */\n", keep
  print "static const char* const texts[] = {"
  for (i = 0; i < texts; ++i) print "    " text_literal[i] ","
  print "};"
  print "static const unsigned long long masks[] = {"
  for (i = 0; i < masks; ++i) print "    " mask_literal[i] ","
  print "};"
  print "static const struct op ops[] = {"
  for (i = 0; i < ops; ++i) print "    " op[i] ","
  print "};"
  for (c in seen) printf "%s %d %d\n", c, seen[c], kept[c] + 0 > "/dev/stderr"
}
