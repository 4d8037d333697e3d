// The two writes on POSIX, and the states a listing passes through in each.
// A kill -9 can land in any of them; every other signal that ends the
// program waits, held back, from the first byte of a listing to its fsync
// or its undoing.
//
// Finding the target: the kernel opens the name, as if to create it, so
// its protections of links and of others' files in shared folders hold;
// the file is locked, and then the links are read to where a new file
// would be named and the file checked to be the one named there. A lock
// another program holds is waited for with no signal held, for the
// patience at most, and the operator is told once the wait lasts. Nothing
// is written yet, but a missing file an append makes, or one a link to
// nothing leads to, is made here, empty: a kill from here to its listing
// leaves it so, and a failure removes it again.
//
// Replace by a new file: the new file, unnamed where the system allows,
// else under a hidden name (.data1.txt.XXXXXX) beside the old one; the
// listing written to it and flushed; an unnamed file given a hidden name;
// the hidden name renamed over the old one; the folder flushed. Until the
// rename the old file is whole and untouched, after it the new one is. A
// kill between the naming and the rename leaves the hidden name, holding
// the new roster; a hidden name made from the start leaves, killed before
// the rename, none, part or all of it.
//
// Rewrite in place, under the lock, where a new file would lose something
// of the old one or its folder replaces no name (an append-only one): the
// file-size limit checked and room reserved for the larger of the old and
// the new content, nothing touched yet; the listing written over the old
// content from the start (a kill here can leave the new listing followed
// by the old one's end); the file cut to the listing's length; flushed. A
// failure puts the old content back, or where it could not be read leaves
// the file as it is and says what it holds: maybe the listing, or an
// incomplete file.
//
// Append, under the lock: the limit checked and room reserved; the listing
// written at the end in one write (a kill right after a write cut short can
// leave part of it); flushed. A failure cuts the listing back off while the
// file still ends with it, and otherwise says that it may still be there.
//
// A stream: written whole once it has room, waited for a few seconds at
// most with no signal held.
#include <cerrno>
#include <ctime>
#include <sys/stat.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/signals_held.h"
#include "records/file_layer/posix/target.h"
#include "records/file_layer/posix/temporary_file.h"
#include "records/file_layer/posix/write_steps.h"
#include "records/file_layer/write_loop.h"

namespace noxel {

namespace {

using std::chrono::milliseconds;

// Writes the listing into the new file, flushes it to disk and gives it the
// file's name; the new file is closed either way.
StepResult write_and_name(TemporaryFile& temp, const std::string& path, std::string_view bytes,
                          bool as_new) {
  StepResult step = write_flushed(temp.fd, bytes);
  if (step.next == Next::go_on) {
    step = step_of(give_the_name(temp, path, as_new));
  }
  discard(temp);
  return step;
}

// Whether the new file open on `fd` is what the old one was: its owner,
// group and mode, and, as the old one had none, no extended attribute (a
// folder's default ACL gives one to every new file).
bool carries_the_same(int fd, const struct stat& old) {
  struct stat st {};
  return posix_file_calls.fstat(fd, &st) == 0 && st.st_uid == old.st_uid &&
         st.st_gid == old.st_gid && (st.st_mode & mode_bits) == (old.st_mode & mode_bits) &&
         carries_no_attributes(fd);
}

// The listing in a new file that is renamed over the old one, with all
// that the old one had; where the new one cannot have it, nothing, and
// the old one is written in place.
StepResult replace_whole(const PosixTarget& target, std::string_view bytes) {
  const SignalsHeld held;
  TemporaryFile temp;
  if (const int error = create_temporary(target.path, temp); error != 0) {
    return failed(error);
  }
  const bool kept = posix_file_calls.fchown(temp.fd, target.st.st_uid, target.st.st_gid) == 0 &&
                    posix_file_calls.fchmod(temp.fd, target.st.st_mode & mode_bits) == 0 &&
                    carries_the_same(temp.fd, target.st);
  if (!kept) {
    discard(temp);
    return {.next = Next::write_in_place};
  }
  return write_and_name(temp, target.path, bytes, false);
}

// Nothing at the file's target: a new file, given its name once it is
// whole; started again when another desk created one meanwhile.
StepResult create_whole(const PosixTarget& target, std::string_view bytes) {
  const SignalsHeld held;
  TemporaryFile temp;
  if (const int error = create_temporary(target.path, temp); error != 0) {
    return failed(error);
  }
  if (posix_file_calls.fchmod(temp.fd, new_file_mode()) != 0) {
    const int error = errno;
    discard(temp);
    return failed(error);
  }
  const StepResult step = write_and_name(temp, target.path, bytes, true);
  return step.failure == Failure::system_error && step.error == EEXIST ? start_again() : step;
}

// Writes the listing to the target in the way its kind says; a file that
// turns out not to be replaceable whole is written in place after all.
StepResult write_there(PosixTarget& target, Operation operation, std::string_view bytes,
                       Patience&) {
  switch (target.kind) {
    case TargetKind::nothing:
      return create_whole(target, bytes);
    case TargetKind::to_replace:
      if (const StepResult step = replace_whole(target, bytes); step.next != Next::write_in_place) {
        return step;
      }
      target.kind = TargetKind::in_place;
      [[fallthrough]];
    case TargetKind::in_place:
      return operation == Operation::append ? append_locked(target, bytes)
                                            : write_in_place(target, bytes);
    case TargetKind::stream:
      break;
  }
  return write_stream(target, bytes);
}

// Where the write gave the file a name, the folder that holds it is
// flushed, so the name survives a power cut.
int flush_new_name(PosixTarget& target) {
  const bool new_name =
      target.created || target.kind == TargetKind::nothing || target.kind == TargetKind::to_replace;
  if (!new_name) {
    return 0;
  }
  const int folder = folder_of_target(target);
  return folder < 0 ? errno : flush_folder(folder);
}

// Closes the target; a file this write made goes again when the write
// failed and the file is still empty and still named.
void end_write(PosixTarget& target, bool failed) {
  struct stat now {};
  if (failed && target.created && posix_file_calls.fstat(target.fd, &now) == 0 &&
      now.st_size == 0 && still_named(now, target.path)) {
    posix_file_calls.unlink(target.path.c_str());
  }
  close_target(target);
}

std::optional<milliseconds> monotonic_now() {
  timespec reading{};
  if (posix_file_calls.clock_gettime(CLOCK_MONOTONIC, &reading) != 0) {
    return std::nullopt;
  }
  return std::chrono::duration_cast<milliseconds>(std::chrono::seconds{reading.tv_sec} +
                                                  std::chrono::nanoseconds{reading.tv_nsec});
}

// A pause of the program's own, a poll on no descriptor.
void pause_for(milliseconds length) {
  posix_file_calls.poll(nullptr, 0, static_cast<int>(length.count()));
}

constexpr TargetSteps<PosixTarget> posix_steps = {
    .find = find_target,
    .write = write_there,
    .flush_name = flush_new_name,
    .close = end_write,
    .clock = {.now = monotonic_now, .pause = pause_for},
};

}  // namespace

WriteResult platform_write(const char* path, Operation operation, std::string_view bytes,
                           WaitNotice notice) {
  return write_loop(posix_steps, path, operation, bytes, notice);
}

}  // namespace noxel
